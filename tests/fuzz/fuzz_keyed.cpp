// Number reading and the keyed-file reader on any bytes. Checks, beyond "no crash, no
// undefined behaviour", that the readings agree with each other, that the code page
// round-trips, and that the one-pass reader gives for every key what the lookup rules, put as
// plainly as they can be, give for it alone. All in memory: no file per input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include <QByteArray>
#include <QString>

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

// The lines of a keyed file: a line ends at CR LF, at a CR alone or at an LF alone.
std::vector<QByteArray> Lines(const QByteArray& file) {
  std::vector<QByteArray> lines;
  qsizetype start = 0;
  bool begun = false;
  for (qsizetype i = 0; i < file.size(); ++i) {
    if (file[i] != '\r' && file[i] != '\n') {
      begun = true;
      continue;
    }
    lines.push_back(file.sliced(start, i - start));
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
    start = i + 1;
    begun = false;
  }
  if (begun) lines.push_back(file.sliced(start));
  return lines;
}

// A line read in the code page and upper-cased; the code page's letters keep their number of
// characters when upper-cased, so a prefix of it is the upper-cased prefix of the line.
struct Line {
  QByteArray bytes;
  QString upper;
};

// The value of the key by the rules, from the lines.
QString RuleValue(const std::vector<Line>& lines, const QString& section, const QString& key) {
  std::size_t at = 0;
  if (!section.isEmpty()) {
    const QString header = QStringLiteral("[") + section.toUpper() + QStringLiteral("]");
    while (at < lines.size() && (lines[at].bytes.size() < header.size() ||
                                 !lines[at].upper.startsWith(header)))
      ++at;
    if (at == lines.size()) return QString();
    ++at;
  }
  const qsizetype k = key.size();
  const QString upperKey = key.toUpper();
  for (; at < lines.size(); ++at) {
    const Line& l = lines[at];
    if (l.bytes.size() > k && l.bytes[k] == '=' && QStringView(l.upper).first(k) == upperKey)
      return shm::FromCodePage(l.bytes.sliced(k + 1));
  }
  return QString();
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

  // The same bytes as a keyed file: every key of one reading agrees with the rules.
  static const std::vector<shm::KeyRequest> keys{
      {QStringLiteral("MW")}, {QStringLiteral("N1")},   {QStringLiteral("name1")},
      {QString()},            {QStringLiteral("N1A")},  {QStringLiteral("n1"), 3},
      {QStringLiteral("a=")}, {QString::fromUtf8("\xD0\xAF")}};
  static const shm::KeySet keySet(keys);
  std::vector<Line> lines;
  for (const QByteArray& l : Lines(bytes)) {
    lines.push_back({l, shm::FromCodePage(l).toUpper()});
    Check(lines.back().upper.size() == l.size());
  }
  for (const char* section : {"Save", "settings", "", "\xD0\xB8"}) {
    const QString s = QString::fromUtf8(section);
    const std::vector<QString> values = shm::ReadValuesFrom(bytes, s, keySet);
    Check(values.size() == keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const QString rule = RuleValue(lines, s, keys[i].key);
      Check(values[i] == (keys[i].limit < 0 ? rule : rule.left(keys[i].limit)));
      // A value never holds a line end of its own: CR and LF always end a line.
      Check(!values[i].contains(QLatin1Char('\r')) && !values[i].contains(QLatin1Char('\n')));
    }
  }
  return 0;
}
