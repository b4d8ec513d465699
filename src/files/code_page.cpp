#include "code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace shm {

namespace {
constexpr const char* kCodePage = "windows-1251";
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
  QStringDecoder decoder(kCodePage);
  if (decoder.isValid()) return decoder.decode(bytes);
  // A Qt built without ICU knows no Windows-1251: keep ASCII, mark the rest as unreadable
  // rather than guess another code page.
  QString out;
  out.reserve(bytes.size());
  for (const char b : bytes)
    out.append(static_cast<unsigned char>(b) < 0x80 ? QChar(static_cast<char16_t>(b))
                                                    : QChar(QChar::ReplacementCharacter));
  return out;
}

}  // namespace shm
