// The emulated module: factory banks, the line reader that undoes the serial framing, the
// MIDI message parser and the answers to each System Exclusive request.
#include "tools/emulator/module.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

ModuleState Module;

namespace {

// Name words of the factory programs: bank A cycles through the first list with the slot
// number, the GM bank takes one word per family of eight programs.
constexpr const char* kBankAWords[10] = {"Piano", "Str", "Brass", "Organ", "Bass",
                                         "Lead", "Pad", "Bell", "Guitr", "Synth"};
constexpr const char* kGmWords[16] = {"Piano", "Chrom", "Organ", "Guitr", "Bass", "Str",
                                      "Ensem", "Brass", "Reed", "Pipe", "Lead", "Pad",
                                      "SynFx", "Ethn", "Perc", "SndFx"};

// Identity reply: universal non-real-time header, then manufacturer Korg, family 05R/W
// (low byte first), member code, and the four software-revision bytes (ROM version 1 in
// the first, software version 2 in the third).
constexpr unsigned char kIdentityReply[] = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x36, 0x00,
                                            0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0xF7};
constexpr unsigned char kKorgHead[] = {0xF0, 0x42, 0x30, 0x36};  // Korg, global channel 1, 05R/W
constexpr unsigned char kDumpFunction = 0x40;
constexpr unsigned char kLoadError = 0x24;
constexpr unsigned char kWriteProtected = 0x22;
constexpr unsigned char kStrayByte = 0x55;
constexpr unsigned char kWrongTail = 0x77;   // F7 with its top bit lost
constexpr unsigned char kActiveSensing = 0xFE;

// Silent for good, or fallen silent after its allowance of fetches.
bool Silenced(const EmulatorFaults& f) {
  return f.silent || (f.silentAfterFetches >= 0 && Module.fetchesAnswered >= f.silentAfterFetches);
}

// A byte as it arrives at another baud rate: never itself, never a status byte.
unsigned char Garbled(unsigned char b) { return static_cast<unsigned char>((b * 5 + 3) & 0x7F); }

// Queues one reply with the fault modes applied: silence, a stray byte in front, a wrong
// tail byte, every byte garbled, active sensing between every two bytes.
void Answer(const unsigned char* reply, size_t count, const EmulatorFaults& f, std::vector<unsigned char>& out) {
  if (Silenced(f)) return;
  std::vector<unsigned char> bytes;
  if (f.strayByte) bytes.push_back(kStrayByte);
  bytes.insert(bytes.end(), reply, reply + count);
  if (f.badTail) bytes.back() = kWrongTail;
  if (f.garble)
    for (unsigned char& b : bytes) b = Garbled(b);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (f.activeSensing && i > 0) out.push_back(kActiveSensing);
    out.push_back(bytes[i]);
  }
}

// A Korg message with a single code byte: load acknowledgement and write reply.
void AnswerCode(int code, const EmulatorFaults& f, std::vector<unsigned char>& out) {
  unsigned char reply[6];
  std::memcpy(reply, kKorgHead, 4);
  reply[4] = static_cast<unsigned char>(code);
  reply[5] = 0xF7;
  Answer(reply, sizeof reply, f, out);
}

void AnswerDump(const EmulatorFaults& f, std::vector<unsigned char>& out) {
  if (Silenced(f)) return;
  unsigned char reply[4 + 1 + kPackedSize + 1];
  std::memcpy(reply, kKorgHead, 4);
  reply[4] = kDumpFunction;
  PackProgram(Module.editBuffer, reply + 5);
  reply[sizeof reply - 1] = 0xF7;
  if (f.spoilEveryOtherDump && Module.fetchesAnswered % 2 == 1) reply[40] ^= 0x01;
  Answer(reply, sizeof reply, f, out);
  ++Module.fetchesAnswered;
}

// A received program dump: a packed field of the right length is loaded unless the module
// is told to report a load error; any other length is refused with the load error.
void TakeDump(const std::vector<unsigned char>& msg, const EmulatorFaults& f, std::vector<unsigned char>& out) {
  bool whole = msg.size() == 4 + 1 + kPackedSize + 1;
  if (whole && f.loadReply != kLoadError) UnpackProgram(msg.data() + 5, Module.editBuffer);
  if (f.ackLoad) AnswerCode(whole ? f.loadReply : kLoadError, f, out);
}

// A slot of its own may be write-protected, or keep the program with its last byte changed.
void TakeWrite(int slot, const EmulatorFaults& f, std::vector<unsigned char>& out) {
  if (slot >= kBankASize) return AnswerCode(f.writeReply, f, out);
  int code = f.protectedSlots.test(static_cast<size_t>(slot)) ? kWriteProtected : f.writeReply;
  if (code != kWriteProtected) {
    std::memcpy(Module.bankA[slot], Module.editBuffer, kProgramSize);
    if (f.flakySlots.test(static_cast<size_t>(slot))) Module.bankA[slot][kProgramSize - 1] ^= 0x01;
  }
  AnswerCode(code, f, out);
}

// Parameter number and value arrive as two 7-bit pairs, low first; the value is a 14-bit
// two's complement number. It is recorded, and stored into the edit buffer where it can be.
void TakeParameter(const std::vector<unsigned char>& msg) {
  int number = msg[5] | (msg[6] << 7);
  int value = msg[7] | (msg[8] << 7);
  if (value & 0x2000) value -= 0x4000;
  Module.params[number] = value;
  ApplyParameterChange(Module.editBuffer, number, value);
}

bool IsIdentityRequest(const std::vector<unsigned char>& m) {
  return m.size() == 6 && m[1] == 0x7E && (m[2] == 0x00 || m[2] == 0x7F) && m[3] == 0x06 && m[4] == 0x01;
}

void HandleSysex(const std::vector<unsigned char>& m, const EmulatorFaults& f, std::vector<unsigned char>& out) {
  if (IsIdentityRequest(m)) {
    Answer(kIdentityReply, sizeof kIdentityReply, f, out);
    return;
  }
  if (m.size() < 6 || !std::equal(kKorgHead, kKorgHead + 4, m.begin())) return;
  size_t n = m.size();
  switch (m[4]) {
    case 0x4E: if (n == 8) Module.mode = m[5]; break;
    case 0x10: if (n == 6) AnswerDump(f, out); break;
    case kDumpFunction: TakeDump(m, f, out); break;
    case 0x11: if (n == 8 && m[5] == 0) TakeWrite(m[6], f, out); break;
    case 0x41: if (n == 10) TakeParameter(m); break;
    default: break;
  }
}

// Channel messages on channel 1: bank select (MSB 0 = bank A, MSB 56 = GM, taking effect
// with LSB 0) and program change, which loads the chosen program into the edit buffer.
void HandleChannel(int status, const unsigned char* data) {
  if ((status & 0x0F) != 0) return;
  if ((status & 0xF0) == 0xB0) {
    if (data[0] == 0x00) Module.bankMsb = data[1];
    if (data[0] == 0x20 && data[1] == 0x00 && (Module.bankMsb == 0x00 || Module.bankMsb == 0x38))
      Module.bank = Module.bankMsb == 0x38 ? 1 : 0;
  } else if ((status & 0xF0) == 0xC0) {
    Module.program = data[0];
    if (Module.bank == 1)
      std::memcpy(Module.editBuffer, Module.bankGm[Module.program], kProgramSize);
    else if (Module.program < kBankASize)
      std::memcpy(Module.editBuffer, Module.bankA[Module.program], kProgramSize);
  }
}

// One MIDI byte after unframing. Real-time bytes are ignored wherever they fall; any status
// byte other than F7 breaks off a System Exclusive message; channel messages may use
// running status.
void TakeMidiByte(unsigned char b, const EmulatorFaults& f, std::vector<unsigned char>& out) {
  ModuleState& m = Module;
  m.received.push_back(b);
  if (b >= 0xF8) return;
  if (b == 0xF0) {
    m.inSysex = true;
    m.sysex.assign(1, b);
    m.status = 0;
    return;
  }
  if (m.inSysex) {
    if (b < 0x80) {
      if (m.sysex.size() <= static_cast<size_t>(kMaxSysex)) m.sysex.push_back(b);
      return;
    }
    m.inSysex = false;
    if (b == 0xF7) {
      m.sysex.push_back(b);
      if (m.sysex.size() <= static_cast<size_t>(kMaxSysex)) HandleSysex(m.sysex, f, out);
      return;
    }
  }
  if (b >= 0xF0) {
    m.status = 0;
  } else if (b >= 0x80) {
    m.status = b;
    m.dataCount = 0;
  } else if (m.status != 0) {
    m.data[m.dataCount++] = b;
    int need = (m.status & 0xE0) == 0xC0 ? 1 : 2;  // program change and channel pressure carry one
    if (m.dataCount == need) {
      HandleChannel(m.status, m.data);
      m.dataCount = 0;
    }
  }
}

}  // namespace

void FactoryProgram(int bank, int number, unsigned char out[kProgramSize]) {
  char name[16];
  if (bank == 1)
    std::snprintf(name, sizeof name, "%s G%03d", kGmWords[(number / 8) % 16], number + 1);
  else
    std::snprintf(name, sizeof name, "%s A%02d", kBankAWords[number % 10], number % 100);
  std::memset(out, ' ', 10);
  std::memcpy(out, name, std::min<size_t>(std::strlen(name), 10));
  // Parameter bytes run through every value 0..255, bit 7 included, and differ per slot.
  for (int i = 10; i < kProgramSize; ++i)
    out[i] = static_cast<unsigned char>(i * 37 + number * 11 + bank * 101 + i * number);
}

void ResetModule() {
  for (int n = 0; n < kBankASize; ++n) FactoryProgram(0, n, Module.bankA[n]);
  for (int n = 0; n < kBankGmSize; ++n) FactoryProgram(1, n, Module.bankGm[n]);
  std::memcpy(Module.editBuffer, Module.bankA[0], kProgramSize);
  Module.mode = Module.bank = Module.bankMsb = Module.program = 0;
  Module.params.assign(kParamNumbers, INT_MIN);
  Module.fetchesAnswered = 0;
  Module.received.clear();
  Module.rawReceived.clear();
  Module.escape = Module.inSysex = false;
  Module.sysex.clear();
  Module.status = Module.dataCount = 0;
}

// Serial framing from the computer: 0xF5 makes the next byte literal, a lone 0xFF is fill.
void ModuleTakeLine(const unsigned char* bytes, size_t count, const EmulatorFaults& faults,
                    std::vector<unsigned char>& out) {
  for (size_t i = 0; i < count; ++i) {
    unsigned char b = bytes[i];
    Module.rawReceived.push_back(b);
    if (Module.escape) {
      Module.escape = false;
      TakeMidiByte(b, faults, out);
    } else if (b == 0xF5) {
      Module.escape = true;
    } else if (b != 0xFF) {
      TakeMidiByte(b, faults, out);
    }
  }
}

void ModuleTakeMidi(const unsigned char* bytes, size_t count, const EmulatorFaults& faults,
                    std::vector<unsigned char>& out) {
  for (size_t i = 0; i < count; ++i) {
    Module.rawReceived.push_back(bytes[i]);
    TakeMidiByte(bytes[i], faults, out);
  }
}

// Groups of seven bytes, each behind a byte that holds their top bits (bit j for byte j).
void PackProgram(const unsigned char in[kProgramSize], unsigned char out[kPackedSize]) {
  int o = 0;
  for (int g = 0; g < kProgramSize; g += 7) {
    int len = std::min(7, kProgramSize - g);
    unsigned char high = 0;
    for (int j = 0; j < len; ++j) high |= static_cast<unsigned char>((in[g + j] >> 7) << j);
    out[o++] = high;
    for (int j = 0; j < len; ++j) out[o++] = in[g + j] & 0x7F;
  }
}

void UnpackProgram(const unsigned char in[kPackedSize], unsigned char out[kProgramSize]) {
  int o = 0;
  for (int p = 0; p < kPackedSize; p += 8)
    for (int j = 0; j < 7 && p + 1 + j < kPackedSize; ++j)
      out[o++] = static_cast<unsigned char>((in[p + 1 + j] & 0x7F) | (((in[p] >> j) & 1) << 7));
}
