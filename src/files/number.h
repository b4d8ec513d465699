#pragma once

#include <cstdint>

#include <QStringView>

namespace shm {

// Number reading of stored values. Leading blanks are skipped and the longest leading part
// that forms a decimal number is read: optional sign, digits, at most one decimal point, an
// optional exponent. Anything else, the empty text included, reads as 0. The decimal point is
// always ".", whatever the locale.
//
// A number too large for a double is a FileFailure ("Переполнение").
double ReadNumber(QStringView value);

// The same, rounded to the nearest whole number with halves to the even neighbour; a result
// outside the type's range is a FileFailure ("Переполнение").
std::int16_t ReadWhole16(QStringView value);
std::int32_t ReadWhole32(QStringView value);

// Rounds halves to the even neighbour, whatever the floating-point environment says.
double RoundHalfEven(double value);

}  // namespace shm
