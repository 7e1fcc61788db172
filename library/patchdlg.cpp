// Load patch and Save patch. Not built yet: both answer as if the user cancelled.
#include "library/patchdlg.h"

int LoadPatch(Window) { return 0; }
int SavePatch(Window) { return 0; }
