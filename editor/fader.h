// editor/fader.h - the fader: a popup that drags one parameter's value with the mouse.
#pragma once

// Opens the fader for a row at screen pixels (x, y) with its range and current value; every value
// it passes is stored, sent and shown; returns the last one when a mouse button is released.
int RunFader(int row, int x, int y, int minimum, int maximum, int value);
// Destroys the fader's windows (program end).
void DestroyFaderWindows();
