/*
 * Reads numbers from stored texts, independent of the locale. ReadNumber copies the longest
 * decimal prefix into ASCII for std::from_chars and tracks where the first significant digit
 * stands, which tells a too-large number (a FileFailure with the translated kOverflow) from one
 * too small to tell from zero. ReadWhole16 and ReadWhole32 round with RoundHalfEven and throw the
 * same failure outside their type's range.
 */
#include "number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "file_failure.h"
#include "file_texts.h"
#include "terminal.h"

namespace shm {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void Overflow() {
  throw FileFailure(Text(Tr(filetexts::kOverflow)));
}

template <typename Int>
Int ReadWhole(QStringView value) {
  // "2.5" reads as 2 and "3.5" as 4; "32767.5" rounds to 32768, which is outside int16 and so an
  // overflow.
  const double r = RoundHalfEven(ReadNumber(value));
  if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        r <= static_cast<double>(std::numeric_limits<Int>::max())))
    Overflow();
  return static_cast<Int>(r);
}

}  // namespace

double ReadNumber(QStringView value) {
  const qsizetype n = value.size();
  qsizetype i = 0;
  while (i < n && (value[i] == u' ' || value[i] == u'\t')) ++i;

  bool negative = false;
  if (i < n && (value[i] == u'+' || value[i] == u'-')) {
    negative = value[i] == u'-';
    ++i;
  }

  // The unsigned number as plain ASCII for from_chars, and where its first significant digit
  // stands, to tell an overflow from an underflow.
  std::string text;
  bool significant = false;
  // For example, "120.5" gives 3 and "0.005" gives -2: each zero after the point that comes before
  // the first significant digit lowers it by one.
  long long magnitude = 0;  // decimal exponent of the first significant digit, plus one
  qsizetype digits = 0;
  while (i < n && IsDigit(value[i])) {
    const char d = static_cast<char>(value[i].unicode());
    if (d != '0') significant = true;
    if (significant) ++magnitude;
    text += d;
    ++digits;
    ++i;
  }
  if (i < n && value[i] == u'.') {
    text += '.';
    ++i;
    while (i < n && IsDigit(value[i])) {
      const char d = static_cast<char>(value[i].unicode());
      if (!significant) {
        if (d != '0')
          significant = true;
        else
          --magnitude;
      }
      text += d;
      ++digits;
      ++i;
    }
  }
  // No digit at all, as in "-", "." or "e5", reads as 0.
  if (digits == 0) return 0.0;

  long long exponent = 0;
  // An "e" with no digit after it is not part of the number: "5e" and "5e+" both read as 5.
  if (i < n && (value[i] == u'e' || value[i] == u'E')) {
    qsizetype j = i + 1;
    bool expNegative = false;
    if (j < n && (value[j] == u'+' || value[j] == u'-')) {
      expNegative = value[j] == u'-';
      ++j;
    }
    if (j < n && IsDigit(value[j])) {
      text += 'e';
      if (expNegative) text += '-';
      while (j < n && IsDigit(value[j])) {
        text += static_cast<char>(value[j].unicode());
        // Saturate: only the sign of magnitude + exponent matters once out of range.
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (value[j].unicode() - u'0');
        ++j;
      }
      if (expNegative) exponent = -exponent;
    }
  }
  // When every digit is zero the result is 0 whatever the exponent, so "0e999999" is no overflow.
  if (!significant) return 0.0;

  double result = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, result, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // "1e400" gives 1 + 400 > 0 and overflows; "1e-400" gives 1 - 400 and reads as 0.
    if (magnitude + exponent > 0) Overflow();
    return 0.0;  // too small to tell from zero
  }
  if (ec != std::errc() || ptr != last) return 0.0;  // cannot happen: the text is well formed
  if (!std::isfinite(result)) Overflow();
  return negative ? -result : result;
}

std::int16_t ReadWhole16(QStringView value) { return ReadWhole<std::int16_t>(value); }
std::int32_t ReadWhole32(QStringView value) { return ReadWhole<std::int32_t>(value); }

double RoundHalfEven(double value) {
  double whole = std::floor(value);
  const double rest = value - whole;
  // For example, -2.5 floors to -3 with rest 0.5; -3 is odd, so the result is -2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole;
}

}  // namespace shm
