// The fader. Not built yet: it opens nothing and keeps the value.
#include "editor/fader.h"

int RunFader(int, int, int, int, int, int value) { return value; }
void DestroyFaderWindows() {}
