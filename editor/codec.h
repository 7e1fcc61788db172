// editor/codec.h - the parameter value codec: between the bits of a program's parameter block and
// the values a musician sees, types and hears.
//
// Every value the editor, the fader and the envelope graphs handle is an editor value, a 16-bit
// signed number: a list position, a check state 0/1, a three-way -1/0/+1 or a number in the row's
// range. One ProgramTable row says how its bits become that value, how the value is stored back,
// what is sent to the synthesizer for it and how it is shown. The pure functions take the row's
// definition and the block as arguments; the stateful ones work on the block the editor was handed
// (SetEditorParams) with the ProgramTable's rows. What needs the synthesizer or a window comes in
// through EditorHooks, so the codec sits below the link and the windows.
//
//   SetParameterValue(row, v, send)  stores, marks the patch changed, sends, redraws its graph
//   ShowParameterValue(row)          puts the stored value into the row's control
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/program_table.h"

// Results; 0 or more is success.
enum : int {
  kCodecUnknownType = -1,  // the row's type names no kind the codec knows (a table fault)
  kCodecNotStored = -2,    // nothing stored: a blank row, no drum kit chosen, no such sent value
  kCodecNoRow = -3,        // a row outside the table
};

// --- Editor state the codec reads and writes

// Oscillator 1's sound list shows the drum kits (the mode is Drums); kept by the windows.
extern bool DrumKitsShown;
// Set while ShowParameterValue updates a control, so the windows ignore the notifications it causes.
extern bool Refreshing;

// Makes the codec work on this parameter block (kParamBytes bytes); nullptr: CurrentPatch.params.
void SetEditorParams(std::uint8_t* params);
// The parameter block the codec works on.
std::uint8_t* EditorParams();

// --- What the windows and the synthesizer link do for the codec

// How a control shows a value.
enum class ControlShow : unsigned char { Check, Text, List };

// One row's value as its control shows it.
struct ControlView {
  int window = -1;       // window kind (kGlobalWindow ... kEffectsWindow)
  int controlId = 0;
  ControlShow how = ControlShow::Text;
  int value = 0;         // check state, or list position (-1: nothing chosen)
  std::string text;      // what an edit field shows
  int numberId = 0;      // sound lists: the static beside the list that shows the number, else 0
  std::string numberText;
};

// One row's control and label as the effect layouts arrange them.
struct ControlLayout {
  int window = -1;
  int controlId = 0;
  int labelId = 0;
  bool enabled = true;     // control and label
  bool clearText = false;  // empty the control's own text (a blank field or button)
  bool uncheck = false;    // uncheck the control
  const char* label = "";  // the label's text
};

// Empty hooks do nothing (the sends then report 0).
struct EditorHooks {
  std::function<int(int paramNo, int value)> sendParameter;    // one parameter change; its result
  std::function<int(const std::uint8_t* params)> sendProgram;  // the block to the edit buffer
  std::function<void(const ControlView&)> showControl;         // a value into its control
  std::function<void(const ControlLayout&)> layoutControl;     // a control and its label arranged
  std::function<void(int graph)> redrawEnvelope;               // envelope graph 0 to 4 redrawn
  std::function<void(int row, bool sent)> stored;              // SetParameterValue stored a row (sent: and sent it)
  std::function<void()> programSent;                           // SendEditedProgram is sending the block
};

// Installs the hooks (the shell wires the link's sends and the windows' controls).
void SetEditorHooks(EditorHooks hooks);
// The hooks in use.
const EditorHooks& ActiveEditorHooks();

// --- Pure codec: one row definition over a given block

// What storing a value writes: value's low byte at offset, its high byte after it when wide.
struct NewParameterValue {
  std::uint16_t value = 0;
  bool wide = false;
  int offset = 0;
};

// Reads the editor value of def (sitting at row) from params; 0, or kCodecUnknownType (value 0).
// drumKits: the kits are shown (it matters for row 27 only).
int DecodeParameter(const ParamDef& def, int row, const std::uint8_t* params, bool drumKits,
                    int* value);
// What storing value would write; 0, kCodecUnknownType (writes 0) or kCodecNotStored (nothing).
int EncodeParameter(const ParamDef& def, int row, const std::uint8_t* params, int value,
                    bool drumKits, NewParameterValue* out);
// Stores value into params; 0, or kCodecNotStored / kCodecUnknownType as EncodeParameter says.
int StoreParameter(const ParamDef& def, int row, std::uint8_t* params, int value, bool drumKits);
// The value sent for an editor value, read from params after the store; false when nothing is sent.
bool SentParameterValue(const ParamDef& def, int row, int value, const std::uint8_t* params,
                        bool drumKits, int* sent);
// The receiving side: stores a sent value as the editor stored the value it came from; 0, or
// kCodecNotStored when no editor value gives it.
int StoreSentValue(const ParamDef& def, int row, std::uint8_t* params, int sent, bool drumKits);
// The text an edit field shows for value; false for rows shown by buttons or lists.
bool FormatParameterValue(const ParamDef& def, int value, std::string* text);
// The range of a row that takes typed or dragged values; false for click-only rows.
bool ParameterRange(const ParamDef& def, int* minimum, int* maximum);
// Typed text as a value the row stores: parsed by its kind and inside its range; false otherwise.
bool ParseParameterText(const ParamDef& def, std::string_view text, int* value);

// --- The editor's codec, on the ProgramTable and the editor's block

// The editor value of a row; 0 after a table-fault box.
int GetParameterValue(int row);
// The stored value (16 bits) a value gives, whether it is two bytes wide and where it goes.
int GetNewParameterValue(int row, int value, bool* wide, int* offset);
// Stores, sets CurrentPatch.changed, sends when asked and redraws the row's envelope graph; 0 or
// negative (nothing stored).
int SetParameterValue(int row, int value, bool send);
// Sends one parameter change for the row's value; the link's result, or 0 when nothing is sent.
int SendParameterValue(int row, int value);
// Sends the whole block to the synthesizer's edit buffer; the link's result.
int SendEditedProgram();
// Shows the row's stored value in its control; false when the row has none.
bool ShowParameterValue(int row);
// What ShowParameterValue hands the window for a row; false when the row shows nothing.
bool ViewParameterValue(int row, ControlView* view);
// The minimum and maximum of a number row's format byte.
void GetParameterRange(int format, int* minimum, int* maximum);
// The range of a row (three-way, numbers, ranged special kinds); false for click-only rows.
bool GetRowRange(int row, int* minimum, int* maximum);
// The window kind and control id of a row; false for a row outside the table.
bool FindParameterControl(int row, int* window, int* controlId);
// The envelope graph (0-4) that shows a row, or -1.
int EnvelopeGraphOfRow(int row);

// --- Text

// Longest text the parsers read; the rest is ignored.
constexpr int kParseTextMax = 19;
// A typed number: optional "+", optional "-", digits; error set (value 0) when there are none.
int ParseNumberText(std::string_view text, bool* error);
// A typed pan: "OFF" 0, "R" 1, "R n" 51 - n/2, "CNT" 51, "L n" n/2 + 51, "L" 101; -1 otherwise.
int ParsePanText(std::string_view text);
// A typed key: a number 0-127 or a note name such as "C#4"; negative when it is neither.
int ParseKeyText(std::string_view text);
// Removes every space and tab.
void StripBlanks(std::string& text);
// The note name of a key 0-127 ("C -1" to "G 9").
std::string KeyName(int key);
// The text of a pan value 0-101 ("OFF", "R", "R 98" ... "CNT" ... "L 98", "L").
std::string PanText(int pan);
