#include "code_page.h"

#include <array>

#include <QStringEncoder>

namespace shm {

namespace {
constexpr const char* kCodePage = "windows-1251";

// Windows-1251 from 0x80 to 0xBF, as the code page's mapping to Unicode gives it (0x98, which
// the code page leaves unassigned, reads as U+0098 as ICU reads it); from 0xC0 to 0xFF the
// Russian alphabet, А to я, in Unicode order. Kept here rather than asked of a converter: making
// one loads ICU's converter data, about a megabyte, at every start that reads a settings file.
constexpr std::array<char16_t, 64> kFrom0x80 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

// The character of every byte, looked up once: the code page has one character per byte, so
// reading a file needs no converter of its own.
struct ByteTable {
  std::array<QChar, 256> character{};
  std::array<QChar, 256> upper{};

  ByteTable() {
    for (std::size_t b = 0; b < 256; ++b) {
      const char16_t c = b < 0x80 ? static_cast<char16_t>(b)
                         : b < 0xC0 ? kFrom0x80[b - 0x80]
                                    : static_cast<char16_t>(0x0410 + (b - 0xC0));
      character[b] = QChar(c);
      upper[b] = QChar(c).toUpper();
    }
  }
};

const ByteTable& Table() {
  static const ByteTable table;
  return table;
}

}  // namespace

QByteArray ToCodePage(QStringView text) {
  QByteArray out;
  out.reserve(text.size());
  // One converter for the program's life (per thread): making one is dear.
  thread_local QStringEncoder encoder(kCodePage);
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c.unicode() < 0x80) {  // the code page agrees with ASCII
      out.append(static_cast<char>(c.unicode()));
      ++i;
      continue;
    }
    // One code point at a time, so that a character without a byte (or a broken surrogate)
    // becomes exactly one "?" instead of the converter's own substitute, the control character
    // SUB (0x1A): no character above ASCII has that byte. (The converter's error flag cannot
    // tell: it stays set once raised.)
    qsizetype length = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) length = 2;
    encoder.resetState();
    const QByteArray one = encoder.encode(text.mid(i, length));
    const bool mapped = encoder.isValid() && one.size() == 1 && one.front() != '\x1A';
    out.append(mapped ? one.front() : '?');
    i += length;
  }
  return out;
}

QString FromCodePage(QByteArrayView bytes) {
  const ByteTable& table = Table();
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* to = out.data();
  for (const char b : bytes) *to++ = table.character[static_cast<unsigned char>(b)];
  return out;
}

const QChar* UpperOfBytes() { return Table().upper.data(); }

}  // namespace shm
