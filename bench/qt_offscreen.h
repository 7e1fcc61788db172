// bench/qt_offscreen.h - the Qt backend started for a benchmark, on Qt's offscreen platform.
#pragma once

#include <cstdlib>

#include "platform/ui.h"

// Starts the platform once per process, offscreen unless QT_QPA_PLATFORM asks for another;
// whether it runs.
inline bool StartQtOffscreen() {
  static int argc = 1;
  static char name[] = "quavelle-bench";
  static char* argv[] = {name, nullptr};
  static const bool started = (setenv("QT_QPA_PLATFORM", "offscreen", 0), InitPlatform(argc, argv) == 0);
  return started;
}
