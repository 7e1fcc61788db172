// quavelle-iconpng: writes the program's icon as a PNG file for the desktop's icon theme, from the
// same pixel table the windows use, so the installed icon can never differ from the program's.
//   quavelle-iconpng out.png
#include <cstdint>
#include <cstdio>
#include <string>

#include "resources/resources.h"

namespace {

uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void Be32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  Be32(png, Crc(body));
}

// A zlib stream of stored (uncompressed) blocks: the icon is 4 KB, compression buys nothing.
std::string Zlib(const std::string& raw) {
  std::string z = "\x78\x01";
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    bool last = at + n >= raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF), z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF), z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
    if (last) break;
  }
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  Be32(z, b << 16 | a);
  return z;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quavelle-iconpng out.png\n");
    return 2;
  }
  uint32_t pixels[kIconSize * kIconSize];
  MainIconPixels(pixels);
  std::string raw;
  for (int y = 0; y < kIconSize; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < kIconSize; ++x) {
      uint32_t p = pixels[y * kIconSize + x];
      raw += static_cast<char>(p >> 16 & 0xFF), raw += static_cast<char>(p >> 8 & 0xFF);
      raw += static_cast<char>(p & 0xFF), raw += static_cast<char>(p >> 24 & 0xFF);
    }
  }
  std::string header;
  Be32(header, kIconSize);
  Be32(header, kIconSize);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Zlib(raw));
  Chunk(png, "IEND", "");
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::perror(argv[1]);
  return ok ? 0 : 1;
}
