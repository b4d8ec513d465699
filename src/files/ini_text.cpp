/*
 * Converts between INI bytes and a flat map from "group/key" to value text, following the escaping
 * of Qt's settings IniFormat. Parse splits the bytes into lines, keeps the current "[section]" as
 * a "group/" prefix and unescapes each key and value. Format gathers the keys by the part before
 * their first "/", writes one section per group in sorted order and escapes keys and values.
 * UnescapedKey and UnescapedValue undo the escapes that Format writes.
 */
#include "ini_text.h"

#include <QList>

namespace shm::ini {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsHexDigit(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// A key or a group's name: letters, digits, "_", "-" and "." stand as they are, "/" inside a
// key becomes "\", anything else %XX (up to U+00FF) or %UXXXX.
void AppendEscapedKey(QByteArray& out, QStringView key) {
  for (const QChar qc : key) {
    const char16_t c = qc.unicode();
    if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.') {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += '%';
      // A character up to U+00FF gets two hex digits, so a blank (0x20) becomes "%20"; a character
      // above that gets "%U" and four digits, so U+0416 becomes "%U0416".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
  }
}

QString UnescapedKey(QStringView text) {
  QString key;
  key.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == '\\') {
      key += QLatin1Char('/');
    } else if (c == '%') {
      // "%U" introduces four hex digits and any other "%" two; a "%" as the last character counts
      // as the two-digit form.
      const bool wide = i + 1 < text.size() && text[i + 1] == QLatin1Char('U');
      const qsizetype digits = wide ? 4 : 2;
      const qsizetype from = i + 1 + (wide ? 1 : 0);
      // When too few characters are left for the digits, the "%" stays as it is and the rest is
      // read as plain characters, so "ab%4" reads as "ab%4".
      if (from + digits > text.size()) {
        key += QLatin1Char('%');
        continue;
      }
      char16_t value = 0;
      bool ok = true;
      for (qsizetype d = 0; d < digits && ok; ++d) {
        const char16_t h = text[from + d].unicode();
        ok = IsHexDigit(h);
        if (ok) value = static_cast<char16_t>(value * 16 + HexValue(h));
      }
      if (!ok) {
        key += QLatin1Char('%');
        continue;
      }
      key += QChar(value);
      i = from + digits - 1;
    } else {
      key += QChar(c);
    }
  }
  return key;
}

// A value: C-style escapes for the control characters, the quote and the backslash, the rest
// in UTF-8; quoted when it holds ";", "," or "=" or begins or ends with a blank. A value that
// begins with "@" gets a second one, as the settings class marks its own typed values with it.
void AppendEscapedValue(QByteArray& out, const QString& value) {
  const qsizetype start = out.size();
  bool needsQuotes = false;
  // This is set after \0 or a \x escape, because the reader goes on taking octal or hex digits
  // after these. A following hex digit is therefore escaped too: NUL then "1" gives "\0\x31", and
  // since the flag stays set, a further "2" gives "\x32".
  bool escapeNextIfDigit = false;
  QString plain;  // characters waiting to be written in UTF-8
  const auto flush = [&] {
    out += plain.toUtf8();
    plain.clear();
  };
  // A leading "@" is doubled, so "@x" is written "@@x", and UnescapedValue turns that back into
  // "@x".
  const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    if (escapeNextIfDigit && IsHexDigit(c)) {
      flush();
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    escapeNextIfDigit = false;
    const char* escape = nullptr;
    switch (c) {
      case '\0': escape = "\\0"; escapeNextIfDigit = true; break;
      case '\a': escape = "\\a"; break;
      case '\b': escape = "\\b"; break;
      case '\f': escape = "\\f"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      case '\v': escape = "\\v"; break;
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      default: break;
    }
    if (escape != nullptr) {
      flush();
      out += escape;
    } else if (c <= 0x1F) {
      flush();
      out += "\\x" + QByteArray::number(c, 16);
      escapeNextIfDigit = true;
    } else {
      plain += qc;
    }
  }
  flush();
  // A tab is always escaped, so a blank at either end can only be a space; the check looks at the
  // first and last written bytes of this value and is skipped for an empty one.
  if (needsQuotes ||
      (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
    out.insert(start, '"');
    out += '"';
  }
}

// The value's text after "=": blanks around it dropped, quoted runs kept as they are, escapes
// read, an unquoted ";" starting a comment. Several comma-separated items stay one text.
QString UnescapedValue(QStringView text) {
  QString value;
  value.reserve(text.size());
  bool quoted = false;
  qsizetype keep = 0;  // the value's length without blanks that may trail it
  qsizetype i = 0;
  while (i < text.size() && !quoted && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
    ++i;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // The quote itself is not kept. Recording keep here lets blanks inside quotes survive the
    // final cut, so " a " in quotes reads as " a ".
    if (c == '"') {
      quoted = !quoted;
      keep = value.size();
      continue;
    }
    if (!quoted && c == ';') break;
    if (c == '\\' && i + 1 < text.size()) {
      const char16_t e = text[++i].unicode();
      switch (e) {
        case 'a': value += QChar(u'\a'); break;
        case 'b': value += QChar(u'\b'); break;
        case 'f': value += QChar(u'\f'); break;
        case 'n': value += QChar(u'\n'); break;
        case 'r': value += QChar(u'\r'); break;
        case 't': value += QChar(u'\t'); break;
        case 'v': value += QChar(u'\v'); break;
        case 'x': {
          char32_t code = 0;
          qsizetype digits = 0;
          while (i + 1 < text.size() && IsHexDigit(text[i + 1].unicode()) && digits < 8) {
            code = code * 16 + static_cast<char32_t>(HexValue(text[++i].unicode()));
            ++digits;
          }
          if (code <= 0xFFFF) value += QChar(static_cast<char16_t>(code));
          break;
        }
        default:
          // An octal escape takes up to six digits, so "\0" is the NUL character and "\101" is
          // "A".
          if (e >= '0' && e <= '7') {
            char32_t code = static_cast<char32_t>(e - '0');
            qsizetype digits = 1;
            while (i + 1 < text.size() && text[i + 1] >= QLatin1Char('0') &&
                   text[i + 1] <= QLatin1Char('7') && digits < 6) {
              code = code * 8 + static_cast<char32_t>(text[++i].unicode() - '0');
              ++digits;
            }
            if (code <= 0xFFFF) value += QChar(static_cast<char16_t>(code));
          } else {
            value += QChar(e);  // \" \\ \' \? and any other character stand for themselves
          }
      }
      keep = value.size();
      continue;
    }
    value += QChar(c);
    // Unquoted blanks do not advance keep, so the truncate below cuts blanks that trail the value
    // or stand before a ";" comment; an escaped character always counts.
    if (quoted || (c != ' ' && c != '\t')) keep = value.size();
  }
  value.truncate(keep);
  if (value.startsWith(QLatin1String("@@"))) return value.mid(1);
  // 11 is the length of "@ByteArray(" and 12 adds the closing ")", so "@ByteArray(abc)" reads as
  // "abc".
  if (value.startsWith(QLatin1String("@ByteArray(")) && value.endsWith(QLatin1Char(')')))
    return value.mid(11, value.size() - 12);
  return value;
}

QStringView Trimmed(QStringView text) { return text.trimmed(); }

}  // namespace

Entries Parse(QByteArrayView bytes) {
  Entries entries;
  QString group;  // "group/" of the section, or empty
  qsizetype pos = 0;
  const qsizetype size = bytes.size();
  while (pos < size) {
    qsizetype end = pos;
    while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    const QString line = QString::fromUtf8(bytes.sliced(pos, end - pos));
    pos = end;
    if (pos < size && bytes[pos] == '\r') ++pos;
    if (pos < size && bytes[pos] == '\n') ++pos;

    const QStringView text = Trimmed(line);
    if (text.isEmpty() || text.front() == QLatin1Char(';') || text.front() == QLatin1Char('#'))
      continue;
    if (text.front() == QLatin1Char('[')) {
      const qsizetype close = text.indexOf(QLatin1Char(']'));
      if (close < 0) continue;
      const QStringView name = Trimmed(text.sliced(1, close - 1));
      // "[General]" in any letter case means keys outside any group; "[%General]" is how Format
      // writes a group that is really named General.
      if (name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        group.clear();
      else if (name == QLatin1String("%General"))  // a group of that very name
        group = QStringLiteral("General/");
      else
        group = UnescapedKey(name) + QLatin1Char('/');
      if (group == QLatin1String("/")) group.clear();
      continue;
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0) continue;
    const QStringView key = Trimmed(text.first(equals));
    if (key.isEmpty()) continue;
    // A key read twice takes the later value; a "\" in the key becomes "/" in the map's key.
    entries[group + UnescapedKey(key)] = UnescapedValue(text.sliced(equals + 1));
  }
  return entries;
}

QByteArray Format(const Entries& entries) {
  // The keys by their groups, the keys outside any group first.
  std::map<QString, QList<std::pair<QString, const QString*>>> groups;
  // The pointers point into entries, which outlives this call. std::map sorts the groups and the
  // empty QString comes first, which is why the keys outside any group lead.
  for (const auto& [key, value] : entries) {
    // Only the first "/" splits: "a/b/c" goes to group "a" as key "b/c", which AppendEscapedKey
    // writes as "b\c".
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0)
      groups[QString()].append({key, &value});
    else
      groups[key.first(slash)].append({key.sliced(slash + 1), &value});
  }
  QByteArray out;
  bool first = true;
  for (const auto& [group, keys] : groups) {
    if (!first) out += '\n';
    first = false;
    out += '[';
    // A group named General is written "[%General]", since "[General]" would read back as keys
    // outside any group.
    if (group.isEmpty())
      out += "General";
    else if (group == QLatin1String("General"))
      out += "%General";
    else
      AppendEscapedKey(out, group);
    out += "]\n";
    for (const auto& [key, value] : keys) {
      AppendEscapedKey(out, key);
      out += '=';
      AppendEscapedValue(out, *value);
      out += '\n';
    }
  }
  return out;
}

}  // namespace shm::ini
