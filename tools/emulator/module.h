// Inside of the synthesizer emulator: the module's memory and how it reacts to the line.
// Pure logic without devices or locks; emulator.cpp owns the pty, the thread and the lock.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/emulator/emulator.h"

inline constexpr int kProgramSize = 164;   // unpacked ProgramData: 10 name bytes, 154 parameter bytes
inline constexpr int kPackedSize = 188;    // the same program 7-bit packed on the wire
inline constexpr int kBankASize = 100;     // preset slots A0..A99
inline constexpr int kBankGmSize = 128;    // GM programs 0..127
inline constexpr int kParamNumbers = 1 << 14;  // parameter numbers a parameter change can carry
inline constexpr int kMaxSysex = 1024;     // longer System Exclusive messages are dropped

// What the module remembers and where the line reader stands; one instance, guarded by the emulator's lock.
struct ModuleState {
  unsigned char bankA[kBankASize][kProgramSize];
  unsigned char bankGm[kBankGmSize][kProgramSize];
  unsigned char editBuffer[kProgramSize];
  int mode = 0;                  // last mode change, 0 before any
  int bank = 0;                  // 0 bank A, 1 GM
  int bankMsb = 0;               // last bank select MSB, applied when its LSB arrives
  int program = 0;               // last program change
  std::vector<int> params;       // last value per parameter number, INT_MIN when none came
  int fetchesAnswered = 0;       // program dump requests answered since the faults were last set
  std::vector<unsigned char> received;     // MIDI bytes after unframing
  std::vector<unsigned char> rawReceived;  // bytes as read from the line
  // line reader
  bool escape = false;           // the previous line byte was the escape 0xF5
  bool inSysex = false;          // collecting a System Exclusive message
  std::vector<unsigned char> sysex;
  int status = 0;                // running channel status, 0 when none
  unsigned char data[2] = {0, 0};
  int dataCount = 0;
};

extern ModuleState Module;

// --- Memory
void ResetModule();                                       // factory banks, edit buffer = A0, mode 0, records empty
void FactoryProgram(int bank, int number, unsigned char out[kProgramSize]);  // the built-in program of a slot

// --- Line
// Takes bytes read from the line, acts on every complete message and appends the replies,
// already shaped by the fault modes, to out.
void ModuleTakeLine(const unsigned char* bytes, size_t count, const EmulatorFaults& faults,
                    std::vector<unsigned char>& out);

// Takes bytes from a plain MIDI link (no serial framing): each is both line byte and MIDI byte.
void ModuleTakeMidi(const unsigned char* bytes, size_t count, const EmulatorFaults& faults,
                    std::vector<unsigned char>& out);

// --- Parameter changes
// Stores a received parameter change into a program's bits as the editor stored the value it
// sent; 1 when stored, 0 when the number has no clear stored form (the program stays as it is).
int ApplyParameterChange(unsigned char program[kProgramSize], int paramNo, int value);

// --- Packing
void PackProgram(const unsigned char in[kProgramSize], unsigned char out[kPackedSize]);   // 7-bit packs one program
void UnpackProgram(const unsigned char in[kPackedSize], unsigned char out[kProgramSize]); // inverse of PackProgram
