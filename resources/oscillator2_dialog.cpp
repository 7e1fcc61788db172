// "Oscillator2": the Oscillator 2 editor window, laid out as Oscillator 1 with the interval,
// detune and delay of oscillator 2 under its pitch EG intensity (resources/oscillator_layout.h).
#include "resources/oscillator_layout.h"

namespace {
using namespace oscillator_layout;
constexpr auto kOsc2Controls = Join(kTop, kOsc2Rows, Buttons(kIdOsc2Copy, kIdOsc2Paste, kIdOsc2Mute), kBottom);
}  // namespace

const DialogTemplate kOscillator2Dialog = {
    "Oscillator2", "Oscillator 2", 0, 0, 309, 241, kWindowStyle,
    kFont, kPointSize, &kEditorMenu, kOsc2Controls.data(), int(kOsc2Controls.size())};
