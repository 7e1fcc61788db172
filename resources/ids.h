// resources/ids.h - the names of every control, menu command and dialog the program refers to.
//
// The templates (resources/*_dialog.cpp), the command and enabling tables of the shell, the
// dialogs' own code and the tests all use these names, never the bare numbers. A menu command and
// the main-window button with the same effect share one row of the shell's command table.
#pragma once

// --- Dialogs opened by number (the shell's DialogTable; also CurrentDialog while one is open)
enum : int {
  kDlgAbout = 0, kDlgPatchSend = 1, kDlgPatchGet = 2, kDlgPatchSave = 3, kDlgPatchLoad = 4,
  kDlgMain = 5, kDlgDatabase = 6, kDlgInput = 7, kDlgGetGroup = 8, kDlgOptions = 9,
  kDialogCount = 10,
};

// --- Menu commands of the main window
enum : int {
  kMenuAbout = 101, kMenuExit = 102, kMenuNew = 103, kMenuOpen = 104, kMenuSave = 105,
  kMenuSaveAs = 106, kMenuLoadPatch = 121, kMenuSavePatch = 122, kMenuGetPatch = 131,
  kMenuSendPatch = 132, kMenuEditor = 141, kMenuDatabase = 150, kMenuPort = 189,
  kMenuImportPcg = 190, kMenuDumpNames = 191, kMenuManual = 197, kMenuKeyboard = 198,
  kMenuDutchManual = 199,
};

// --- Main window: buttons, fields, labels and group boxes
enum : int {
  kIdLoadPatch = 401, kIdSavePatch = 402, kIdGetPatch = 403, kIdSendPatch = 404,
  kIdEditor = 410, kIdKeyboard = 497, kIdOpenFile = 431, kIdSaveFile = 430, kIdNewFile = 442,
  kIdExit = 427,
  kIdPatchName = 301, kIdGroupLabel = 302, kIdPatchGroup = 303, kIdFileName = 305,
  kIdGroupCount = 306, kIdProgramCount = 307, kIdFileBox = 308, kIdFileNameLabel = 309,
  kIdGroupCountLabel = 310, kIdProgramCountLabel = 311, kIdCommentLabel = 320,
  kIdPatchComment = 322, kIdPatchNameLabel = 351, kIdPatchBox = 352,
};

// --- Options dialog
enum : int {
  kIdCom1 = 101, kIdCom2 = 102, kIdCom3 = 103, kIdCom4 = 104, kIdMidiDriver = 105,
  kIdPortBox = 106,  // its own id, so that every lookup of kIdMidiDriver finds the radio button
  kIdMidiInList = 1741, kIdMidiOutList = 17452,
};

// --- Send patch ("PatchSend") and Get patch ("PatchGet"): program number, its step buttons, Listen
enum : int {
  kIdSendNumber = 210, kIdSendLower = 211, kIdSendHigher = 212, kIdSendName = 215, kIdSendListen = 227,
  kIdGetBankGM = 231, kIdGetBankA = 232, kIdGetLower = 233, kIdGetHigher = 234, kIdGetNumber = 235,
  kIdGetProgramBox = 236, kIdGetListen = 245,
  kCmdListenAtRest = 248,  // posted by a step button to its dialog: let the number shown by then sound
};

// --- About dialog
enum : int { kIdVersionLine1 = 201, kIdVersionLine2 = 202 };

// --- Manual viewer
enum : int {
  kIdManualText = 501,
  kManualColumns = 80,  // characters a row of the viewer's list shows
};
