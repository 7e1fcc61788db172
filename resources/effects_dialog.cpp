// "Effects_edit": the Effects editor window (337 x 142 dialog units): the two effects, each with its
// type, modulation source and amount, switch, nine parameter fields and the two wave buttons, then
// the placement with its four routing fields and the window's Copy and Paste buttons. The parameter
// fields' labels and the routing labels are the editor's to rewrite as the types and placement say.
#include <array>

#include "resources/editor_layout.h"

namespace {
using namespace editor_layout;

constexpr int kSlots = 9;  // parameter fields of one effect, three to a row
constexpr int kSlotColumns[3] = {8, 98, 188};
constexpr const char* kSlotLabels[kSlots] = {"Level-&L:", "Level-&R:", "Parameter:", "Parameter:", "Parameter:",
                                             "Parameter:", "Parameter:", "Parameter:", "Parameter:"};

// The group box of one effect at y, given its type list's id (its other controls follow in row
// order) and its switch. The first label is kGroup, ending the wave buttons' group before it.
// Columns: kind, id (-1 = no id), text, x, y, width, height, style.
constexpr std::array<ControlTemplate, 29> EffectBox(const char* title, int type, int on, int y) {
  int slot = type + (kIdEff1Slot0 - kIdEff1Type);
  int sine = type + (kIdEff1Sine - kIdEff1Type);
  std::array<ControlTemplate, 29> c = {{
      Box(title, 5, y, 327, 60),
      {ControlKind::TextLeft, LabelOf(type), "&Type:", 8, y + 12, 19, 8, kGroup},
      List(type, 27, y + 9, 76, 12),
      ListLabel(type + 1, "Mod &source:", 107, y + 9, 41),
      List(type + 1, 148, y + 9, 53, 7),
      Label(type + 2, "&Amount:", 205, y + 10, 28), Number(type + 2, 233, y + 10),
      Check(on, "ON", 256, y + 10, 25),
  }};
  for (int s = 0; s < kSlots; ++s) {
    int x = kSlotColumns[s % 3], row = y + 23 + 12 * (s / 3);
    c[8 + 2 * s] = Label(slot + s, kSlotLabels[s], x, row, 45);
    c[9 + 2 * s] = Number(slot + s, x + 45, row);
  }
  c[26] = Box("", 282, y + 21, 47, 35);
  c[27] = Radio(sine, "Sine", 285, y + 28, 41, kGroup | kTabStop);
  c[28] = Radio(sine + 1, "Triangle", 285, y + 41, 41);
  return c;
}

constexpr auto kPlacementRow = std::to_array<ControlTemplate>({
    {ControlKind::TextLeft, LabelOf(kIdPlacement), "&Placement:", 7, 130, 38, 8, kGroup},
    List(kIdPlacement, 45, 127, 47, 4),
    Label(kIdRouting0, "Pan &3:", 96, 128, 22), Number(kIdRouting0, 118, 128, kPan),
    Label(kIdRouting1, "Pan &4:", 140, 128, 22), Number(kIdRouting1, 162, 128, kPan),
    Label(kIdRouting2, "Pan &3:", 184, 128, 22), Number(kIdRouting2, 206, 128, kPan),
    Label(kIdRouting3, "Pan &4:", 228, 128, 22), Number(kIdRouting3, 250, 128, kPan),
    Button(kIdEffectsCopy, "Copy", 276, 128, 25),
    Button(kIdEffectsPaste, "Paste", 305, 128, 25, kInput | kDisabled),
});

constexpr auto kEffectsControls = Join(EffectBox("Effect 1", kIdEff1Type, kIdEff1On, 1),
                                       EffectBox("Effect 2", kIdEff2Type, kIdEff2On, 62), kPlacementRow);
}  // namespace

const DialogTemplate kEffectsEditDialog = {
    "Effects_edit", "Effects", 0, 0, 337, 142, kWindowStyle,
    kFont, kPointSize, &kEditorMenu, kEffectsControls.data(), int(kEffectsControls.size())};
