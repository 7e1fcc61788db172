// library/patchdlg.h - Load patch and Save patch: programs between the library and the current patch.
#pragma once

#include "platform/ui.h"

// Load patch: after the changed-sound question, the PatchLoad dialog; 0 when it ended at the
// question, else 1.
int LoadPatch(Window owner);
// Save patch: the PatchSave dialog; 1 when the program was stored, 0 when the user cancelled.
int SavePatch(Window owner);
