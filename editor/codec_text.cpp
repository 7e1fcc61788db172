// editor/codec_text.cpp - typed text as parameter values: numbers, pans, keys (see codec.h).
#include <string>

#include "editor/codec.h"

namespace {

constexpr int kSaturated = 32767;  // typed numbers stop growing here, beyond every range

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits from text[at], saturating, so a huge number cannot wrap into range.
int ReadDecimal(const std::string& text, std::size_t at) {
  // The cap is applied after each digit, so v never passes 32767 * 10 + 9 = 327679 before it is
  // cut back; an int holds that however many digits follow.
  int v = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    v = v * 10 + (text[at] - '0');
    if (v > kSaturated) v = kSaturated;
  }
  return v;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// What every parser reads: at most kParseTextMax characters, blanks removed.
std::string ParserText(std::string_view text) {
  // The cut comes before the blanks are removed, so leading spaces and tabs use up part of the 19
  // characters.
  std::string t(text.substr(0, kParseTextMax));
  StripBlanks(t);
  return t;
}

}  // namespace

// Pans and keys have parsers that check their own limits; other numbers are checked against the
// row's range here. On false, *value is left as it was.
bool ParseParameterText(const ParamDef& def, std::string_view text, int* value) {
  int v;
  if (def.type == PT_PAN || def.type == PT_KEY) {
    v = def.type == PT_PAN ? ParsePanText(text) : ParseKeyText(text);
    if (v < 0) return false;  // negative: not a pan or key
  } else if (ParamKind(def.type) == PT_TRISTATE) {
    // Only the first character of the raw text decides, and blanks are not removed here: "+1"
    // gives 1, "-" gives -1, " +" is refused.
    char c = text.empty() ? '\0' : text[0];
    if (c != '-' && c != '0' && c != '+') return false;
    *value = c == '-' ? -1 : c == '+' ? 1 : 0;
    return true;
  } else {
    int minimum, maximum;
    bool error = false;
    if (!ParameterRange(def, &minimum, &maximum)) return false;
    v = ParseNumberText(text, &error);
    if (error || v < minimum || v > maximum) return false;
  }
  *value = v;
  return true;
}

void StripBlanks(std::string& text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
}

int ParseNumberText(std::string_view text, bool* error) {
  std::string t = ParserText(text);
  std::size_t at = 0;
  if (at < t.size() && t[at] == '+') ++at;
  // A minus counts only with a digit right after it, so "-" alone is an error while "+-5" reads as
  // -5.
  bool negative = at + 1 < t.size() && t[at] == '-' && IsDigit(t[at + 1]);
  if (!negative && !(at < t.size() && IsDigit(t[at]))) {
    *error = true;
    return 0;
  }
  *error = false;
  int v = ReadDecimal(t, negative ? at + 1 : at);
  return negative ? -v : v;
}

int ParsePanText(std::string_view text) {
  std::string t = ParserText(text);
  for (char& c : t) c = Upper(c);
  if (t.empty()) return -1;
  // rest is a view into t, so t must not change while rest is in use.
  std::string_view rest = std::string_view(t).substr(1);
  switch (t[0]) {
    case 'O': return rest == "" || rest == "F" || rest == "FF" ? 0 : -1;
    case 'C': return rest == "" || rest == "N" || rest == "NT" ? 51 : -1;
    case 'L':
    case 'R': {
      bool left = t[0] == 'L';
      if (rest.empty()) return left ? 101 : 1;
      if (!IsDigit(rest[0])) return -1;
      int n = ReadDecimal(t, 1);
      if (n > 100) return -1;
      // Halving drops the odd step: "R 98" and "R 99" both give 51 - 49 = 2. "L 0" and "R 0" give
      // the centre 51, and "R 100" gives 1, the same as a bare "R".
      return left ? n / 2 + 51 : 51 - n / 2;
    }
    default: return -1;
  }
}

int ParseKeyText(std::string_view text) {
  std::string t = ParserText(text);
  if (t.empty()) return -1;
  if (IsDigit(t[0])) {
    int n = ReadDecimal(t, 0);
    return n > 127 ? -1 : n;
  }
  char letter = Upper(t[0]);
  if (letter < 'A' || letter > 'G') return -1;  // H is no note
  int k = letter - 'A';  // A to G: 0 to 6
  // Rotates the letters so that C comes first, two semitones apart; from F on, one is taken off
  // because E and F are only a semitone apart. C: (2 + 5) % 7 = 0; F: 3 * 2 - 1 = 5; B: 6 * 2 - 1
  // = 11.
  int semitone = ((k + 5) % 7) * 2;
  if (semitone > 4) --semitone;
  std::size_t at = 1;
  if (at < t.size() && t[at] == '#') {
    ++semitone;
    ++at;
  }
  int octave;
  if (at + 1 < t.size() && t[at] == '-' && t[at + 1] == '1') octave = -1;
  else if (at < t.size() && IsDigit(t[at])) octave = t[at] - '0';
  else return -1;
  // Octave -1 starts at key 0, so "C4" is 0 + 12 * 5 = 60. "G9" is 127; "G#9" would be 128 and is
  // held at 127.
  int key = semitone + 12 * (octave + 1);
  return key > 127 ? 127 : key;
}

std::string KeyName(int key) {
  static constexpr const char* kNotes[12] = {"C", "C#", "D", "D#", "E", "F",
                                             "F#", "G", "G#", "A", "A#", "B"};
  // Keys 0 to 127 give octaves -1 to 9 (127 / 12 - 1 = 9), so a single digit is enough for those
  // not negative.
  int octave = key / 12 - 1;
  return std::string(kNotes[key % 12]) + " " + (octave < 0 ? "-1" : std::string(1, char('0' + octave)));
}

std::string PanText(int pan) {
  if (pan == 0) return "OFF";
  if (pan == 1) return "R";
  if (pan == 51) return "CNT";
  if (pan == 101) return "L";
  // Doubling undoes the halving in ParsePanText: pan 2 shows "R 98", which reads back as 2.
  if (pan < 51) return "R " + std::to_string((51 - pan) * 2);
  return "L " + std::to_string((pan - 51) * 2);
}
