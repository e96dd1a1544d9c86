// The fast whole-text primitives against the plain per-byte rules they must equal: every
// code page pair, every byte value, and lengths that end inside and at the edge of the
// eight-byte words they work in.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/byte_translation.h"
#include "text/code_pages.h"
#include "text/utf8_encoder.h"
#include "text/windows1251.h"

namespace lumar {
namespace {

std::string AllBytesMixed(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (char& c : text) {
    // Runs of ASCII between high bytes, so that both paths meet at every offset.
    const auto r = static_cast<unsigned>(random());
    c = static_cast<char>(r % 3 == 0 ? 0x20 + r % 95 : r % 256);
  }
  return text;
}

ByteTable256 TableOf(CodePageId source, CodePageId target) {
  TranslationTable table;
  BuildTranslationTable(table, source, target);
  return table.bytes();
}

TEST(TranslateBytes, EqualsConvertCharForEveryPairAndLength) {
  for (CodePageId source = kWindows; source <= kIso; ++source) {
    for (CodePageId target = kWindows; target <= kIso; ++target) {
      const ByteTable256 table = TableOf(source, target);
      for (std::size_t size :
           {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u}) {
        const std::string in =
            AllBytesMixed(size, static_cast<unsigned>(size + source * 7 + target));
        std::string out(size, '\0');
        TranslateBytes(table, in.data(), in.size(), out.data());
        EXPECT_EQ(out, ConvertText(in, source, target))
            << int{source} << "->" << int{target} << " size " << size;
        std::string portable(size, '\0');
        byte_translation_detail::TranslateScalar(table, in.data(), in.size(), portable.data());
        EXPECT_EQ(portable, out) << int{source} << "->" << int{target} << " size " << size;
        std::string in_place = in;
        TranslateBytes(table, in_place.data(), in_place.size(), in_place.data());
        EXPECT_EQ(in_place, out);
      }
    }
  }
}

// A table that changes ASCII too (none of the code pages does) must not take the ASCII copy.
TEST(TranslateBytes, AppliesTablesThatChangeAscii) {
  ByteTable256 upper{};
  for (std::size_t b = 0; b < 256; ++b) upper[b] = RusUpCase(static_cast<Byte>(b));
  const std::string in(std::string(100, 'a') + std::string(8, '\0'));
  std::string out(in.size(), '\0');
  TranslateBytes(upper, in.data(), in.size(), out.data());
  EXPECT_EQ(out, RusUpperCase(in));
}

TEST(Utf8Encoder, EqualsTheWindows1251MapForEveryByte) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const Utf8Encoder encoder;
  std::string out;
  encoder.Append(every, out);
  EXPECT_EQ(out, Windows1251ToUtf8(every));
}

TEST(Utf8Encoder, FoldsTheTranslationTableForEveryPairAndLength) {
  for (CodePageId source = kWindows; source <= kIso; ++source) {
    const Utf8Encoder encoder(TableOf(source, kWindows));
    for (std::size_t size : {0u, 1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 128u, 333u}) {
      const std::string in = AllBytesMixed(size, static_cast<unsigned>(size * 3 + source));
      std::string out(Utf8Encoder::MaxOutput(size), '\x55');
      const std::size_t written = encoder.Encode(in, out.data());
      ASSERT_LE(written, out.size());
      out.resize(written);
      EXPECT_EQ(out, Windows1251ToUtf8(ConvertText(in, source, kWindows)))
          << int{source} << " size " << size;
      std::string portable(Utf8Encoder::MaxOutput(size), '\x55');
      portable.resize(encoder.EncodeScalar(in, portable.data()));
      EXPECT_EQ(portable, out) << int{source} << " size " << size;
    }
  }
}

// Three-byte forms right to the end: the output must fit in MaxOutput exactly, with nothing
// written past it.
TEST(Utf8Encoder, WritesNothingPastMaxOutput) {
  const std::string in(37, static_cast<char>(0x85));  // "…" is three bytes of UTF-8
  std::string out(Utf8Encoder::MaxOutput(in.size()) + 8, '#');
  const std::size_t written = Utf8Encoder().Encode(in, out.data());
  EXPECT_EQ(written, 3 * in.size());
  EXPECT_EQ(out.substr(written), std::string(8, '#'));
}

// Blocks of one kind each (ASCII, letters, letters without a space, three-byte signs) and
// blocks that mix them, so that the vector path meets every change of form length at every
// place in its blocks, and blocks of two-byte forms only.
TEST(Utf8Encoder, EqualsThePortablePathOnBlocksOfEveryMix) {
  const std::string kinds[] = {"plain ascii ", "\xEF\xF0\xE8\xE2\xE5\xF2 ", "\x85\x96\x97\xB9",
                               "\xAB\xBB\xA8\xB8", "\xEF\xF0\xE8\xE2\xE5\xF2\xEC\xE8"};
  std::string in;
  for (int round = 0; in.size() < 9000; ++round) {
    const std::string& kind = kinds[round % std::size(kinds)];
    const int repeat = 1 + round % 23;
    for (int k = 0; k < repeat; ++k) in += kind;
  }
  for (CodePageId source = kWindows; source <= kIso; ++source) {
    const Utf8Encoder encoder(TableOf(source, kWindows));
    for (std::size_t skip : {0u, 1u, 5u, 31u}) {
      const std::string_view piece = std::string_view(in).substr(skip);
      std::string out(Utf8Encoder::MaxOutput(piece.size()) + 64, '#');
      const std::size_t written = encoder.Encode(piece, out.data());
      EXPECT_EQ(out.substr(written), std::string(out.size() - written, '#'));
      out.resize(written);
      EXPECT_EQ(out, Windows1251ToUtf8(ConvertText(std::string(piece), source, kWindows)))
          << int{source} << " skip " << skip;
    }
  }
}

// A table that makes some high bytes ASCII: forms of one byte where the vector path expects
// letters, among forms of two and three bytes.
TEST(Utf8Encoder, EqualsThePortablePathWhereHighBytesBecomeAscii) {
  ByteTable256 table = IdentityBytes();
  for (std::size_t b = 0x80; b < 256; b += 3) table[b] = static_cast<Byte>(b - 0x60);
  const Utf8Encoder encoder(table);
  for (unsigned seed = 0; seed < 8; ++seed) {
    std::string in = AllBytesMixed(3000, seed);
    if (seed % 2 == 1) {
      for (char& c : in) c = static_cast<char>(0xC0 | (static_cast<unsigned char>(c) & 0x3F));
    }
    std::string out(Utf8Encoder::MaxOutput(in.size()), '#');
    out.resize(encoder.Encode(in, out.data()));
    std::string portable(Utf8Encoder::MaxOutput(in.size()), '#');
    portable.resize(encoder.EncodeScalar(in, portable.data()));
    EXPECT_EQ(out, portable) << "seed " << seed;
    std::string windows;
    for (const char c : in) windows += static_cast<char>(table[static_cast<unsigned char>(c)]);
    EXPECT_EQ(out, Windows1251ToUtf8(windows)) << "seed " << seed;
  }
}

TEST(Utf8Encoder, AppendsAfterWhatIsThere) {
  std::string out = "ok: ";
  Utf8Encoder().Append("\xEC\xE8\xF0", out);
  EXPECT_EQ(out, "ok: \xD0\xBC\xD0\xB8\xD1\x80");
}

}  // namespace
}  // namespace lumar
