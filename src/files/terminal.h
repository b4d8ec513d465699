#pragma once

#include <exception>
#include <string>
#include <string_view>

#include <QString>

#include "engine/window_ops.h"

// Module Terminal: every file access of the game goes through these three routines. Files are
// keyed text files: a "[section]" header line and "key=value" lines, Windows-1251, lines
// ending in CR LF (a CR alone also ends a line when reading).
namespace shm {

// True when an ordinary file (not a folder) exists under the path. A failure of the search
// itself (a path too long, a folder that may not be searched) is a FileFailure for the
// caller's handler.
bool FileExists(const QString& path);

// The value of the first entry of `key` after the header of `section` (the whole file when
// section is empty). Letter case of section and key does not matter; the value is the rest of
// the line as it stands. Never fails: anything that goes wrong gives the empty text, as does a
// missing file, section, key or value.
QString ReadValue(const QString& path, const QString& section, const QString& key);

// Replaces the file's content with the text and one CR LF. Shows the busy pointer through
// `boxes` for the time of the write and reports a failure itself ("Запись файла"); the caller
// is not told. The file is replaced only once the whole text is written: a failure leaves the
// old file as it was.
void WriteText(const QString& path, const QString& text, MessageBoxes& boxes);

// Joins a fixed text and a detail as the failure messages do: text, CrLf2, detail.
std::string JoinMessage(std::string_view text, const QString& detail);

// The description of a caught failure as the messages show it after "Описание ошибки: ".
QString FailureDescription(const std::exception& failure);

// QString from one of the UTF-8 texts kept in file_texts.h.
QString Text(std::string_view utf8);

}  // namespace shm
