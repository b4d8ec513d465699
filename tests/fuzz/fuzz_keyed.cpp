// Number reading and ReadValue on any bytes. Checks, beyond "no crash, no undefined
// behaviour", that the readings agree with each other and that the code page round-trips.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "files/code_page.h"
#include "files/file_failure.h"
#include "files/number.h"
#include "files/terminal.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <typename Int, typename Read>
void CheckWhole(const QString& text, bool numberOk, double number, Read read) {
  try {
    const Int whole = read(text);
    Check(numberOk);
    Check(static_cast<double>(whole) == shm::RoundHalfEven(number));
  } catch (const shm::FileFailure&) {
    const double r = numberOk ? shm::RoundHalfEven(number) : 0.0;
    Check(!numberOk || r < std::numeric_limits<Int>::min() || r > std::numeric_limits<Int>::max());
  }
}

const QString& FilePath() {
  static QTemporaryDir dir;
  static const QString path = dir.path() + QStringLiteral("/keyed.txt");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  // Every byte of the code page stands for one character and comes back as itself.
  const QString text = shm::FromCodePage(bytes);
  Check(text.size() == bytes.size());
  Check(shm::ToCodePage(text) == bytes);

  bool numberOk = true;
  double number = 0.0;
  try {
    number = shm::ReadNumber(text);
    Check(std::isfinite(number));
  } catch (const shm::FileFailure&) {
    numberOk = false;
  }
  CheckWhole<std::int16_t>(text, numberOk, number, shm::ReadWhole16);
  CheckWhole<std::int32_t>(text, numberOk, number, shm::ReadWhole32);

  // The same bytes as a keyed file.
  {
    QFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(bytes);
  }
  for (const char* section : {"Save", "settings", ""}) {
    for (const char* key : {"MW", "N1", "name1", "", "N1A"}) {
      const QString value =
          shm::ReadValue(FilePath(), QString::fromLatin1(section), QString::fromLatin1(key));
      // A value never holds a line end of its own: CR always ends a line.
      Check(!value.contains(QLatin1Char('\r')));
      Check(value.size() <= bytes.size());
    }
  }
  return 0;
}
