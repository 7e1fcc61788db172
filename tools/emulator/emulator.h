// The synthesizer emulator: a Korg 05R/W module on the far side of a pseudo-terminal.
// One emulator per process; every function is safe to call while its thread runs.
#pragma once

#include <bitset>
#include <cstddef>
#include <vector>

// Misbehaviours the emulator can show, to exercise the program's error paths.
struct EmulatorFaults {
  bool silent = false;          // receives everything, answers nothing
  bool badTail = false;         // every reply ends in a wrong tail byte (not F7)
  int writeReply = 0x21;        // code answered to a program write request: 0x21 ok, 0x22 write-protected, anything else = unexpected code
  int loadReply = 0x23;         // code of the load acknowledgement after a dump: 0x23 ok, 0x24 load error, other = unexpected
  bool realPace = false;        // every byte it sends takes its 38400-baud wire time (10 bits = 260.4 us)
  bool activeSensing = false;   // an active-sensing byte 0xFE between every two bytes it sends
  bool strayByte = false;       // one stray byte (0x55) before every reply
  bool ackLoad = true;          // sends the load acknowledgement after a received dump
  int chatterMs = 0;            // > 0: sends chatterByte every that many ms, also when otherwise silent
  int chatterByte = 0xF8;       // what it chatters: a MIDI clock by default, or any byte of a wrong device
  int silentAfterFetches = -1;  // >= 0: answers that many program dump requests from now on, then nothing at all
                                // (40: a name dump's fetches of programs 0 to 39 come back, program 40's does not)
  std::bitset<100> protectedSlots{};  // writes into these slots of bank A are refused as write-protected (0x22)
  std::bitset<100> flakySlots{};    // writes into these slots store the program with its last byte changed
  bool garble = false;          // every reply byte arrives changed, as at another baud rate (all below 0x80)
  bool spoilEveryOtherDump = false;  // the second, fourth, ... dump reply has one data byte changed (a bit error
                                     // that leaves the reply's form whole)
};

// --- Life cycle
int StartSynthEmulator();                    // opens the pty, starts the thread; 0, or -1 with errno
// The path to open: a link to the pty's slave in a private temporary folder, which stays the same
// across DropSynthEmulatorLine and RestoreSynthEmulatorLine ("" when stopped).
const char* SynthEmulatorDevice();
void SetSynthEmulatorFaults(const EmulatorFaults& f);  // replaces the fault modes (all off = a healthy module); the fetch count starts again
void StopSynthEmulator();                    // ends the thread, closes the pty

// --- Line (a cable pulled and plugged in again; the module's memory is kept)
int DropSynthEmulatorLine();                 // closes the pty and removes the device path; 0, or -1 when not running
int RestoreSynthEmulatorLine();              // a new pty behind the same device path; 0, or -1 with errno

// --- Plain MIDI (the JACK mode of tools/emulator/emulator_jack.h)
void ResetSynthEmulator();                   // factory memory, records empty, nothing half received
// Takes bytes received over plain MIDI (no serial framing) and appends the replies, shaped by the
// fault modes, to out.
void EmulatorTakeMidi(const unsigned char* bytes, size_t count, std::vector<unsigned char>& out);
EmulatorFaults SynthEmulatorFaults();        // the fault modes in force

// --- State (copies, taken under the emulator's lock)
int EmulatorMode();                          // last mode received (2 play, 3 edit), 0 before any
int EmulatorBank();                          // 0 = bank A, 1 = GM (last bank select)
int EmulatorProgramNumber();                 // last program change
void EmulatorEditBuffer(unsigned char out[164]);       // the edit buffer's ProgramData
void SetEmulatorEditBuffer(const unsigned char in[164]);  // replaces the edit buffer
void EmulatorBankProgram(int bank, int number, unsigned char out[164]);  // bank A 0..99, GM 0..127
void SetEmulatorBankProgram(int bank, int number, const unsigned char in[164]);  // replaces one stored program
int EmulatorFetches();                       // program dump requests answered since the faults were last set
int EmulatorParameter(int paramNo);          // last value received by a parameter change for that number (14-bit two's complement decoded), or INT_MIN if none
std::vector<unsigned char> EmulatorReceived();     // every MIDI byte received so far after unframing, in order
std::vector<unsigned char> EmulatorRawReceived();  // every byte read from the line, before unframing
void ClearEmulatorReceived();                // empties both received records
