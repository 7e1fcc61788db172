// link/connection_test.h - Test connection (the Special menu): finds out whether the synthesizer
// answers on the port chosen in Options, how fast, and, when it does not, the likely cause.
//
// The test listens whether the line falls quiet, runs up to kTestRoundTrips identity requests (it
// gives up after three failures in a row), fetches the edit buffer twice and compares the two,
// and times a third fetch against the time its bytes need on the wire. Every exchange is one
// attempt without the link's Retry/Cancel boxes, so the line is measured as it is; the whole test
// takes a few seconds at most. It sends no program change and writes nothing: the synthesizer
// ends in the mode the program leaves it in (edit mode with the current patch, else play mode).
#pragma once

#include <string>

#include "platform/ui.h"

inline constexpr int kTestRoundTrips = 20;

// The likely cause the report names, first match in this order.
enum class LineCause : int {
  None,         // the connection works
  NoPort,       // no port is open (none chosen, or it could not be opened)
  PortLost,     // the port's device went away during the test
  Chatter,      // the line never went quiet: another device is sending
  NoReply,      // nothing came back
  OtherDevice,  // an identity reply came, but not from a 05R/W
  Garbled,      // bytes came that were not the replies, or the two fetches differ
  SomeLost,     // some requests went unanswered, nothing was garbled
};

// What one test found.
struct LineReport {
  std::string port;          // "COM3 (/dev/ttyUSB0)", "MIDI (in: ..., out: ...)", "none"
  bool serial = true;        // the serial link (else the MIDI driver)
  bool quiet = true;         // the line fell quiet for two ticks before the requests
  int strayBytes = 0;        // bytes that came while the test listened for quiet
  int sent = 0;              // identity requests sent
  int replies = 0;           // identity replies of a 05R/W
  int noReply = 0, garbled = 0, otherDevice = 0, lost = 0;
  double roundTripMs = 0, fastestMs = 0, slowestMs = 0;  // over the replies
  int fetches = 0;           // fetches that brought a program (of 3)
  bool compared = false;     // the first two fetches both brought a program
  bool fetchesAgree = false; // and the same bytes
  double fetchMs = 0;        // the third fetch, request to last reply byte
  double wireMs = 0;         // what its bytes need on the wire
  LineCause cause = LineCause::None;
};

// --- Command
// Runs the test with the wait cursor and the progress in owner's caption, then shows the report
// in one box over owner; 0 when the connection works, -1 when it does not.
int TestConnectionCommand(Window owner);

// --- Parts
// Runs the test on the open port.
LineReport MeasureLine();
// The report in plain words: one line per figure, then the likely cause.
std::string LineReportText(const LineReport& report);
// The sentence that names a cause.
std::string LineCauseText(LineCause cause, bool serial);
