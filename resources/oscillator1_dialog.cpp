// "Oscillator1": the Oscillator 1 editor window (309 x 241 dialog units, resources/oscillator_layout.h).
#include "resources/oscillator_layout.h"

namespace {
using namespace oscillator_layout;
constexpr auto kOsc1Controls = Join(kTop, Buttons(kIdOsc1Copy, kIdOsc1Paste, kIdOsc1Mute), kBottom);
}  // namespace

const DialogTemplate kOscillator1Dialog = {
    "Oscillator1", "Oscillator 1", 0, 0, 309, 241, kWindowStyle,
    kFont, kPointSize, &kEditorMenu, kOsc1Controls.data(), int(kOsc1Controls.size())};
