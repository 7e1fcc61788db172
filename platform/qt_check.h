// platform/qt_check.h - checks and pictures of dialog templates in the Qt backend (for tests).
//
// Call InitPlatform first (tests run with QT_QPA_PLATFORM=offscreen).
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

// Font base units (average width of A-Z a-z, line height) in pixels of a dialog font.
void DialogBaseUnits(const char* face, int pointSize, int& x, int& y);

// The font family the Qt backend really uses for a dialog font face.
std::string DialogFontFamily(const char* face, int pointSize);

// Every control whose text does not show whole in its rectangle, and every group box whose frame or
// caption crosses another shown control, one line each ("Main 401 \"&Load patch\": needs 52 x 14
// px, has 50 x 24", "Options 106 \"&Port\": frame crosses 101 \"COM &1\""); empty when all is well.
std::vector<std::string> CheckTemplateTextFits(const DialogTemplate& tpl);

// The same for a live window: its controls' current texts and list rows, with its own procedure's fill.
std::vector<std::string> CheckWindowTextFits(Window w);

// Builds the dialog (its procedure may fill it; null = the template alone), writes a PNG picture of
// it to path and destroys it. 0 when written, negative on failure.
int SaveDialogScreenshot(const DialogTemplate& tpl, const std::string& path, DialogProc proc = nullptr);

// Writes a PNG picture of a live window. 0 when written, negative on failure.
int SaveWindowScreenshot(Window w, const std::string& path);
