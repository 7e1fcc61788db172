// app/settings.h - the fifteen numbers kept between runs, the settings file and the port choice.
//
// The file "05RA.INI" lives in the configuration directory ($XDG_CONFIG_HOME/quavelle/, else
// ~/.config/quavelle/) and holds the values as signed decimal numbers separated by single spaces.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/msgbox.h"

// Positions of the values in Settings; the order is the file order.
enum SettingIndex : int {
  kSynthPort = 0,     // 0 none chosen, 1 to 4 COM1 to COM4, 5 MIDI driver (link/port.h)
  kGlobalLeft = 1,    // Global editor window, top-left corner
  kGlobalTop = 2,
  kOsc1Left = 3,      // Oscillator 1 window
  kOsc1Top = 4,
  kOsc2Left = 5,      // Oscillator 2 window
  kOsc2Top = 6,
  kEffectsLeft = 7,   // Effects window
  kEffectsTop = 8,
  kKeyboardLeft = 9,  // keyboard window, position and size
  kKeyboardTop = 10,
  kKeyboardWidth = 11,
  kKeyboardHeight = 12,
  kMainLeft = 13,     // main window, top-left corner
  kMainTop = 14,
  kSettingCount = 15,
};

// --- State
using SettingValues = std::array<int16_t, kSettingCount>;
extern const SettingValues kDefaultSettings;  // the values of a first start
extern SettingValues Settings;                // the values, defaults until ReadSettings
inline int16_t& SynthPort = Settings[kSynthPort];
extern int16_t MidiInputDevice;               // chosen MIDI input device, -1 none; never written to the file
extern int16_t MidiOutputDevice;              // chosen MIDI output device, -1 none; never written to the file
extern std::string MidiInputPortName;         // the MIDI input port chosen in the Options dialog, "" = the start-up rule's; kept in quavelle.conf
extern std::string MidiOutputPortName;        // the MIDI output port chosen there, likewise

// --- The file
std::string SettingsFilePath();             // full path of the settings file, recomputed on every call
void ReadSettings();                        // reads the file; writes it with the current values when it cannot be opened
int WriteSettings();                        // writes the file whole (temporary file and rename), then the program's own state; 0, or -1 after one report
void ResetSettings();                       // back to the defaults, the MIDI devices to 0, no MIDI ports chosen, failures unreported (start-up, tests)

// --- The program's own state beyond the fifteen numbers: "quavelle.conf" beside 05RA.INI
// ("key=value" lines: the folder the file dialogs open in, the chosen MIDI ports). Read by
// ReadSettings, which hands the MIDI ports to the transport, and written by WriteSettings, so
// 05RA.INI keeps its format.
std::string ProgramStatePath();             // full path of that file, "" when there is no settings directory
void ReadProgramState();                    // takes the values it knows from the file; a missing file changes nothing
int WriteProgramState();                    // writes the file whole; 0, or -1 after one report
std::string FormatProgramState();           // the file's text for the current values
void ParseProgramState(const std::string& text);  // takes the values it knows from text

// --- Reading a small file whole
int ReadWholeFile(const std::string& path, std::string& text);  // 0 with its bytes (at most the first 1 MiB of a regular file), -1 when it cannot be opened or read

// --- Pure text form
int ParseSettings(const std::string& text, SettingValues& values);  // reads values in order up to the first unreadable one; their count
std::string FormatSettings(const SettingValues& values);            // the file's text for these values

// --- Port choice
int ChoosePort();                           // Special > Port: the Options dialog, then the transport reopened; always 0
void InitOptionsDialog(Window w);           // fills the Options dialog
int AcceptOptionsDialog(Window w);          // takes the chosen port, devices and MIDI ports from the dialog; always closes (1)
int ChosenPort();                           // the port the last accepted Options dialog chose
void ReportPortOpenFailure();               // the message for a transport that cannot be opened, with the device and the reason
std::string PortOpenFailureText(int port, int error);  // that message's text for a port and the system's error number
