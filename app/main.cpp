// quavelle: the program. The platform comes up first (it reports a missing display itself), then
// the shell runs the whole program.
#include "app/shell.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  if (InitPlatform(argc, argv) < 0) return 1;
  return WINMAIN();
}
