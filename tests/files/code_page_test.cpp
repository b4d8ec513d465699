#include <gtest/gtest.h>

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

TEST(CodePage, EveryByteReadsBackAsItself) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = FromCodePage(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToCodePage(text), all);
}

struct Unstorable {
  const char* name;
  QString text;
  QByteArray bytes;
};

class CodePageUnstorable : public ::testing::TestWithParam<Unstorable> {};

TEST_P(CodePageUnstorable, BecomesOneQuestionMark) {
  EXPECT_EQ(ToCodePage(GetParam().text), GetParam().bytes);
}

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
