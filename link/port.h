// link/port.h - the byte link to the synthesizer: the serial port (COM1 to COM4) with the
// interface's framing, or the MIDI driver transport (port 5), behind one set of byte calls.
//
// COM1 to COM4 are the devices named by QUAVELLE_COM1 ... QUAVELLE_COM4, else /dev/ttyS0 ...
// /dev/ttyS3. Before the first open, and after a failed one, reads find nothing and writes go
// nowhere. A port whose device goes away (adapter pulled) refuses writes and reports itself
// through SynthWaitInput, so the exchange in progress ends instead of waiting on a dead line.
#pragma once

// The transport numbers of OpenSynthPort (the SynthPort setting).
enum : int { kPortNone = 0, kPortCom1 = 1, kPortCom4 = 4, kPortMidiDriver = 5 };

// Bytes given to SynthWriteByte on the serial link since the last fill byte; never reset.
extern int ByteCounter;

// --- Transport
// Opens port 1 to 4, or the MIDI driver for 5 (always 0 then); 0, or -1 when the port cannot be used.
int OpenSynthPort(int port, int inputDevice, int outputDevice);
// Closes whatever OpenSynthPort opened.
void CloseSynthPort();
// The device path of COM1 to COM4 (port 1 to 4); "" for any other port.
const char* SynthPortDevice(int port);
// Why the last OpenSynthPort of a serial port failed: the system's error number, 0 after a success.
int SynthPortOpenError();

// --- Bytes
// Sends one MIDI byte (framed on the serial link); 0, or -1 when the port's device refused it.
int SynthWriteByte(int byte);
// The next received byte (0 to 255), active sensing dropped; -1 when none is waiting. Never blocks.
int SynthReadByte();
// Discards everything received and not yet read, and clears the error word.
void FlushInput();
// The serial error word since the last call (2 = hardware overrun alone); on the MIDI driver, 2
// when input was dropped for want of a free input buffer.
int SynthPortError();
// Waits up to timeoutMs for input: 1 input may be waiting, 0 time-out, -1 the port has gone away.
int SynthWaitInput(int timeoutMs);

// --- Framing
// The line bytes for one byte given on the serial link: escape, byte, fill byte; returns their
// count (1 to 3) and advances *counter, which ends every fourth byte with a fill byte.
int FrameSerialByte(int byte, int* counter, unsigned char out[3]);
