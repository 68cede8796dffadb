// Turns an 8x16 PSF console font (version 1 or 2, with or without a Unicode table) into a C++
// table of 256 glyphs indexed by Latin-1 code, so that the program opens no font file at run time.
// Reads the uncompressed font on standard input and writes the source file named on the command
// line. Codes the font has no glyph for get the font's replacement glyph, or a blank cell.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphHeight = 16;
constexpr int kGlyphCount = 256;
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

constexpr std::uint8_t kPsf1Magic0 = 0x36, kPsf1Magic1 = 0x04;
constexpr std::uint8_t kPsf1Mode512 = 0x01, kPsf1ModeHasTable = 0x02, kPsf1ModeSeq = 0x04;
constexpr std::uint16_t kPsf1Separator = 0xFFFF, kPsf1StartSequence = 0xFFFE;
constexpr std::uint32_t kPsf2Magic = 0x864AB572;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF, kPsf2StartSequence = 0xFE;

struct Font {
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<std::uint32_t, std::size_t> glyphOfCode;
};

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "make_glyph_table: " << why << "\n";
  std::exit(1);
}

std::uint32_t Le32(const std::vector<std::uint8_t>& data, std::size_t at) {
  return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
         std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24;
}

void ReadGlyphs(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t count,
                std::size_t bytesPerGlyph, Font& font) {
  if (data.size() < offset + count * bytesPerGlyph)
    Fail("the font is cut short");
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    const auto start = data.begin() + static_cast<std::ptrdiff_t>(offset + glyph * bytesPerGlyph);
    font.glyphs.emplace_back(start, start + static_cast<std::ptrdiff_t>(bytesPerGlyph));
  }
}

// Decodes one UTF-8 sequence of a PSF2 Unicode table entry.
std::uint32_t NextUtf8(const std::vector<std::uint8_t>& data, std::size_t& at) {
  const std::uint8_t lead = data[at++];
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  std::uint32_t code = extra == 3   ? lead & 0x07u
                       : extra == 2 ? lead & 0x0Fu
                       : extra == 1 ? lead & 0x1Fu
                                    : lead;
  while (extra-- > 0 && at < data.size())
    code = code << 6 | (data[at++] & 0x3Fu);
  return code;
}

Font ReadPsf1(const std::vector<std::uint8_t>& data) {
  const std::uint8_t mode = data[2];
  const std::size_t height = data[3];
  if (height != kGlyphHeight)
    Fail("the font is not 16 pixels high");
  const std::size_t count = (mode & kPsf1Mode512) ? 512 : 256;
  Font font;
  ReadGlyphs(data, 4, count, height, font);
  if ((mode & (kPsf1ModeHasTable | kPsf1ModeSeq)) == 0) {
    for (std::size_t glyph = 0; glyph < count; ++glyph)
      font.glyphOfCode.emplace(glyph, glyph);
    return font;
  }
  std::size_t at = 4 + count * height;
  for (std::size_t glyph = 0; glyph < count && at + 1 < data.size(); ++glyph) {
    bool inSequence = false;
    for (; at + 1 < data.size(); at += 2) {
      const std::uint16_t code = std::uint16_t(data[at] | data[at + 1] << 8);
      if (code == kPsf1Separator)
        break;
      if (code == kPsf1StartSequence)
        inSequence = true;
      // Combining sequences describe composed characters; only single code points map here.
      if (!inSequence)
        font.glyphOfCode.emplace(code, glyph);
    }
    at += 2;
  }
  return font;
}

Font ReadPsf2(const std::vector<std::uint8_t>& data) {
  if (data.size() < 32)
    Fail("the font header is cut short");
  const std::uint32_t headerSize = Le32(data, 8), flags = Le32(data, 12), count = Le32(data, 16),
                      bytesPerGlyph = Le32(data, 20), height = Le32(data, 24),
                      width = Le32(data, 28);
  if (height != kGlyphHeight || width != 8 || bytesPerGlyph != kGlyphHeight) {
    Fail("the font is not 8x16");
  }
  Font font;
  ReadGlyphs(data, headerSize, count, bytesPerGlyph, font);
  if ((flags & kPsf2HasTable) == 0) {
    for (std::size_t glyph = 0; glyph < count; ++glyph)
      font.glyphOfCode.emplace(glyph, glyph);
    return font;
  }
  std::size_t at = headerSize + std::size_t(count) * bytesPerGlyph;
  for (std::size_t glyph = 0; glyph < count && at < data.size(); ++glyph) {
    bool inSequence = false;
    while (at < data.size() && data[at] != kPsf2Separator) {
      if (data[at] == kPsf2StartSequence) {
        inSequence = true;
        ++at;
        continue;
      }
      const std::uint32_t code = NextUtf8(data, at);
      if (!inSequence)
        font.glyphOfCode.emplace(code, glyph);
    }
    ++at;
  }
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    Fail("usage: make_glyph_table OUTPUT.cpp < font.psf");
  std::cin >> std::noskipws;
  const std::vector<std::uint8_t> data{std::istream_iterator<char>(std::cin), {}};
  if (data.size() < 4)
    Fail("no font on standard input");
  const Font font = data[0] == kPsf1Magic0 && data[1] == kPsf1Magic1 ? ReadPsf1(data)
                    : Le32(data, 0) == kPsf2Magic                    ? ReadPsf2(data)
                                                  : (Fail("not a PSF font"), Font{});

  const auto replacement = font.glyphOfCode.find(kReplacementCharacter);
  std::ofstream out(argv[1]);
  out << "// Made at build time from a console font by make_glyph_table; not to be edited.\n"
         "#include \"volutrix/platform_console/glyph_table.h\"\n\n"
         "namespace volutrix {\n\n"
         "const std::array<Glyph, 256> kGlyphs = {{\n";
  for (std::uint32_t code = 0; code < kGlyphCount; ++code) {
    auto found = font.glyphOfCode.find(code);
    if (found == font.glyphOfCode.end())
      found = replacement;
    out << "    {{";
    for (int row = 0; row < kGlyphHeight; ++row) {
      const int bits = found == font.glyphOfCode.end() ? 0 : font.glyphs[found->second][row];
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", bits);
      out << (row ? ", " : "") << hex;
    }
    out << "}},\n";
  }
  out << "}};\n\n}  // namespace volutrix\n";
  return out ? 0 : 1;
}
