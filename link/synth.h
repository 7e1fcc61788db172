// link/synth.h - the operations on the synthesizer: identity and versions, mode, bank and program
// selection, parameter changes, fetching, sending and writing programs.
//
// Each operation is a fixed sequence of script runs (link/engine.h) and raw MIDI bytes on global
// channel 1. A program image is a ProgramData: 10 name bytes, then the parameter block; on the
// wire it travels 7-bit packed as 188 bytes. An operation asked for while another
// exchange is in progress (its box is shown) does nothing and returns kExchangeBusy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/program_table.h"
#include "library/model.h"
#include "platform/msgbox.h"

inline constexpr int kProgramBytes = sizeof(ProgramData);  // 164
inline constexpr int kPackedProgramBytes = 188;
inline constexpr int kProgramBufferBytes = kPackedProgramBytes + 1;  // what a fetch needs
inline constexpr int kModePlay = 2;
inline constexpr int kModeEdit = 3;
inline constexpr int kPresetSlots = 100;  // A0 to A99

// Versions from the identity reply: 0 before the query, -1 when no 05R/W answered.
extern int SynthRomVersion;       // first software-revision byte
extern int SynthSoftwareVersion;  // third software-revision byte

// --- Identity
// (revision byte 3 << 8) | revision byte 1 of a 05R/W's identity reply, or -1.
int QuerySynthIdentity();
// Runs the identity query and sets SynthRomVersion and SynthSoftwareVersion.
void QuerySynthVersions();

// --- Mode, bank and program
// Switches the synthesizer to a mode (2 play, 3 edit); the engine's result.
int SetSynthMode(int mode);
// Play mode, then bank select A (MSB 0, LSB 0); 0, or negative when refused.
int SelectBankA();
// Play mode, then bank select GM (MSB 56, LSB 0); 0, or negative when refused.
int SelectBankGM();
// Program change 0 to 127 on channel 1; 0, or negative when refused.
int SendProgramChange(int program);
// Sends one parameter's value (14-bit two's complement on the wire); the engine's result.
int SendParameterChange(int parameter, int value);

// --- Programs
// Reads the edit buffer into buffer (at least kProgramBufferBytes); 164 and the image at its
// start, or a negative result (the buffer then holds no program).
int FetchCurrentProgram(unsigned char* buffer, int size);
// The name of the program in the edit buffer, trailing blanks removed; 0, or -1.
int FetchSynthProgramName(std::string* name);
// Sends an image into the edit buffer, leaving edit mode; the final mode change's result.
int SendProgramData(const ProgramData& image);
// Sends a name (made into synthesizer form) and kParamBytes parameter bytes into the edit buffer.
int SendPatchToSynth(std::string_view name, const std::uint8_t* params);
// Dumps an image and stores it in preset slot 0 to 99: 0, -1 load error, -2 write-protected,
// -3 exchange failed, -10 unexpected reply.
int WriteProgram(int slot, const ProgramData& image);
// WriteProgram of a name and parameter bytes, each refusal reported in a box over owner; 0, or -1.
int WritePatchToSynth(Window owner, int slot, std::string_view name, const std::uint8_t* params);
// Sends count bytes 7-bit packed: per group of seven a high-bits byte, then the low seven bits.
void PackSevenBit(int count, const unsigned char* bytes);
