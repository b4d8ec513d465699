#pragma once

#include <map>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The text of an INI file in the form Qt's settings class writes and reads (its IniFormat), for
// the values the preferences keep: texts, numbers and flags, each a text. The preferences read
// and write the bytes themselves, so that no file is opened in a way that can wait or leave a
// lock or a temporary file behind, and these two functions turn the bytes into entries and
// back.
namespace shm::ini {

// "group/name" (or "name" for a key outside any group) to the value's text.
using Entries = std::map<QString, QString>;

// The entries of an INI text. Lines may end in LF, CR LF or CR; comments (";" or "#" first)
// and lines that are no "key=value" are skipped; of a key given twice the last wins. A quoted
// or escaped value is read as the settings class reads it.
Entries Parse(QByteArrayView bytes);

// The INI text of the entries, byte for byte as the settings class writes the same texts:
// a "[group]" line before each group's keys, the keys outside any group first under
// "[General]", groups apart by an empty line, LF line ends.
QByteArray Format(const Entries& entries);

}  // namespace shm::ini
