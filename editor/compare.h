// editor/compare.h - Compare: the parameter-level differences between two programs.
//
// Two parameter blocks (kParamBytes each) are read row by row through the parameter table, each
// program's effect and placement rows laid out for its own effect types and placement
// (ProgramRowFor). A row whose value differs gives one line, "name: before -> after", with the
// value texts the editor shows: the codec's texts for fields, the choice list's name for lists,
// "on" and "off" for check boxes and buttons. Where the two layouts give a row different
// parameters (another effect type), each side's parameter has a line of its own and the other
// side reads "(not used)". Bytes that differ but that no parameter of the second program shows
// (byte 124, unused bits) end the list as "Parameter byte 124: 0x00 -> 0x3F", so that two blocks
// with no line are the same block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Between the two values of a line: ASCII, so that every terminal and text file shows it.
inline constexpr const char* kCompareArrow = " -> ";
// The value of a parameter that the program's layout does not have.
inline constexpr const char* kNotUsed = "(not used)";
// Row of a difference that is a byte no parameter shows.
inline constexpr int kUnshownByte = -1;

struct ParameterDifference {
  int row = kUnshownByte;  // ProgramTable row, or kUnshownByte
  int byte = 0;            // for kUnshownByte: the parameter byte
  std::string name;        // the parameter's name ("EFF1: " or "EFF: " before effect and placement rows)
  std::string before;      // value in the first program
  std::string after;       // value in the second program
};

// --- Compare

// The differences of b against a, in table row order, then the unshown bytes in byte order.
std::vector<ParameterDifference> ComparePrograms(const std::uint8_t* a, const std::uint8_t* b);
// One difference as a line: "name: before -> after".
std::string DifferenceLine(const ParameterDifference& difference);

// --- Values as the editor shows them

// The name of a row as Compare shows it for that program's layout; "" for a row it does not use.
std::string ParameterLabel(const std::uint8_t* params, int row);
// The text of a row's value in that program; false (text empty) for a row its layout does not use.
bool ParameterValueText(const std::uint8_t* params, int row, std::string* text);
