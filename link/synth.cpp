// The synthesizer operations and the scripts they run.
#include "link/synth.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "link/engine.h"
#include "link/port.h"
#include "platform/msgbox.h"

// Turns each request to the synthesizer into engine scripts and translates the replies into
// results. An operation first refuses when an exchange is in progress, then patches a copy of a
// constant script where it has variable bytes and runs it. Longer operations hold an Operation
// object around their steps and call the shorter ones inside it, so these objects nest. Programs
// go out through ProgramImage, ProgramDumpMessage and PackSevenBit, and SendDump turns the result
// into a script. Short replies land in the shared g_reply, which the next run may overwrite, so it
// is read right after its own run.
int SynthRomVersion = 0;
int SynthSoftwareVersion = 0;

namespace {

constexpr SysexScript E = kScriptEnd;
// The value is also the end of exclusive, so a copy run without its patch would end the message at
// this byte.
constexpr SysexScript kPlaceholder = 0xF7;  // what a placeholder byte holds until a run's copy is patched

// The scripts, in the engine's format, one per line: request, E; reply head, E; data length (low,
// high); packed flag; reply tail, E. Placeholder bytes (named below) are replaced in a copy of
// the script before each run; the scripts themselves never change.
constexpr SysexScript kIdentityRequest[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7, E,
                                            0xF0, 0x7E, 0x00, 0x06, 0x02, E, 9, 0, 0, 0xF7, E};
constexpr SysexScript kModeChange[] = {0xF0, 0x42, 0x30, 0x36, 0x4E, kPlaceholder, 0x00, 0xF7, E, E, 0, 0, 0, E};
constexpr SysexScript kDumpRequest[] = {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7, E,
                                        0xF0, 0x42, 0x30, 0x36, 0x40, E, kPackedProgramBytes, 0, 1, 0xF7, E};
constexpr SysexScript kDumpHeader[] = {0xF0, 0x42, 0x30, 0x36, 0x40, E, E, 0, 0, 0, E};
// The request part is empty: this run only listens for the answer to a dump already sent. The
// reply head stops before the function byte, so that byte arrives as the single data byte and can
// be either the done or the error code.
constexpr SysexScript kLoadAck[] = {E, 0xF0, 0x42, 0x30, 0x36, E, 1, 0, 0, 0xF7, E};
// As in kLoadAck, the reply's function byte is left out of the head and comes back as the one data
// byte.
constexpr SysexScript kWriteRequest[] = {0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, kPlaceholder, 0xF7, E,
                                         0xF0, 0x42, 0x30, 0x36, E, 1, 0, 0, 0xF7, E};
constexpr SysexScript kParameterChange[] = {0xF0, 0x42, 0x30, 0x36, 0x41, 0x00, 0x00, 0x00, 0x00, 0xF7, E,
                                            E, 0, 0, 0, E};
// Channel messages on channel 1, sent as scripts so that they fail like every other step.
constexpr SysexScript kBankSelectA[] = {0xB0, 0x00, 0x00, 0xB0, 0x20, 0x00, E, E, 0, 0, 0, E};
constexpr SysexScript kBankSelectGM[] = {0xB0, 0x00, 0x38, 0xB0, 0x20, 0x00, E, E, 0, 0, 0, E};
constexpr SysexScript kProgramChange[] = {0xC0, 0x00, E, E, 0, 0, 0, E};

// Placeholder positions, counted from the first request byte.
constexpr int kModePosition = 5;
constexpr int kSlotPosition = 6;
constexpr int kParameterPosition = 5;  // parameter low, parameter high, value low, value high
constexpr int kProgramPosition = 1;
// These checks stop the build when a script is edited without its positions, which would otherwise
// patch the wrong byte. The parameter script has four patched bytes at 5 to 8, so its F7 must
// stand at 9.
static_assert(kModeChange[kModePosition] == kPlaceholder && kWriteRequest[kSlotPosition] == kPlaceholder);
static_assert(kParameterChange[kParameterPosition + 4] == 0xF7 && kProgramChange[kProgramPosition + 1] == E);
static_assert(kDumpRequest[13] == kPackedProgramBytes && kDumpRequest[15] == 1);
// A whole packed program unpacks to exactly one ProgramData.
static_assert(kPackedProgramBytes - (kPackedProgramBytes + 7) / 8 == kProgramBytes);
// The named message bytes (synth.h) are the scripts' own.
static_assert(kDumpHeader[1] == kKorgId && kDumpHeader[2] == kChannelByte && kDumpHeader[3] == kModelId05RW &&
              kDumpHeader[4] == kDumpFunction && kDumpHeader[kSysexHeadBytes] == E);
// ProgramWriteMessage copies the first kWriteRequestBytes entries as the plain message, so the F7
// must be entry 7 and the script's end mark entry 8.
static_assert(kWriteRequest[1] == kKorgId && kWriteRequest[2] == kChannelByte && kWriteRequest[3] == kModelId05RW &&
              kWriteRequest[4] == kWriteFunction && kWriteRequest[kWriteRequestBytes - 1] == 0xF7 &&
              kWriteRequest[kWriteRequestBytes] == E);

// Identity reply: manufacturer Korg, family 05R/W.
constexpr int kIdentityBytes = 9;
constexpr unsigned char kKorg = 0x42;
constexpr unsigned char kFamily05RW = 0x36;

// Acknowledgement codes of the load acknowledgement and the write reply.
constexpr unsigned char kWriteDone = 0x21;
constexpr unsigned char kWriteProtectedCode = 0x22;
constexpr unsigned char kLoadDone = 0x23;
constexpr unsigned char kLoadErrorCode = 0x24;

constexpr unsigned char kEndOfExclusive = 0xF7;

// Receives the identity reply; the send-only runs are handed it too.
unsigned char g_reply[10];

// One engine operation for the lifetime of the object.
struct Operation {
  // Ending the operation in the destructor covers the early returns, such as those in
  // WriteProgram. Copying is deleted because a second object would end the same operation twice.
  explicit Operation(int kind) { BeginOperation(kind); }
  ~Operation() { EndOperation(); }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
};

// A script's copy for one run, to patch its placeholders in.
template <std::size_t N>
std::array<SysexScript, N> CopyOf(const SysexScript (&script)[N]) {
  std::array<SysexScript, N> copy;
  std::copy(script, script + N, copy.begin());
  return copy;
}

// The dump that SendProgramData and WriteProgram share: header, packed image and end of
// exclusive, as one send-only script, so a Retry sends the whole message again.
void SendDump(const ProgramData& image) {
  // Room for the 194 message bytes and the 6 script entries that follow the head in kDumpHeader,
  // 200 in all. Here sizeof serves as an entry count, which holds only while a script entry is one
  // byte.
  std::array<SysexScript, kProgramDumpBytes + sizeof kDumpHeader - kSysexHeadBytes> script;
  int n = ProgramDumpMessage(image, script.data());
  // Appends the rest of the header script, an end mark and an empty reply description, which makes
  // the run send-only.
  std::copy(kDumpHeader + kSysexHeadBytes, kDumpHeader + sizeof kDumpHeader, script.begin() + n);
  SetSynthMode(kModePlay);
  ShortPause();
  RunScript(script.data(), nullptr, 0);
}

}  // namespace

int QuerySynthIdentity() {
  // The test stands before the Operation, so a refused call neither begins nor ends one. Inner
  // calls repeat it while an outer Operation is open, so an open operation alone must not count as
  // busy.
  if (ExchangeBusy()) return kExchangeBusy;
  Operation op(kOperationAwaitsReply);
  int r = RunScript(kIdentityRequest, g_reply, sizeof g_reply);
  // A reply of another length, or from another maker or family, counts as no synthesizer, as does
  // a failed run.
  if (r != kIdentityBytes || g_reply[0] != kKorg || g_reply[1] != kFamily05RW) return kNoSynthesizer;
  // Revision byte 1 is data byte 5 and revision byte 3 is data byte 7: with 2 and 1 there the
  // result is 0x102, which QuerySynthVersions splits into ROM 2 and software 1.
  return g_reply[7] << 8 | g_reply[5];
}

void QuerySynthVersions() {
  int r = QuerySynthIdentity();
  SynthRomVersion = r < 0 ? -1 : r & 0xFF;
  SynthSoftwareVersion = r < 0 ? -1 : r >> 8;
}

int SetSynthMode(int mode) {
  if (ExchangeBusy()) return kExchangeBusy;
  auto script = CopyOf(kModeChange);
  // MIDI data bytes must stay below 0x80; a set top bit would make this a status byte and break up
  // the message.
  script[kModePosition] = static_cast<SysexScript>(mode & 0x7F);
  return RunScript(script.data(), g_reply, sizeof g_reply);
}

int SelectBankA() {
  if (ExchangeBusy()) return kExchangeBusy;
  Operation op(kOperationSends);
  // The result of the mode change is not looked at; the caller gets that of the bank select.
  SetSynthMode(kModePlay);
  return RunScript(kBankSelectA, g_reply, sizeof g_reply);
}

int SelectBankGM() {
  if (ExchangeBusy()) return kExchangeBusy;
  Operation op(kOperationSends);
  SetSynthMode(kModePlay);
  return RunScript(kBankSelectGM, g_reply, sizeof g_reply);
}

int SendProgramChange(int program) {
  if (ExchangeBusy()) return kExchangeBusy;
  auto script = CopyOf(kProgramChange);
  // Numbers outside 0 to 127 wrap: 128 selects program 0.
  script[kProgramPosition] = static_cast<SysexScript>(program & 0x7F);
  return RunScript(script.data(), g_reply, sizeof g_reply);
}

int SendParameterChange(int parameter, int value) {
  if (ExchangeBusy()) return kExchangeBusy;
  // Going through 16 unsigned bits gives negative values their two's complement form: -5 becomes
  // 0xFFFB, sent as 0x7B and 0x7F. Values from -8192 to 8191 keep their meaning in the 14 bits
  // sent.
  unsigned bits = static_cast<std::uint16_t>(value);
  auto script = CopyOf(kParameterChange);
  SysexScript* p = script.data() + kParameterPosition;
  p[0] = static_cast<SysexScript>(parameter & 0x7F);
  // The parameter number travels as seven low bits and one high bit, so 130 goes out as 2 and 1,
  // and numbers above 255 lose their upper bits.
  p[1] = static_cast<SysexScript>(parameter >> 7 & 1);
  p[2] = static_cast<SysexScript>(bits & 0x7F);
  p[3] = static_cast<SysexScript>(bits >> 7 & 0x7F);
  return RunScript(script.data(), g_reply, sizeof g_reply);
}

int FetchCurrentProgram(unsigned char* buffer, int size) {
  if (ExchangeBusy()) return kExchangeBusy;
  Operation op(kOperationAwaitsReply);
  SetSynthMode(kModeEdit);
  DrainInput();
  int r = RunScript(kDumpRequest, buffer, size);
  // Play mode is asked for after a failed fetch too, and r keeps the fetch's result from being
  // replaced by that of this step.
  SetSynthMode(kModePlay);
  DrainInput();
  return r;
}

int QueryIdentityOnce(unsigned char* reply, int size) {
  if (ExchangeBusy()) return kExchangeBusy;
  return RunScriptOnce(kIdentityRequest, reply, size);
}

int FetchProgramOnce(unsigned char* buffer, int size, double* exchangeSeconds) {
  if (ExchangeBusy()) return kExchangeBusy;
  Operation op(kOperationAwaitsReply);
  SetSynthMode(kModeEdit);
  DrainInput();
  // The clock starts after the mode change and the drain, so the time covers the dump exchange
  // alone. On kExchangeBusy *exchangeSeconds is not written.
  auto start = std::chrono::steady_clock::now();
  int r = RunScriptOnce(kDumpRequest, buffer, size);
  *exchangeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  SetSynthMode(kModePlay);
  DrainInput();
  return r;
}

int FetchLineBytes() {
  constexpr int kRequestBytes = 6;
  constexpr int kReplyBytes = 5 + kPackedProgramBytes + 1;
  static_assert(kDumpRequest[kRequestBytes] == E);
  int line = kRequestBytes;
  if (SynthPortInUse() != kPortMidiDriver) {
    // Framing works on a copy of the counter, since advancing ByteCounter without sending would
    // shift the fill bytes of the real stream. None of the six bytes needs an escape: from counter
    // 0 they take 7 line bytes, from counter 2 they take 8. With the 194 reply bytes that makes
    // 201 or 202, against 200 over MIDI.
    int counter = ByteCounter;
    unsigned char framed[3];
    line = 0;
    for (int i = 0; i < kRequestBytes; ++i) line += FrameSerialByte(kDumpRequest[i], &counter, framed);
  }
  return line + kReplyBytes;
}

int FetchSynthProgramName(std::string* name) {
  unsigned char buffer[202];
  int r = FetchCurrentProgram(buffer, sizeof buffer);
  // Busy is passed on as it is; every other failure becomes kNoProgram.
  if (r == kExchangeBusy) return r;
  if (r <= 0) return kNoProgram;
  *name = NameFromSynth(buffer);
  return 0;
}

ProgramData ProgramImage(std::string_view name, const std::uint8_t* params) {
  ProgramData image;
  auto synthName = NameForSynth(name);
  std::memcpy(image.name, synthName.data(), kProgramNameLength);
  // Reads kParamBytes bytes without a length to check against, so params must point to at least
  // that many.
  std::memcpy(image.params, params, kParamBytes);
  return image;
}

int ProgramDumpMessage(const ProgramData& image, unsigned char out[kProgramDumpBytes]) {
  unsigned char* p = std::copy(kDumpHeader, kDumpHeader + kSysexHeadBytes, out);
  // The memory of the structure is what goes on the wire, so reordering the fields of ProgramData
  // changes the message.
  p += PackSevenBit(kProgramBytes, reinterpret_cast<const unsigned char*>(&image), p);
  *p++ = kEndOfExclusive;
  return static_cast<int>(p - out);
}

int ProgramWriteMessage(int slot, unsigned char out[kWriteRequestBytes]) {
  // Tested before the copy, so out is untouched for a bad slot.
  if (slot < 0 || slot >= kPresetSlots) return kWriteNotDone;
  std::copy(kWriteRequest, kWriteRequest + kWriteRequestBytes, out);
  out[kSlotPosition] = static_cast<unsigned char>(slot);
  return kWriteRequestBytes;
}

int PackSevenBit(int count, const unsigned char* bytes, unsigned char* out) {
  int o = 0;
  for (int g = 0; g < count; g += 7) {
    int n = count - g < 7 ? count - g : 7;
    int high = 0;
    // Bit i of the leading byte is the top bit of byte i in the group: 0x81, 0x02, 0xFF pack to
    // 0x05, 0x01, 0x02, 0x7F. With at most seven bytes in a group the leading byte stays below
    // 0x80 as well. The 164 bytes of a program make 23 full groups and one of three, 23 * 8 + 4 =
    // 188.
    for (int i = 0; i < n; ++i) high |= (bytes[g + i] >> 7) << i;
    out[o++] = static_cast<unsigned char>(high);
    for (int i = 0; i < n; ++i) out[o++] = bytes[g + i] & 0x7F;
  }
  return o;
}

int SendProgramData(const ProgramData& image) {
  if (ExchangeBusy()) return kExchangeBusy;
  Operation op(kOperationSends);
  // The load acknowledgement is not awaited; the next exchange's input flush discards it.
  SendDump(image);
  return SetSynthMode(kModeEdit);
}

int SendPatchToSynth(std::string_view name, const std::uint8_t* params) {
  if (ExchangeBusy()) return kExchangeBusy;
  // This outer operation joins the mode change and SendProgramData, which opens its own inside it,
  // into one.
  Operation op(kOperationSends);
  ProgramData image = ProgramImage(name, params);
  SetSynthMode(kModePlay);
  return SendProgramData(image);
}

int WriteProgram(int slot, const ProgramData& image) {
  if (ExchangeBusy()) return kExchangeBusy;
  if (slot < 0 || slot >= kPresetSlots) {
    ShowMessageBox(0, "Preset slot out of range.", "", MB_OK | MB_ICONEXCLAMATION);
    return kWriteNotDone;
  }
  Operation op(kOperationAwaitsReply);
  SendDump(image);
  unsigned char ack[4];
  // The write request stores what the edit buffer holds, so it must wait until the dump is
  // acknowledged as loaded; sent earlier it could store the previous sound. SendDump returns no
  // result, so a dump that failed has to show here.
  if (RunScript(kLoadAck, ack, sizeof ack) < 0) return kWriteNotDone;
  if (ack[0] == kLoadErrorCode) return kWriteLoadError;
  if (ack[0] != kLoadDone) return kWriteUnexpected;
  auto request = CopyOf(kWriteRequest);
  request[kSlotPosition] = static_cast<SysexScript>(slot);
  if (RunScript(request.data(), ack, sizeof ack) < 0) return kWriteNotDone;
  if (ack[0] == kWriteProtectedCode) return kWriteProtected;
  // The load codes are not accepted at this step: a 0x23 in answer to the write request is
  // kWriteUnexpected.
  return ack[0] == kWriteDone ? 0 : kWriteUnexpected;
}

int WritePatchToSynth(Window owner, int slot, std::string_view name, const std::uint8_t* params) {
  if (ExchangeBusy()) return kExchangeBusy;
  Operation op(kOperationAwaitsReply);
  ProgramData image = ProgramImage(name, params);
  SetSynthMode(kModePlay);
  int r = WriteProgram(slot, image);
  const char* text = nullptr;
  if (r == kWriteProtected) text = "Synthesizer is write protected. Sound is not written.";
  else if (r == kWriteLoadError) text = "Receiving Load Error message from synth after sending data.";
  else if (r != 0 && r != kWriteNotDone) text = "Receiving unknown reply message from synth after writing.";
  if (text) ShowMessageBox(owner, text, kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
  // The separate reasons end here: the caller learns only whether the sound was written.
  return r == 0 ? 0 : kWriteFailed;
}
