// resources/oscillator_layout.h - the one layout of both oscillator windows (309 x 241 dialog
// units): sound and octave, "Output", "Pitch MG", the pitch EG intensity, the buttons, "VDF" and
// "VDA" with their "Key track" and "Velocity" boxes. The VDF and VDA envelope graphs are drawn by
// the editor at (11, 80, 124 x 44) and (11, 167, 124 x 38); their fields sit below them. Oscillator
// 2 adds its interval, detune and delay under the pitch EG intensity. Only the two oscillator
// template files include this.
#pragma once

#include <array>

#include "resources/editor_layout.h"

namespace oscillator_layout {
using namespace editor_layout;

// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
inline constexpr auto kTop = std::to_array<ControlTemplate>({
    ListLabel(kIdOscOctave, "&Octave:", 6, 2, 26),
    List(kIdOscOctave, 33, 2, 25, 4),
    ListLabel(kIdOscSound, "&Sound:", 62, 2, 24),
    {ControlKind::TextRight, kIdSoundNumber, "", 87, 5, 16, 8, 0},
    List(kIdOscSound, 6, 16, 96, 12),

    Box("Output", 4, 31, 95, 38),
    Label(kIdOscLevel, "&Level:", 7, 40, 20), Number(kIdOscLevel, 27, 40),
    ListLabel(kIdOscPan, "Pa&n:", 47, 38, 16),
    List(kIdOscPan, 63, 38, 33, 12),
    Label(kIdOscSendC, "Send &C:", 7, 55, 27), Number(kIdOscSendC, 34, 55, kDigit),
    Label(kIdOscSendD, "Send &D:", 50, 55, 27), Number(kIdOscSendD, 77, 55, kDigit),

    Box("Pitch MG", 105, 1, 154, 68),
    ListLabel(kIdMgWave, "&Waveform:", 108, 10, 36),
    List(kIdMgWave, 145, 10, 50, 6),
    Check(kIdMgKeySync, "Key s&ync", 202, 12, 46),
    Label(kIdMgFreq, "F&req:", 108, 24, 41), Number(kIdMgFreq, 150, 24),
    Label(kIdMgIntens, "&Intens:", 171, 24, 28), Number(kIdMgIntens, 200, 24),
    Label(kIdMgKtrkFreq, "&Ktrk > Fq:", 108, 35, 41), Number(kIdMgKtrkFreq, 150, 35),
    Label(kIdMgAtInt, "A&T > Int:", 171, 35, 28), Number(kIdMgAtInt, 200, 35),
    Label(kIdMgAtJsFreq, "A&T+JS > Fq:", 108, 46, 41), Number(kIdMgAtJsFreq, 150, 46, kDigit),
    Label(kIdMgJsInt, "&JS > Int:", 171, 46, 28), Number(kIdMgJsInt, 200, 46),
    Label(kIdMgDelay, "&Delay:", 108, 57, 41), Number(kIdMgDelay, 150, 57),
    Label(kIdMgFadeIn, "Fade I&n:", 171, 57, 28), Number(kIdMgFadeIn, 200, 57),

    Label(kIdOscPitchEg, "Pitch &EG:", 260, 2, 31), Number(kIdOscPitchEg, 291, 2),
});

// Oscillator 2's own rows, under the pitch EG intensity.
inline constexpr auto kOsc2Rows = std::to_array<ControlTemplate>({
    Label(kIdOscInterval, "Interval:", 260, 13, 30), Number(kIdOscInterval, 291, 13),
    Label(kIdOscDetune, "Detune:", 260, 24, 30), Number(kIdOscDetune, 291, 24),
    Label(kIdOscDelay, "Delay:", 260, 35, 30), Number(kIdOscDelay, 291, 35),
});

// Copy, Paste (disabled until something was copied) and Mute, by the window's own ids.
constexpr std::array<ControlTemplate, 3> Buttons(int copy, int paste, int mute) {
  return {{
      Button(copy, "Copy", 260, 47, 23),
      Button(paste, "Paste", 285, 47, 23, kInput | kDisabled),
      Button(mute, "Mute", 260, 58, 23),
  }};
}

constexpr const char* kEnvelopeLabels[8] = {"AT:", "AL:", "DT:", "BP:", "ST:", "SL:", "RT:", "RL:"};
constexpr const char* kTimeLabels[4] = {"AT:", "DT:", "ST:", "RT:"};

// An envelope's N fields below its graph, four to a row from y; their ids follow first.
template <int N>
constexpr std::array<ControlTemplate, 2 * N> EnvelopeFields(int first, int y) {
  std::array<ControlTemplate, 2 * N> c{};
  for (int i = 0; i < N; ++i) {
    int x = 7 + 32 * (i % 4), row = y + 12 * (i / 4);
    c[2 * i] = Label(first + i, kEnvelopeLabels[i], x, row, 12);
    c[2 * i + 1] = Number(first + i, x + 12, row);
  }
  return c;
}

// The four three-way fields of the attack, decay, slope and release times, from (x, y), perRow to
// a row; their ids follow first.
constexpr void TimeFields(ControlTemplate* c, int first, int x, int y, int perRow, int step) {
  for (int i = 0; i < 4; ++i) {
    int cx = x + step * (i % perRow), row = y + 12 * (i / perRow);
    c[2 * i] = Label(first + i, kTimeLabels[i], cx, row, 12);
    c[2 * i + 1] = Number(first + i, cx + 12, row, kDigit);
  }
}

// A "Key track" box at y: the key and its mode, the time and the amount (the VDF's cutoff or the
// VDA's level), the four times. The ids follow first in that order: time, amount, key, mode, times.
constexpr std::array<ControlTemplate, 17> KeyTrackBox(int first, const char* amount, int y, int height) {
  std::array<ControlTemplate, 17> c = {{
      Box("Key track", 142, y, 95, height),
      Label(first + 2, "Ke&y:", 144, y + 10, 15), Number(first + 2, 159, y + 10, kKey),
      ListLabel(first + 3, "Mo&de:", 184, y + 8, 21),
      List(first + 3, 205, y + 8, 31, 4),
      Label(first, "> &Time:", 144, y + 24, 25), Number(first, 169, y + 24),
      Label(first + 1, amount, 189, y + 24, 29), Number(first + 1, 218, y + 24),
  }};
  TimeFields(&c[9], first + 4, 144, y + 37, 4, 23);
  return c;
}

// A "Velocity" box at y: N fields with these labels, then the four times two to a row; the ids
// follow first.
template <int N>
constexpr std::array<ControlTemplate, 1 + 2 * N + 8> VelocityBox(int first, const char* const (&labels)[N], int y,
                                                                  int height) {
  std::array<ControlTemplate, 1 + 2 * N + 8> c{};
  c[0] = Box("Velocity", 243, y, 54, height);
  for (int i = 0; i < N; ++i) {
    c[1 + 2 * i] = Label(first + i, labels[i], 246, y + 10 + 12 * i, 30);
    c[2 + 2 * i] = Number(first + i, 277, y + 10 + 12 * i);
  }
  TimeFields(&c[1 + 2 * N], first + N, 246, y + 11 + 12 * N, 2, 25);
  return c;
}

constexpr const char* kVdfVelocity[3] = {"> &Time:", "> E&G Int:", "> &Color:"};
constexpr const char* kVdaVelocity[2] = {"> &Time:", "> &Level:"};

inline constexpr auto kVdfTop = std::to_array<ControlTemplate>({
    Box("VDF", 4, 70, 301, 87),
});
inline constexpr auto kVdfFields = std::to_array<ControlTemplate>({
    Label(kIdVdfEgInt, "EG &Int:", 144, 79, 23), Number(kIdVdfEgInt, 167, 79),
    Label(kIdVdfCutoff, "&Cutoff:", 188, 79, 22), Number(kIdVdfCutoff, 210, 79),
    Label(kIdVdfColor, "Co&lor:", 144, 90, 23), Number(kIdVdfColor, 167, 90),
});
inline constexpr auto kVdaTop = std::to_array<ControlTemplate>({
    Box("VDA", 4, 157, 301, 80),
});

inline constexpr auto kBottom =
    Join(kVdfTop, EnvelopeFields<8>(kIdVdfAttackTime, 127), kVdfFields,
         KeyTrackBox(kIdVdfKtrkTime, "> C&utoff:", 100, 53), VelocityBox(kIdVdfVelTime, kVdfVelocity, 75, 78),
         kVdaTop, EnvelopeFields<7>(kIdVdaAttackTime, 208), KeyTrackBox(kIdVdaKtrkTime, "> &Level:", 176, 55),
         VelocityBox(kIdVdaVelTime, kVdaVelocity, 164, 67));

}  // namespace oscillator_layout
