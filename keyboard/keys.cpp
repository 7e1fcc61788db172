// The keyboard's layout, press and drag arithmetic (see keys.h).
#include "keyboard/keys.h"

#include <algorithm>

namespace {
constexpr int kMaxPressure = 127;
constexpr int kBendCentre = 8192;
constexpr int kNoteOn = 0x90, kNoteOff = 0x80, kChannelPressure = 0xD0, kControlChange = 0xB0, kPitchBend = 0xE0;
constexpr int kModulationWheel = 1;

// Travel beyond the dead zone, keeping its sign; 0 inside it.
long long BeyondDeadZone(long long travel) {
  if (travel >= kDeadZone) return travel - kDeadZone;
  if (travel <= -kDeadZone) return travel + kDeadZone;
  return 0;
}
}  // namespace

KeyArea KeyAreaFor(const Rect& client) {
  return {client.left + kKeyMargin, client.right - kKeyMargin, client.top + kKeyMargin, client.bottom - kKeyMargin};
}

bool IsBlackKey(int note) {
  int s = ((note % 12) + 12) % 12;
  return (((s > 4) ? 1 : 0) ^ s) & 1;
}

int KeyRightEdge(const KeyArea& area, int note) {
  int width = area.right + 1 - area.left;
  return area.left + width * (note - (kLowestNote - 1)) / kKeyCount;
}

bool PressToNote(const KeyArea& area, int x, int y, int& note, int& velocity) {
  if (x < area.left || x > area.right || y < area.top || y > area.bottom) return false;
  note = (x - area.left) * kKeyCount / (area.right + 1 - area.left) + kLowestNote;
  // A key area one pixel high has its top and bottom on one row: a press there is at the top.
  velocity = area.top == area.bottom ? kMaxPressure
                                     : (y - area.bottom) * (kMaxPressure - 1) / (area.top - area.bottom) + 1;
  return true;
}

KeyboardControllers TravelToControllers(int dx, int dy) {
  KeyboardControllers c{0, 0, 0};
  // 64 bits: a long drag must clamp, never wrap round to the other end.
  if (dy > 0)
    c.aftertouch = static_cast<int>(std::clamp<long long>(static_cast<long long>(dy) - kDeadZone, 0, kMaxPressure));
  else
    c.modulation = static_cast<int>(std::clamp<long long>(-static_cast<long long>(dy) - kDeadZone, 0, kMaxPressure));
  c.bend = static_cast<int>(std::clamp<long long>(BeyondDeadZone(dx) * kBendPerPixel, -kBendCentre, kBendCentre - 1));
  return c;
}

int NoteOnBytes(int note, int velocity, std::uint8_t out[3]) {
  out[0] = kNoteOn, out[1] = static_cast<std::uint8_t>(note & 0x7F), out[2] = static_cast<std::uint8_t>(velocity & 0x7F);
  return 3;
}

int NoteOffBytes(int note, std::uint8_t out[3]) {
  out[0] = kNoteOff, out[1] = static_cast<std::uint8_t>(note & 0x7F), out[2] = 0;
  return 3;
}

int ControllerBytes(const KeyboardControllers& c, std::uint8_t out[8]) {
  int v = c.bend + kBendCentre;
  const std::uint8_t bytes[8] = {kChannelPressure, static_cast<std::uint8_t>(c.aftertouch & 0x7F),
                                 kControlChange,   kModulationWheel,
                                 static_cast<std::uint8_t>(c.modulation & 0x7F), kPitchBend,
                                 static_cast<std::uint8_t>(v & 0x7F), static_cast<std::uint8_t>((v >> 7) & 0x7F)};
  std::copy(std::begin(bytes), std::end(bytes), out);
  return 8;
}
