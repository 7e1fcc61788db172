// link/port.h - the byte link to the synthesizer: the serial port (COM1 to COM4) with the
// interface's framing, or the MIDI driver transport (port 5), behind one set of byte calls.
//
// COM1 to COM4 are the devices named by QUAVELLE_COM1 ... QUAVELLE_COM4, else /dev/ttyS0 ...
// /dev/ttyS3. Before the first open, after a failed one and after CloseSynthPort, reads find
// nothing and writes go nowhere (they succeed).
//
// A lost port: when the open serial port's device goes away (adapter pulled, cable of a
// pseudo-terminal closed: a read or write error, a hang-up, a write that stays blocked), the link
// closes it at once, so the device node is free for the adapter's return, and counts a loss.
// While lost, SynthPortLost is the loss's number, writes fail at once (-1), reads find nothing
// and SynthWaitInput returns -1 at once. The loss ends with a successful ReopenSynthPort or
// OpenSynthPort, or with CloseSynthPort; a failed ReopenSynthPort leaves the port lost. What the
// user sees of a loss is decided by the exchange engine (link/engine.h).
#pragma once

// The transport numbers of OpenSynthPort (the SynthPort setting).
enum : int { kPortNone = 0, kPortCom1 = 1, kPortCom4 = 4, kPortMidiDriver = 5 };

// Result of the calls below that can fail.
enum : int { kPortFailed = -1 };

// Bytes given to SynthWriteByte on the serial link since the last fill byte; never reset.
extern int ByteCounter;

// --- Transport
// Opens port 1 to 4, or the MIDI driver for 5 (always 0 then); 0, or kPortFailed when the port cannot be used.
int OpenSynthPort(int port, int inputDevice, int outputDevice);
// Opens the transport of the last OpenSynthPort again, with the same devices; 0, or kPortFailed.
// quiet: no box may come of it (the MIDI driver, which reports in boxes, is then left as it is).
int ReopenSynthPort(bool quiet);
// Closes whatever OpenSynthPort opened.
void CloseSynthPort();
// The transport of the last OpenSynthPort (kPortNone before the first).
int SynthPortInUse();
// The device path of COM1 to COM4 (port 1 to 4); "" for any other port.
const char* SynthPortDevice(int port);
// What the port in use is called in a box: its device path, or "MIDI" for the MIDI driver.
const char* SynthPortName();
// Why the last serial open (OpenSynthPort or ReopenSynthPort) failed: the system's error number, 0 after a success.
int SynthPortOpenError();
// 0 while the port works; during a loss, its number (1 for the first loss, 2 for the next, ...).
int SynthPortLost();
// True while a serial port is open and not lost, or the MIDI driver transport is in use.
bool SynthPortIsOpen();

// --- Bytes
// Sends one MIDI byte (framed on the serial link); 0, or kPortFailed when the port is lost.
int SynthWriteByte(int byte);
// The next received byte (0 to 255), active sensing dropped; -1 when none is waiting. Never blocks.
int SynthReadByte();
// Discards everything received and not yet read, and clears the error word.
void FlushInput();
// The serial error word since the last call (2 = hardware overrun alone); on the MIDI driver, 2
// when input was dropped for want of a free input buffer.
int SynthPortError();
// Waits up to timeoutMs for input: 1 input may be waiting, 0 time-out, -1 the port is lost.
int SynthWaitInput(int timeoutMs);

// --- Framing
// The line bytes for one byte given on the serial link: escape, byte, fill byte; returns their
// count (1 to 3) and advances *counter, which ends every fourth byte with a fill byte.
int FrameSerialByte(int byte, int* counter, unsigned char out[3]);

// --- Tests
// Makes SynthPortError add these error bits on every call until given 0 (a line that keeps overrunning).
void SetSynthPortErrorsForTest(int bits);
