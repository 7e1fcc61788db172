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

inline constexpr auto kBottom = std::to_array<ControlTemplate>({
    Box("VDF", 4, 70, 301, 87),
    Label(kIdVdfAttackTime, "AT:", 7, 127, 12), Number(kIdVdfAttackTime, 19, 127),
    Label(kIdVdfAttackLevel, "AL:", 39, 127, 12), Number(kIdVdfAttackLevel, 51, 127),
    Label(kIdVdfDecayTime, "DT:", 71, 127, 12), Number(kIdVdfDecayTime, 83, 127),
    Label(kIdVdfBreakPoint, "BP:", 103, 127, 12), Number(kIdVdfBreakPoint, 115, 127),
    Label(kIdVdfSlopeTime, "ST:", 7, 139, 12), Number(kIdVdfSlopeTime, 19, 139),
    Label(kIdVdfSustainLevel, "SL:", 39, 139, 12), Number(kIdVdfSustainLevel, 51, 139),
    Label(kIdVdfReleaseTime, "RT:", 71, 139, 12), Number(kIdVdfReleaseTime, 83, 139),
    Label(kIdVdfReleaseLevel, "RL:", 103, 139, 12), Number(kIdVdfReleaseLevel, 115, 139),
    Label(kIdVdfEgInt, "EG &Int:", 144, 79, 23), Number(kIdVdfEgInt, 167, 79),
    Label(kIdVdfCutoff, "&Cutoff:", 188, 79, 22), Number(kIdVdfCutoff, 210, 79),
    Label(kIdVdfColor, "Co&lor:", 144, 90, 23), Number(kIdVdfColor, 167, 90),

    Box("Key track", 142, 100, 95, 53),
    Label(kIdVdfKtrkKey, "Ke&y:", 144, 110, 15), Number(kIdVdfKtrkKey, 159, 110, kKey),
    ListLabel(kIdVdfKtrkMode, "Mo&de:", 184, 108, 21),
    List(kIdVdfKtrkMode, 205, 108, 31, 4),
    Label(kIdVdfKtrkTime, "> &Time:", 144, 124, 25), Number(kIdVdfKtrkTime, 169, 124),
    Label(kIdVdfKtrkCutoff, "> C&utoff:", 189, 124, 29), Number(kIdVdfKtrkCutoff, 218, 124),
    Label(kIdVdfKtrkAt, "AT:", 144, 137, 12), Number(kIdVdfKtrkAt, 156, 137, kDigit),
    Label(kIdVdfKtrkDt, "DT:", 167, 137, 12), Number(kIdVdfKtrkDt, 179, 137, kDigit),
    Label(kIdVdfKtrkSt, "ST:", 190, 137, 12), Number(kIdVdfKtrkSt, 202, 137, kDigit),
    Label(kIdVdfKtrkRt, "RT:", 213, 137, 12), Number(kIdVdfKtrkRt, 225, 137, kDigit),

    Box("Velocity", 243, 75, 54, 78),
    Label(kIdVdfVelTime, "> &Time:", 246, 85, 30), Number(kIdVdfVelTime, 277, 85),
    Label(kIdVdfVelEgInt, "> E&G Int:", 246, 97, 30), Number(kIdVdfVelEgInt, 277, 97),
    Label(kIdVdfVelColor, "> &Color:", 246, 109, 30), Number(kIdVdfVelColor, 277, 109),
    Label(kIdVdfVelAt, "AT:", 246, 122, 12), Number(kIdVdfVelAt, 258, 122, kDigit),
    Label(kIdVdfVelDt, "DT:", 271, 122, 12), Number(kIdVdfVelDt, 283, 122, kDigit),
    Label(kIdVdfVelSt, "ST:", 246, 134, 12), Number(kIdVdfVelSt, 258, 134, kDigit),
    Label(kIdVdfVelRt, "RT:", 271, 134, 12), Number(kIdVdfVelRt, 283, 134, kDigit),

    Box("VDA", 4, 157, 301, 80),
    Label(kIdVdaAttackTime, "AT:", 7, 208, 12), Number(kIdVdaAttackTime, 19, 208),
    Label(kIdVdaAttackLevel, "AL:", 39, 208, 12), Number(kIdVdaAttackLevel, 51, 208),
    Label(kIdVdaDecayTime, "DT:", 71, 208, 12), Number(kIdVdaDecayTime, 83, 208),
    Label(kIdVdaBreakPoint, "BP:", 103, 208, 12), Number(kIdVdaBreakPoint, 115, 208),
    Label(kIdVdaSlopeTime, "ST:", 7, 220, 12), Number(kIdVdaSlopeTime, 19, 220),
    Label(kIdVdaSustainLevel, "SL:", 39, 220, 12), Number(kIdVdaSustainLevel, 51, 220),
    Label(kIdVdaReleaseTime, "RT:", 71, 220, 12), Number(kIdVdaReleaseTime, 83, 220),

    Box("Key track", 142, 176, 95, 55),
    Label(kIdVdaKtrkKey, "Ke&y:", 144, 187, 15), Number(kIdVdaKtrkKey, 159, 187, kKey),
    ListLabel(kIdVdaKtrkMode, "Mo&de:", 184, 185, 21),
    List(kIdVdaKtrkMode, 205, 185, 31, 4),
    Label(kIdVdaKtrkTime, "> &Time:", 144, 201, 25), Number(kIdVdaKtrkTime, 169, 201),
    Label(kIdVdaKtrkLevel, "> &Level:", 189, 201, 29), Number(kIdVdaKtrkLevel, 218, 201),
    Label(kIdVdaKtrkAt, "AT:", 144, 214, 12), Number(kIdVdaKtrkAt, 156, 214, kDigit),
    Label(kIdVdaKtrkDt, "DT:", 167, 214, 12), Number(kIdVdaKtrkDt, 179, 214, kDigit),
    Label(kIdVdaKtrkSt, "ST:", 190, 214, 12), Number(kIdVdaKtrkSt, 202, 214, kDigit),
    Label(kIdVdaKtrkRt, "RT:", 213, 214, 12), Number(kIdVdaKtrkRt, 225, 214, kDigit),

    Box("Velocity", 243, 164, 54, 67),
    Label(kIdVdaVelTime, "> &Time:", 246, 174, 30), Number(kIdVdaVelTime, 277, 174),
    Label(kIdVdaVelLevel, "> &Level:", 246, 186, 30), Number(kIdVdaVelLevel, 277, 186),
    Label(kIdVdaVelAt, "AT:", 246, 199, 12), Number(kIdVdaVelAt, 258, 199, kDigit),
    Label(kIdVdaVelDt, "DT:", 271, 199, 12), Number(kIdVdaVelDt, 283, 199, kDigit),
    Label(kIdVdaVelSt, "ST:", 246, 211, 12), Number(kIdVdaVelSt, 258, 211, kDigit),
    Label(kIdVdaVelRt, "RT:", 271, 211, 12), Number(kIdVdaVelRt, 283, 211, kDigit),
});

}  // namespace oscillator_layout
