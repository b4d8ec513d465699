/*
 * Tests the conversion between QString and the single-byte code page the files use. Chosen letters
 * map both ways, every byte from 0 to 255 survives a round trip and matches both Qt's Windows-1251
 * decoder and the upper-case table, and each character the page cannot store becomes one '?'.
 */
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <ios>

#include "file_helpers.h"
#include "files/code_page.h"

namespace shm::test {
namespace {

TEST(CodePage, YoAndLowerYoTakeTheirOwnBytes) {
  EXPECT_EQ(ToCodePage(Q("Ёё")), QByteArray("\xA8\xB8"));
  EXPECT_EQ(FromCodePage(QByteArray("\xA8\xB8")), Q("Ёё"));
}

TEST(CodePage, RussianAlphabetIsTheUpperHalf) {
  EXPECT_EQ(ToCodePage(Q("АЯая")), QByteArray("\xC0\xDF\xE0\xFF"));
  EXPECT_EQ(FromCodePage(QByteArray("\xCF\xEE\xED\xF7\xE8\xEA")), Q("Пончик"));
}

// All 256 bytes read back as characters that write back to the same bytes, so no two bytes share a
// character.
TEST(CodePage, EveryByteReadsBackAsItself) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = FromCodePage(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToCodePage(text), all);
}

// The code page's own table against the converter the system has for it (ICU's), byte by byte.
TEST(CodePage, EveryByteReadsAsTheConverterReadsIt) {
  QStringDecoder decoder("windows-1251");
  // The test is skipped, not failed, where Qt has no such converter.
  if (!decoder.isValid()) GTEST_SKIP() << "this Qt has no Windows-1251 converter";
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = FromCodePage(all);
  ASSERT_EQ(text.size(), 256);
  for (int b = 0; b < 256; ++b) {
    // Reset so each byte is decoded alone, with no state carried over from the byte before.
    decoder.resetState();
    const QString expected = decoder.decode(all.sliced(b, 1));
    EXPECT_EQ(QString(text[b]), expected) << "byte 0x" << std::hex << b;
    // The upper-case table must give, for each byte, the upper case of the decoder's character.
    EXPECT_EQ(UpperOfBytes()[b], expected.toUpper().front()) << "byte 0x" << std::hex << b;
  }
}

struct Unstorable {
  const char* name;
  QString text;
  QByteArray bytes;
};

class CodePageUnstorable : public ::testing::TestWithParam<Unstorable> {};

// Each row's text must convert to exactly the bytes given, with one '?' per unstorable character.
TEST_P(CodePageUnstorable, BecomesOneQuestionMark) {
  EXPECT_EQ(ToCodePage(GetParam().text), GetParam().bytes);
}

// An emoji is two UTF-16 units yet gives a single '?', each lone surrogate also gives one, and CR,
// LF and tab pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Characters, CodePageUnstorable,
    ::testing::Values(
        Unstorable{"Chinese", Q("a\u4e00b"), QByteArray("a?b")},
        Unstorable{"EmojiIsOneCharacter", Q("a\U0001F600b"), QByteArray("a?b")},
        Unstorable{"LoneHighSurrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"),
                   QByteArray("a?b")},
        Unstorable{"LoneLowSurrogate", QStringLiteral("a") + QChar(0xDC00), QByteArray("a?")},
        Unstorable{"GreekBetweenRussian", Q("ЖλЖ"), QByteArray("\xC6?\xC6")},
        Unstorable{"ControlCharactersPass", Q("\r\n\t"), QByteArray("\r\n\t")}),
    ByName());

}  // namespace
}  // namespace shm::test
