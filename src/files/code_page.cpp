#include "code_page.h"

#include <array>

#include <QStringDecoder>
#include <QStringEncoder>

namespace shm {

namespace {
constexpr const char* kCodePage = "windows-1251";

// The character of every byte, looked up once: the code page has one character per byte, so
// reading a file needs no converter of its own.
struct ByteTable {
  std::array<QChar, 256> character{};
  std::array<QChar, 256> upper{};

  ByteTable() {
    QStringDecoder decoder(kCodePage);
    for (int b = 0; b < 256; ++b) {
      QChar c = QChar(QChar::ReplacementCharacter);
      if (b < 0x80) {
        c = QChar(static_cast<char16_t>(b));
      } else if (decoder.isValid()) {
        // A Qt built without ICU knows no Windows-1251: then the bytes above ASCII stay
        // unreadable rather than read in another code page.
        decoder.resetState();
        const char byte = static_cast<char>(b);
        const QString one = decoder.decode(QByteArrayView(&byte, 1));
        if (one.size() == 1) c = one.front();
      }
      character[static_cast<std::size_t>(b)] = c;
      upper[static_cast<std::size_t>(b)] = c.toUpper();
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
  QStringEncoder encoder(kCodePage);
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

QChar UpperOfByte(char byte) { return Table().upper[static_cast<unsigned char>(byte)]; }

}  // namespace shm
