// library/synth_hooks.h - what the library's dialogs and commands ask of the synthesizer.
//
// The synthesizer link sits above the library in the layers, so the library does not call it: the
// shell installs the link's operations here at start-up. Until then (and in tests of the library
// alone) each call does nothing and reports a failure.
#pragma once

#include <cstdint>
#include <string_view>

struct LibrarySynthHooks {
  // Sends a name and the parameter bytes into the edit buffer (the link's SendPatchToSynth).
  int (*sendPatch)(std::string_view name, const std::uint8_t* params);
  // Program play mode and bank A (SelectBankA).
  int (*selectBankA)();
  // Program change 0 to 127 (SendProgramChange).
  int (*sendProgramChange)(int program);
  // Reads the edit buffer into buffer: 164 and the program image, or negative (FetchCurrentProgram).
  int (*fetchProgram)(unsigned char* buffer, int size);
};
inline LibrarySynthHooks LibrarySynth{};

// The name under which a patch that is only heard (an audition, the current patch sent back,
// the editor's patch) goes into the edit buffer.
inline constexpr const char* kSoundingName = "----------";

// The calls, safe before the hooks are installed.
inline int SynthSendPatch(std::string_view name, const std::uint8_t* params) {
  return LibrarySynth.sendPatch ? LibrarySynth.sendPatch(name, params) : -1;
}
inline int SynthSelectBankA() { return LibrarySynth.selectBankA ? LibrarySynth.selectBankA() : -1; }
inline int SynthProgramChange(int program) {
  return LibrarySynth.sendProgramChange ? LibrarySynth.sendProgramChange(program) : -1;
}
inline int SynthFetchProgram(unsigned char* buffer, int size) {
  return LibrarySynth.fetchProgram ? LibrarySynth.fetchProgram(buffer, size) : -1;
}
