// The program's 8-bit text (Windows-1252) beside Unicode, and file names shown as that text.
#include "platform/ui_core.h"

namespace {

// Windows-1252 in 0x80..0x9F; the rest of the 8-bit range is Latin-1. The five bytes that
// Windows-1252 leaves unassigned stand for the control characters of the same number.
constexpr char16_t kCp1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Length of the UTF-8 sequence at s[i] and its code point; 0 when the bytes there are no valid
// sequence (stray continuation, cut short, overlong, a surrogate or beyond U+10FFFF).
size_t DecodeUtf8(const std::string& s, size_t i, char32_t& u) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  u = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; k < len; ++k) {
    unsigned char n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) return 0;
    u = (u << 6) | (n & 0x3F);
  }
  static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < kSmallest[len] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

char16_t UiCharOf(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kCp1252[c - 0x80] : char16_t(c); }

char UiByteOf(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return static_cast<char>(u);
  for (int i = 0; i < 32; ++i)
    if (kCp1252[i] == u) return static_cast<char>(0x80 + i);
  return '?';
}

std::string UiTextFromUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    char32_t u = 0;
    size_t len = DecodeUtf8(bytes, i, u);
    out.push_back(len ? UiByteOf(u) : '?');
    i += len ? len : 1;
  }
  return out;
}

std::string PathToDisplayText(const std::string& path) {
  return g_uiBackend.pathText ? g_uiBackend.pathText(path) : UiTextFromUtf8(path);
}
