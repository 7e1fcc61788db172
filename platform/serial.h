// platform/serial.h - the serial device under the synthesizer link: open, raw 38400 8N1, read,
// bounded write, input flush, error counts and waiting for input.
//
// A port is a small handle (0 or more). A port whose device went away (read or write error,
// hang-up, a write that stays blocked) is marked broken: it then reads nothing, refuses writes and
// reports itself through SerialBroken until it is closed.
#pragma once

#include <string>

// Results of SerialOpen.
enum : int {
  kSerialNoDevice = -1,  // the path does not exist, is not a terminal, or the port is busy
  kSerialBadState = -2,  // opened, but the line settings were refused
};

// Error word bits of SerialTakeErrors: receive queue overflow, hardware overrun, parity, framing.
enum : unsigned { kSerialRxOver = 0x1, kSerialOverrun = 0x2, kSerialParity = 0x4, kSerialFrame = 0x8 };

// Opens the device exclusively in raw mode 38400 8N1; a handle, or a negative result with errno in *error.
int SerialOpen(const char* path, int* error);
// Closes the port; a closed or invalid handle is ignored.
void SerialClose(int port);
// Reads the bytes that are waiting, at most max; the count, 0 when none, -1 when the port is broken.
int SerialRead(int port, unsigned char* bytes, int max);
// Writes all bytes, waiting at most timeoutMs for room; the count, or -1 (the port is then broken).
int SerialWrite(int port, const unsigned char* bytes, int count, int timeoutMs);
// Discards what the device has received and not yet been read.
void SerialFlushInput(int port);
// The error bits seen since the last call; 0 where the driver keeps no counts (pseudo-terminals).
unsigned SerialTakeErrors(int port);
// Waits until input is readable: 1 readable, 0 time-out, -1 broken (returns at once).
int SerialWaitReadable(int port, int timeoutMs);
// True when the port's device has gone away.
bool SerialBroken(int port);
// The name of the group that owns the device file (for telling the user whom it lets in); "" when unknown.
std::string SerialDeviceGroup(const char* path);
// Makes the next SerialOpen fail its line settings with this errno (tests only).
void SerialFailSetupForTest(int error);
