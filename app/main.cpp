// quavelle: the program. The platform comes up first, then the shell runs the whole program.
#include "app/shell.h"
#include "platform/msgbox.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  if (InitPlatform(argc, argv) < 0) {
    ShowMessageBox("Not able to open the display.", kProgramTitle, MB_OK | MB_ICONSTOP);
    return 1;
  }
  return WINMAIN();
}
