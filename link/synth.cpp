// The synthesizer operations and the scripts they run.
#include "link/synth.h"

#include <cstring>

#include "link/engine.h"
#include "link/port.h"
#include "platform/msgbox.h"

int SynthRomVersion = 0;
int SynthSoftwareVersion = 0;

namespace {

constexpr SysexScript kEnd = 0xFF;

// The scripts, in the engine's format: request, FF, reply head, FF, data length (low, high),
// packed flag, reply tail, FF. Bytes marked "placeholder" are overwritten before every run.
SysexScript g_identityRequest[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7, kEnd,
                                   0xF0, 0x7E, 0x00, 0x06, 0x02, kEnd, 9, 0, 0, 0xF7, kEnd};
SysexScript g_modeChange[] = {0xF0, 0x42, 0x30, 0x36, 0x4E, 0xF7 /* placeholder: mode */, 0x00, 0xF7, kEnd,
                              kEnd, 0, 0, 0, kEnd};
SysexScript g_dumpRequest[] = {0xF0, 0x42, 0x30, 0x36, 0x10, 0xF7, kEnd,
                               0xF0, 0x42, 0x30, 0x36, 0x40, kEnd, kPackedProgramBytes, 0, 1, 0xF7, kEnd};
SysexScript g_dumpHeader[] = {0xF0, 0x42, 0x30, 0x36, 0x40, kEnd, kEnd, 0, 0, 0, kEnd};
SysexScript g_loadAck[] = {kEnd, 0xF0, 0x42, 0x30, 0x36, kEnd, 1, 0, 0, 0xF7, kEnd};
SysexScript g_writeRequest[] = {0xF0, 0x42, 0x30, 0x36, 0x11, 0x00, 0xF7 /* placeholder: slot */, 0xF7, kEnd,
                                0xF0, 0x42, 0x30, 0x36, kEnd, 1, 0, 0, 0xF7, kEnd};
SysexScript g_parameterChange[] = {0xF0, 0x42, 0x30, 0x36, 0x41, 0, 0, 0, 0 /* placeholders: number, value */,
                                   0xF7, kEnd, kEnd, 0, 0, 0, kEnd};
constexpr int kModePosition = 5;
constexpr int kSlotPosition = 6;
constexpr int kParameterPosition = 5;

// Identity reply: manufacturer Korg, family 05R/W.
constexpr int kIdentityBytes = 9;
constexpr unsigned char kKorg = 0x42;
constexpr unsigned char kFamily05RW = 0x36;

// Acknowledgement codes of the load acknowledgement and the write reply.
constexpr unsigned char kWriteDone = 0x21;
constexpr unsigned char kWriteProtected = 0x22;
constexpr unsigned char kLoadDone = 0x23;
constexpr unsigned char kLoadError = 0x24;

// Receives the identity reply; the send-only runs are handed it too.
unsigned char g_reply[10];

void SendBytes(std::initializer_list<int> bytes) {
  for (int b : bytes) SynthWriteByte(b);
}

// The image of a name and parameter block as the synthesizer takes it.
ProgramData BuildImage(std::string_view name, const std::uint8_t* params) {
  ProgramData image;
  auto synthName = NameForSynth(name);
  std::memcpy(image.name, synthName.data(), kProgramNameLength);
  std::memcpy(image.params, params, kParamBytes);
  return image;
}

// The dump that SendProgramData and WriteProgram share: header, packed image, end of exclusive.
void SendDump(const ProgramData& image) {
  SetSynthMode(kModePlay);
  ShortPause();
  RunScript(g_dumpHeader, nullptr, 0);
  PackSevenBit(kProgramBytes, reinterpret_cast<const unsigned char*>(&image));
  SynthWriteByte(0xF7);
}

}  // namespace

int QuerySynthIdentity() {
  int r = RunScript(g_identityRequest, g_reply, sizeof g_reply);
  if (r != kIdentityBytes || g_reply[0] != kKorg || g_reply[1] != kFamily05RW) return -1;
  return g_reply[7] << 8 | g_reply[5];
}

void QuerySynthVersions() {
  int r = QuerySynthIdentity();
  SynthRomVersion = r < 0 ? -1 : r & 0xFF;
  SynthSoftwareVersion = r < 0 ? -1 : r >> 8;
}

int SetSynthMode(int mode) {
  if (ExchangeBusy()) return kExchangeBusy;
  g_modeChange[kModePosition] = static_cast<SysexScript>(mode & 0x7F);
  return RunScript(g_modeChange, g_reply, sizeof g_reply);
}

int SelectBankA() {
  if (ExchangeBusy()) return kExchangeBusy;
  SetSynthMode(kModePlay);
  SendBytes({0xB0, 0x00, 0x00, 0xB0, 0x20, 0x00});
  return 0;
}

int SelectBankGM() {
  if (ExchangeBusy()) return kExchangeBusy;
  SetSynthMode(kModePlay);
  SendBytes({0xB0, 0x00, 0x38, 0xB0, 0x20, 0x00});
  return 0;
}

int SendProgramChange(int program) {
  if (ExchangeBusy()) return kExchangeBusy;
  SendBytes({0xC0, program & 0x7F});
  return 0;
}

int SendParameterChange(int parameter, int value) {
  if (ExchangeBusy()) return kExchangeBusy;
  unsigned bits = static_cast<std::uint16_t>(value);
  SysexScript* p = g_parameterChange + kParameterPosition;
  p[0] = static_cast<SysexScript>(parameter & 0x7F);
  p[1] = static_cast<SysexScript>(parameter >> 7 & 1);
  p[2] = static_cast<SysexScript>(bits & 0x7F);
  p[3] = static_cast<SysexScript>(bits >> 7 & 0x7F);
  return RunScript(g_parameterChange, g_reply, sizeof g_reply);
}

int FetchCurrentProgram(unsigned char* buffer, int size) {
  if (ExchangeBusy()) return kExchangeBusy;
  SetSynthMode(kModeEdit);
  DrainInput();
  int r = RunScript(g_dumpRequest, buffer, size);
  SetSynthMode(kModePlay);
  DrainInput();
  if (r >= 0 && r != kProgramBytes) r = kBadData;
  return r;
}

int FetchSynthProgramName(std::string* name) {
  unsigned char buffer[202];
  if (FetchCurrentProgram(buffer, sizeof buffer) <= 0) return -1;
  *name = NameFromSynth(buffer);
  return 0;
}

void PackSevenBit(int count, const unsigned char* bytes) {
  for (int g = 0; g < count; g += 7) {
    int n = count - g < 7 ? count - g : 7;
    int high = 0;
    for (int i = 0; i < n; ++i) high |= (bytes[g + i] >> 7) << i;
    SynthWriteByte(high);
    for (int i = 0; i < n; ++i) SynthWriteByte(bytes[g + i] & 0x7F);
  }
}

int SendProgramData(const ProgramData& image) {
  if (ExchangeBusy()) return kExchangeBusy;
  // The load acknowledgement is not awaited; the next exchange's input flush discards it.
  SendDump(image);
  return SetSynthMode(kModeEdit);
}

int SendPatchToSynth(std::string_view name, const std::uint8_t* params) {
  if (ExchangeBusy()) return kExchangeBusy;
  ProgramData image = BuildImage(name, params);
  SetSynthMode(kModePlay);
  return SendProgramData(image);
}

int WriteProgram(int slot, const ProgramData& image) {
  if (ExchangeBusy()) return -3;
  if (slot < 0 || slot >= kPresetSlots) {
    ShowMessageBox(0, "Preset slot out of range.", "", MB_OK | MB_ICONEXCLAMATION);
    return -3;
  }
  SendDump(image);
  unsigned char ack[4];
  if (RunScript(g_loadAck, ack, sizeof ack) < 0) return -3;
  if (ack[0] == kLoadError) return -1;
  if (ack[0] != kLoadDone) return -10;
  g_writeRequest[kSlotPosition] = static_cast<SysexScript>(slot);
  if (RunScript(g_writeRequest, ack, sizeof ack) < 0) return -3;
  if (ack[0] == kWriteProtected) return -2;
  return ack[0] == kWriteDone ? 0 : -10;
}

int WritePatchToSynth(Window owner, int slot, std::string_view name, const std::uint8_t* params) {
  if (ExchangeBusy()) return -1;
  ProgramData image = BuildImage(name, params);
  SetSynthMode(kModePlay);
  int r = WriteProgram(slot, image);
  const char* text = nullptr;
  if (r == -2) text = "Synthesizer is write protected. Sound is not written.";
  else if (r == -1) text = "Receiving Load Error message from synth after sending data.";
  else if (r != 0 && r != -3) text = "Receiving unknown reply message from synth after writing.";
  if (text) ShowMessageBox(owner, text, kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
  return r == 0 ? 0 : -1;
}
