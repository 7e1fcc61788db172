// tests/support/current_patch.h - a current patch to send, and how often the module heard it come
// back into its edit buffer.
//
//   MakeCurrentPatch("Warm");                   // present, from the library, bytes with bit 7 set
//   ... run a command ...
//   EXPECT_EQ(ResendsOfCurrentPatch(HeardByEmulator()), 1);
#pragma once

#include <algorithm>
#include <string>

#include "app/services.h"
#include "library/model.h"
#include "tests/support/wire_log.h"

// A current patch whose parameter bytes use bit 7; the main window enables Send patch for it.
inline void MakeCurrentPatch(const char* name) {
  CurrentPatch.present = true;
  CurrentPatch.fromSynth = false;
  CurrentPatch.name = name;
  CurrentPatch.group = "Pads";
  for (int i = 0; i < kParamBytes; ++i) CurrentPatch.params[i] = static_cast<std::uint8_t>(255 - i * 7);
  RefreshMainWindow();
}

// The dumps sent back into the edit buffer: named "----------", with the current patch's bytes.
inline int ResendsOfCurrentPatch(const WireBytes& heard) {
  int n = 0;
  for (const WireBytes& field : DumpFields(heard)) {
    WireBytes image = UnpackDumpField(field);
    n += image.size() == 164 && std::string(image.begin(), image.begin() + 10) == "----------" &&
         std::equal(CurrentPatch.params.begin(), CurrentPatch.params.end(), image.begin() + 10);
  }
  return n;
}
