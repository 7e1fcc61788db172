// "Global_edit": the Global editor window (274 x 155 dialog units): the mode, the cutoff MG, the
// after touch, the pitch EG with its graph (drawn by the editor at 9, 74, 89 x 38), pitch bend,
// hold and monophonic, and the window's Copy, Paste and "Exit editor" buttons.
#include <iterator>

#include "resources/editor_layout.h"

namespace {
using namespace editor_layout;

// Columns: kind, id (-1 = no id), text, x, y, width, height, style. Template order is tab order.
constexpr ControlTemplate kGlobalControls[] = {
    Box("&Mode", 5, 3, 63, 50),
    Radio(kIdSingle, "Si&ngle", 11, 14, 40, kGroup | kTabStop),
    Radio(kIdDouble, "Do&uble", 11, 26, 40),
    Radio(kIdDrums, "D&rums", 11, 38, 40),

    Box("&Cutoff MG", 72, 3, 128, 57),
    ListLabel(kIdVdfMgWave, "&Waveform:", 76, 11, 36),
    {ControlKind::ComboDropDownList, kIdVdfMgWave, "", 113, 11, 52, kListHeight + 60, kGroup | kInput | kVScroll},
    Check(kIdVdfMgOsc1, "OSC &1", 76, 28, 37),
    Check(kIdVdfMgOsc2, "OSC &2", 115, 28, 37),
    Check(kIdVdfMgKeySync, "&Key sync", 153, 28, 44),
    Label(kIdVdfMgFreq, "&Freq:", 76, 43, 18), Number(kIdVdfMgFreq, 94, 43),
    Label(kIdVdfMgDelay, "D&elay:", 114, 43, 21), Number(kIdVdfMgDelay, 135, 43),
    Label(kIdVdfMgIntens, "&Intens:", 155, 43, 22), Number(kIdVdfMgIntens, 177, 43),

    Box("&After touch", 206, 3, 63, 69),
    Label(kIdAtPitch, "> Pi&tch:", 209, 14, 41), Number(kIdAtPitch, 250, 14),
    Label(kIdAtCutoff, "> C&utoff:", 209, 27, 41), Number(kIdAtCutoff, 250, 27),
    Label(kIdAtVdfMg, "> VD&F MG:", 209, 40, 41), Number(kIdAtVdfMg, 250, 40),
    Label(kIdAtVdaLevel, "> VDA &level:", 209, 53, 41), Number(kIdAtVdaLevel, 250, 53),

    Box("&Pitch EG", 5, 61, 195, 56),
    Label(kIdPegStartLevel, "SL:", 102, 71, 12), Number(kIdPegStartLevel, 114, 71),
    Label(kIdPegAttackTime, "AT:", 134, 71, 12), Number(kIdPegAttackTime, 146, 71),
    Label(kIdPegAttackLevel, "AL:", 166, 71, 12), Number(kIdPegAttackLevel, 178, 71),
    Label(kIdPegDecayTime, "DT:", 102, 82, 12), Number(kIdPegDecayTime, 114, 82),
    Label(kIdPegReleaseTime, "RT:", 134, 82, 12), Number(kIdPegReleaseTime, 146, 82),
    Label(kIdPegReleaseLevel, "RL:", 166, 82, 12), Number(kIdPegReleaseLevel, 178, 82),
    Label(kIdPegVelTime, "Vel > &time:", 102, 93, 36), Number(kIdPegVelTime, 146, 93),
    Label(kIdPegVelInt, "Vel > i&nt:", 102, 104, 36), Number(kIdPegVelInt, 146, 104),

    Box("P&itch bend", 206, 74, 63, 43),
    Label(kIdBendRange, "&Bend range:", 209, 85, 41), Number(kIdBendRange, 250, 85),
    Label(kIdBendVdfSweep, "&VDF Sweep:", 209, 99, 42), Number(kIdBendVdfSweep, 251, 99),

    Label(kIdStickVdfMg, "Joystick &down > VDF MG:", 7, 124, 86), Number(kIdStickVdfMg, 94, 124),
    Check(kIdHold, "&Hold", 122, 124, 30),
    Check(kIdMonophonic, "M&onophonic", 156, 124, 56),

    Button(kIdGlobalCopy, "Copy", 140, 140, 36),
    Button(kIdGlobalPaste, "Paste", 180, 140, 36, kInput | kDisabled),
    Button(kIdExitEditor, "E&xit editor", 224, 140, 45),
};
}  // namespace

const DialogTemplate kGlobalEditDialog = {
    "Global_edit", "Global", 0, 0, 274, 155, kWindowStyle,
    kFont, kPointSize, &kEditorMenu, kGlobalControls, int(std::size(kGlobalControls))};
