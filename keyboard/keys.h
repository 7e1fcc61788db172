// keyboard/keys.h - the on-screen keyboard's arithmetic, apart from any window: where the 88 keys
// lie in a client area, which note and velocity a press plays, which controllers a drag sends,
// and the bytes of each message on MIDI channel 1.
//
// The keys fill the client area but for a margin, all of one width and the full height; a press
// higher on a key plays louder. While the button is held, travel from the press turns into the
// modulation wheel (up), channel aftertouch (down) and pitch bend (sideways), each after a dead
// zone. Positions are pixels: client pixels for the layout and presses, screen pixels for travel.
#pragma once

#include <cstdint>

#include "platform/ui.h"

inline constexpr int kLowestNote = 21;   // A0, the leftmost key
inline constexpr int kHighestNote = 108; // C8, the rightmost key
inline constexpr int kKeyCount = kHighestNote - kLowestNote + 1;
inline constexpr int kKeyMargin = 6;     // pixels between the client area's edge and the keys
inline constexpr int kDeadZone = 10;     // pixels of travel in each direction that change nothing
inline constexpr int kBendPerPixel = 80; // bend steps per pixel beyond the dead zone
static_assert(kKeyCount == 88);

// The keys' rectangle in client pixels, every edge included (a press on it plays).
struct KeyArea {
  int left, right, top, bottom;
};

// The performance controllers of one moment of a drag.
struct KeyboardControllers {
  int aftertouch;  // channel pressure, 0 to 127
  int modulation;  // control change 1, 0 to 127
  int bend;        // -8192 to 8191, 0 = centre
};

// --- Layout
// The key area of a client rectangle: the margin left off each side (empty for a tiny window).
KeyArea KeyAreaFor(const Rect& client);
// True for the black keys (C#, D#, F#, G#, A#).
bool IsBlackKey(int note);
// The x of a key's right edge, which is the next key's left edge; the first key starts at left - 1.
int KeyRightEdge(const KeyArea& area, int note);

// --- A press
// The note and velocity of a press at client point (x, y): notes 21 at the left edge to 108 at
// the right, velocity 1 at the bottom to 127 at the top (127 on a key area one pixel high).
// False, with note and velocity untouched, for a press off the keys.
bool PressToNote(const KeyArea& area, int x, int y, int& note, int& velocity);

// --- A drag
// The controllers for travel (dx right, dy down) from the press, in screen pixels: up gives
// modulation, down aftertouch, each 1 just past the dead zone and 127 at 137 pixels; sideways
// gives the bend, full at 113 pixels either way.
KeyboardControllers TravelToControllers(int dx, int dy);

// --- Messages on channel 1; each returns its byte count
int NoteOnBytes(int note, int velocity, std::uint8_t out[3]);  // 0x90, note, velocity
int NoteOffBytes(int note, std::uint8_t out[3]);               // 0x80, note, 0
// 0xD0 aftertouch; 0xB0 1 modulation; 0xE0 and the bend + 8192 in two 7-bit halves, low first.
int ControllerBytes(const KeyboardControllers& c, std::uint8_t out[8]);
