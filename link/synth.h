// link/synth.h - the operations on the synthesizer: identity and versions, mode, bank and program
// selection, parameter changes, fetching, sending and writing programs.
//
// Each operation is a fixed sequence of script runs (link/engine.h) on global channel 1, run as
// one engine operation: the fetch, the write and the identity query of kind
// kOperationAwaitsReply, the others of kind kOperationSends. So on a lost port an operation ends
// at its first failure with at most one box, and Cancel there keeps its later steps from running.
// A program image is a ProgramData: 10 name bytes, then the parameter block; on the wire it
// travels 7-bit packed as 188 bytes. An operation asked for while another exchange is in
// progress (its box is shown) sends nothing and returns kExchangeBusy.
//
// Results: 0 or a count on success; on failure the engine's RunScript results (kCancelled after
// a box was answered with Cancel, kPortLost when the port is lost and was already reported,
// kExchangeBusy), or the names below.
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

// The module's System Exclusive messages: F0, Korg, global channel byte, model, function, ...
inline constexpr unsigned char kKorgId = 0x42;
inline constexpr unsigned char kChannelByte = 0x30;       // global channel 1 (0x30 + channel - 1)
inline constexpr unsigned char kChannelByteMask = 0xF0;   // the channel byte of channel 1 to 16 is 0x3n
inline constexpr unsigned char kModelId05RW = 0x36;
inline constexpr unsigned char kDumpFunction = 0x40;      // program dump: the packed image follows
inline constexpr unsigned char kWriteFunction = 0x11;     // program write request: 00, slot
inline constexpr int kSysexHeadBytes = 5;                 // F0, maker, channel, model, function
inline constexpr int kProgramDumpBytes = kSysexHeadBytes + kPackedProgramBytes + 1;  // 194, with F7
inline constexpr int kWriteRequestBytes = 8;

// Results of the operations beyond the engine's.
enum : int {
  kNoSynthesizer = -1,       // QuerySynthIdentity: no 05R/W answered
  kNoProgram = -1,           // FetchSynthProgramName: the fetch failed (its box was shown)
  kWriteFailed = -1,         // WritePatchToSynth: not written; the reason was shown in a box
  // WriteProgram:
  kWriteLoadError = -1,      // the synthesizer refused the dump (load error 0x24)
  kWriteProtected = -2,      // the synthesizer is write-protected (0x22)
  kWriteNotDone = -3,        // an exchange ended in a box answered with Cancel, or the slot is not 0 to 99 (boxed)
  kWriteUnexpected = -10,    // an acknowledgement code other than the ones expected
};

// Versions from the identity reply: 0 before the query, -1 when no 05R/W answered.
extern int SynthRomVersion;       // first software-revision byte
extern int SynthSoftwareVersion;  // third software-revision byte

// --- Identity
// (revision byte 3 << 8) | revision byte 1 of a 05R/W's identity reply; kNoSynthesizer, or kExchangeBusy.
int QuerySynthIdentity();
// Runs the identity query and sets SynthRomVersion and SynthSoftwareVersion.
void QuerySynthVersions();

// --- Mode, bank and program
// Switches the synthesizer to a mode (2 play, 3 edit); 0, or the engine's failure.
int SetSynthMode(int mode);
// Play mode, then bank select A (MSB 0, LSB 0); 0, or the engine's failure.
int SelectBankA();
// Play mode, then bank select GM (MSB 56, LSB 0); 0, or the engine's failure.
int SelectBankGM();
// Program change 0 to 127 on channel 1; 0, or the engine's failure.
int SendProgramChange(int program);
// Sends one parameter's value (14-bit two's complement on the wire); 0, or the engine's failure.
int SendParameterChange(int parameter, int value);

// --- Programs
// Reads the edit buffer into buffer (at least kProgramBufferBytes): kProgramBytes and the image
// at its start, or the engine's failure (the buffer then holds no program). Ends in play mode.
int FetchCurrentProgram(unsigned char* buffer, int size);
// The name of the program in the edit buffer, trailing blanks removed; 0, kNoProgram or kExchangeBusy.
int FetchSynthProgramName(std::string* name);
// Sends an image into the edit buffer, leaving edit mode; the final mode change's result.
int SendProgramData(const ProgramData& image);
// Sends a name (made into synthesizer form) and kParamBytes parameter bytes into the edit buffer;
// SendProgramData's result.
int SendPatchToSynth(std::string_view name, const std::uint8_t* params);
// Dumps an image and stores it in preset slot 0 to 99: 0, a kWrite... result above, or kExchangeBusy.
int WriteProgram(int slot, const ProgramData& image);
// WriteProgram of a name and parameter bytes, each refusal reported in a box over owner; 0,
// kWriteFailed, or kExchangeBusy (nothing sent, no box).
int WritePatchToSynth(Window owner, int slot, std::string_view name, const std::uint8_t* params);

// --- Messages as bytes: what the operations above send, for files that hold the same
// The image of a name (made into synthesizer form by NameForSynth) and kParamBytes parameter bytes.
ProgramData ProgramImage(std::string_view name, const std::uint8_t* params);
// The program dump message of an image, as SendProgramData sends it; kProgramDumpBytes.
int ProgramDumpMessage(const ProgramData& image, unsigned char out[kProgramDumpBytes]);
// The write request that stores the edit buffer in preset slot 0 to 99, as WriteProgram sends
// it; kWriteRequestBytes, or kWriteNotDone (nothing written) for another slot.
int ProgramWriteMessage(int slot, unsigned char out[kWriteRequestBytes]);

// --- One attempt and no box (the connection test measures the line as it is)
// One identity request: the length of the reply's data field (9) with the field in reply (at
// least 10 bytes), or the attempt's failure (link/engine.h).
int QueryIdentityOnce(unsigned char* reply, int size);
// FetchCurrentProgram with one attempt of the dump request and no box: kProgramBytes and the
// image, or the attempt's failure; *exchangeSeconds: from the request to the reply's last byte.
int FetchProgramOnce(unsigned char* buffer, int size, double* exchangeSeconds);
// The bytes the dump request and its reply take on the line: the request as framed for the
// serial link (or as it is for MIDI) and the reply as the synthesizer sends it.
int FetchLineBytes();
// Packs count bytes 7-bit into out: per group of seven a high-bits byte, then the low seven bits;
// the packed count (count + (count + 6) / 7).
int PackSevenBit(int count, const unsigned char* bytes, unsigned char* out);
