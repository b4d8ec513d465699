/*
 * Tests how stored text reads as a number and as 16- and 32-bit whole numbers. Leading blanks are
 * skipped, reading stops at the first character that cannot continue the number, halves round to
 * the even neighbour, and out-of-range results throw FileFailure. It also checks that the decimal
 * point ignores the locale, and tests the rounding helper itself.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>

#include <QLocale>

#include "file_helpers.h"
#include "files/file_failure.h"
#include "files/number.h"

namespace shm::test {
namespace {

// No row reads as this number, so a row holding it expects ReadNumber to throw instead.
constexpr double kOverflow = 1e300;  // marks a reading that must fail

// A stored value, the number it reads as, and the whole numbers it gives in 16 and 32 bits
// (nullopt where the whole number is out of range).
struct Reading {
  const char* name;
  const char* value;
  double number;
  std::optional<std::int16_t> whole16;
  std::optional<std::int32_t> whole32;
};

class NumberReading : public ::testing::TestWithParam<Reading> {};

TEST_P(NumberReading, ReadsAsStated) {
  const Reading& r = GetParam();
  const QString value = Q(r.value);
  if (r.number == kOverflow) {
    EXPECT_THROW(ReadNumber(value), FileFailure);
  } else {
    EXPECT_DOUBLE_EQ(ReadNumber(value), r.number);
  }
  if (r.whole16) {
    EXPECT_EQ(ReadWhole16(value), *r.whole16);
  } else {
    EXPECT_THROW(ReadWhole16(value), FileFailure);
  }
  if (r.whole32) {
    EXPECT_EQ(ReadWhole32(value), *r.whole32);
  } else {
    EXPECT_THROW(ReadWhole32(value), FileFailure);
  }
}

// Reading stops where the number ends: "1.5.5" reads 1.5 and rounds to 2, "0x10" reads 0, a comma
// ends the number, and an exponent letter without digits is ignored, so "1e" is 1. 32767.5 rounds
// to the even 32768, just past 16 bits, while -32768.5 rounds to -32768 and fits. Likewise
// 2147483647.5 gives 2147483648, too large for 32 bits, and -2147483648.5 gives the 32-bit
// minimum.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberReading,
    ::testing::Values(
        Reading{"Plain", "22", 22, 22, 22},
        Reading{"LeadingBlankAndTail", " 22abc", 22, 22, 22},
        Reading{"LeadingTab", "\t 9", 9, 9, 9},
        Reading{"Letters", "abc", 0, 0, 0},
        Reading{"Empty", "", 0, 0, 0},
        Reading{"Negative", "-300", -300, -300, -300},
        Reading{"PlusSign", "+7", 7, 7, 7},
        Reading{"HalfToEvenDown", "2.5", 2.5, 2, 2},
        Reading{"HalfToEvenUp", "3.5", 3.5, 4, 4},
        Reading{"NegativeHalf", "-2.5", -2.5, -2, -2},
        Reading{"NegativeOddHalf", "-3.5", -3.5, -4, -4},
        Reading{"BelowHalf", "0.4", 0.4, 0, 0},
        Reading{"AboveHalf", "0.51", 0.51, 1, 1},
        Reading{"PointFirst", ".5", 0.5, 0, 0},
        Reading{"PointLast", "5.", 5, 5, 5},
        Reading{"SecondPointEnds", "1.5.5", 1.5, 2, 2},
        Reading{"CommaIsNoPoint", "1,5", 1, 1, 1},
        Reading{"Exponent", "1e3", 1000, 1000, 1000},
        Reading{"SignedExponent", "1.5E+2", 150, 150, 150},
        Reading{"NegativeExponent", "25e-1", 2.5, 2, 2},
        Reading{"ExponentWithoutDigits", "1e", 1, 1, 1},
        Reading{"ExponentSignWithoutDigits", "7e+x", 7, 7, 7},
        Reading{"SignAlone", "-", 0, 0, 0},
        Reading{"DoubleSign", "--1", 0, 0, 0},
        Reading{"BlankAfterSign", "- 1", 0, 0, 0},
        Reading{"PointAlone", ".", 0, 0, 0},
        Reading{"HexIsNotRead", "0x10", 0, 0, 0},
        Reading{"LeadingZeros", "007", 7, 7, 7},
        Reading{"Tiny", "1e-400", 0, 0, 0},
        Reading{"ZeroWithHugeExponent", "0e99999", 0, 0, 0},
        Reading{"Largest16", "32767", 32767, 32767, 32767},
        Reading{"Smallest16", "-32768", -32768, -32768, -32768},
        Reading{"RoundsPast16", "32767.5", 32767.5, std::nullopt, 32768},
        Reading{"RoundsBackInto16", "-32768.5", -32768.5, -32768, -32768},
        Reading{"Beyond16", "70000", 70000, std::nullopt, 70000},
        Reading{"Largest32", "2147483647", 2147483647.0, std::nullopt, 2147483647},
        Reading{"RoundsPast32", "2147483647.5", 2147483647.5, std::nullopt, std::nullopt},
        Reading{"Smallest32", "-2147483648.5", -2147483648.5, std::nullopt,
                std::numeric_limits<std::int32_t>::min()},
        Reading{"Beyond32", "99999999999999999999", 1e20, std::nullopt, std::nullopt},
        Reading{"BeyondDouble", "1e400", kOverflow, std::nullopt, std::nullopt},
        Reading{"BeyondDoubleNegative", "-9e99999999999999999999", kOverflow, std::nullopt,
                std::nullopt},
        Reading{"FullwidthDigitsAreNoDigits", "\xEF\xBC\x91", 0, 0, 0}),
    ByName());

TEST(NumberReading, OverflowCarriesItsDescription) {
  try {
    // 70000 reads fine as a number but does not fit in 16 bits, so the whole-number read throws.
    ReadWhole16(QStringLiteral("70000"));
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.Description(), Q("Переполнение"));
  }
}

TEST(NumberReading, DecimalPointDoesNotFollowTheLocale) {
  // Both the Qt default locale and the C locale are switched to Russian, where the comma is the
  // decimal separator, and both are restored at the end so later tests see the old ones.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  const std::string cBefore = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "ru_RU.UTF-8");  // may be missing; the Qt default is changed anyway
  EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("2.5")), 2.5);
  // The comma still ends the number, giving 2 and not 2.5.
  EXPECT_DOUBLE_EQ(ReadNumber(QStringLiteral("2,5")), 2.0);
  std::setlocale(LC_ALL, cBefore.c_str());
  QLocale::setDefault(before);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(0.5), 0.0);
  EXPECT_EQ(RoundHalfEven(1.5), 2.0);
  EXPECT_EQ(RoundHalfEven(-0.5), 0.0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2.0);
  // 62.5 and 63.5 go to 62 and 64, the even neighbour each time; 1e18 is already whole and stays
  // as it is.
  EXPECT_EQ(RoundHalfEven(62.5), 62.0);
  EXPECT_EQ(RoundHalfEven(63.5), 64.0);
  EXPECT_EQ(RoundHalfEven(1e18 + 0.0), 1e18);
}

}  // namespace
}  // namespace shm::test
