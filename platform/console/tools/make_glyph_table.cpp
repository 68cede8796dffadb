// SPDX-License-Identifier: MIT
// Turns an 8x16 PSF1 console font (with or without a Unicode table) into a C++
// table of 256 glyphs indexed by Latin-1 code, so that the program opens no font file at run time.
// Reads the uncompressed font on standard input and writes the source file named on the command
// line. Codes the font has no glyph for get the font's replacement glyph, or a blank cell.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
constexpr std::size_t kPsf1HeaderSize = 4;  // the magic, the mode and the glyph height
constexpr std::uint8_t kPsf1Mode512 = 0x01, kPsf1ModeHasTable = 0x02, kPsf1ModeSeq = 0x04;
constexpr std::uint16_t kPsf1Separator = 0xFFFF, kPsf1StartSequence = 0xFFFE;

struct Font {
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<std::uint32_t, std::size_t> glyphOfCode;
};

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "make_glyph_table: " << why << "\n";
  std::exit(1);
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

Font ReadPsf1(const std::vector<std::uint8_t>& data) {
  if (data.size() < kPsf1HeaderSize)
    Fail("no font on standard input");
  if (data[0] != kPsf1Magic0 || data[1] != kPsf1Magic1)
    Fail("not a PSF1 console font");
  const std::uint8_t mode = data[2];
  const std::size_t height = data[3];
  if (height != kGlyphHeight)
    Fail("the font is not 16 pixels high");
  const std::size_t count = (mode & kPsf1Mode512) ? 512 : 256;
  Font font;
  ReadGlyphs(data, kPsf1HeaderSize, count, height, font);
  if ((mode & (kPsf1ModeHasTable | kPsf1ModeSeq)) == 0) {
    for (std::size_t glyph = 0; glyph < count; ++glyph)
      font.glyphOfCode.emplace(glyph, glyph);
    return font;
  }
  std::size_t at = kPsf1HeaderSize + count * height;
  for (std::size_t glyph = 0; glyph < count && at + 1 < data.size(); ++glyph) {
    bool inSequence = false;
    for (; at + 1 < data.size(); at += 2) {
      const auto code = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    Fail("usage: make_glyph_table OUTPUT.cpp < font.psf");
  std::cin >> std::noskipws;
  const std::vector<std::uint8_t> data{std::istream_iterator<char>(std::cin), {}};
  const Font font = ReadPsf1(data);

  const auto replacement = font.glyphOfCode.find(kReplacementCharacter);
  std::ofstream out(argv[1]);
  out << "// Made at build time from a console font by make_glyph_table; not to be edited.\n"
         "#include \"volutrix/platform/console/glyph_table.h\"\n\n"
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
