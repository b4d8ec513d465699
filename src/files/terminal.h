#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "engine/window_ops.h"

// Module Terminal: every file access of the game goes through these routines. Files are keyed
// text files: a "[section]" header line and "key=value" lines, Windows-1251, lines ending in
// CR LF (a CR alone or an LF alone also ends a line when reading).
namespace shm {

// A file's path: the bytes the system knows the file by, and how the players see the path.
// The game's own paths are texts; the headless runner takes the system's bytes as they are, so
// that a name that is no valid UTF-8 still names its own file.
struct FilePath {
  FilePath(const QString& path);  // NOLINT(google-explicit-constructor): every text is a path
  FilePath(const char* path) = delete;
  static FilePath FromBytes(std::string_view bytes);

  QByteArray native;  // for the system calls
  QString text;       // the path as text, for the extension check
  std::string shown;  // the path in a message (UTF-8 of the text, or the bytes themselves)
};

// True when an ordinary file (not a folder) exists under the path. A failure of the search
// itself (a path too long, a folder that may not be searched) is a FileFailure for the
// caller's handler.
bool FileExists(const FilePath& path);

// True when the path names something that is neither an ordinary file nor a folder (a pipe, a
// device, a socket), through symbolic links. Never fails: a path that cannot be looked at
// names nothing here.
bool SpecialFileExists(const FilePath& path);

// The whole content of a small ordinary file (through a symbolic link, the file it points to),
// opened without waiting: a missing file gives nothing (so does a path through a file that
// stands where a folder should be); one larger than `maxBytes`, anything
// that is no ordinary file and a failure to read are FileFailures.
std::optional<QByteArray> ReadSmallFile(const FilePath& path, qint64 maxBytes);

// Replaces the file with the bytes, as WriteText does, without a message: the description of
// a failure, or the empty text.
QString ReplaceFile(const FilePath& path, QByteArrayView bytes);
// The same, atomic for every process (a reader sees the old file or the new one, whole, even
// if the writer is killed), without waiting for the disk: the system stores it later, or the
// caller syncs the file system for many such files at once.
QString ReplaceFileUnstored(const FilePath& path, QByteArrayView bytes);

// The message WriteText shows for a failure to write `path`, and its title.
std::string WriteFailureMessage(const FilePath& path, const QString& failure);
std::string_view WriteFailureTitle();

// One key to look up in a keyed file, and at most how many characters of its value are kept
// (a negative limit keeps all).
struct KeyRequest {
  QString key;
  qsizetype limit = -1;
};

// Keys made ready for ReadValues once (upper-cased, sorted by length), so that a reader that
// asks for the same keys every time does not prepare them again.
class KeySet {
 public:
  KeySet(const std::vector<KeyRequest>& keys);     // NOLINT(google-explicit-constructor)
  KeySet(std::initializer_list<KeyRequest> keys);  // NOLINT(google-explicit-constructor)

  std::size_t Size() const { return keys_.size(); }

 private:
  friend class KeyedScanner;
  struct Key {
    QString upper;
    qsizetype limit = -1;
  };
  std::vector<Key> keys_;
  std::vector<qsizetype> lengths_;               // the distinct key lengths
  std::vector<std::vector<std::size_t>> byLength_;  // for each of those, its keys in order
  qsizetype entryHead_ = 0;  // bytes that tell whether a line is an entry of one of the keys
  std::array<bool, 256> entryStart_{};  // the first bytes such an entry may have
};

// Lines of a keyed file that a reader wants besides the values of its keys, handed over by
// ReadValues in the same reading of the file. A line is wanted or not by its first byte alone,
// so that the others are passed over as fast as the lines that hold no value asked for. Lines
// end as ReadValues ends them; an empty line is never handed over.
class LineWatcher {
 public:
  LineWatcher() = default;
  LineWatcher(const LineWatcher&) = delete;
  LineWatcher& operator=(const LineWatcher&) = delete;
  virtual ~LineWatcher() = default;

  // Before the first line: how many bytes the file has (what it had when it was opened).
  virtual void Start(qint64 size) = 0;
  // The bytes of a wanted line, without its line end, in as many pieces as the blocks of the
  // file cut it into (none empty).
  virtual void Piece(const char* bytes, qsizetype size) = 0;
  // The end of a wanted line; `line` is its number in the file, counting every line from 1.
  virtual void End(std::int64_t line) = 0;

  // Whether a line that begins with the byte is wanted; may change in Start and at the end of
  // a line. The reader looks at Changes() to know when it did.
  bool Wants(unsigned char first) const { return wanted_[first]; }
  std::uint64_t Changes() const { return changes_; }

 protected:
  void Want(unsigned char first, bool wanted) {
    if (wanted_[first] == wanted) return;
    wanted_[first] = wanted;
    ++changes_;
  }

 private:
  std::array<bool, 256> wanted_{};
  std::uint64_t changes_ = 0;
};

// The block in which ReadValues reads a file.
inline constexpr qsizetype kReadBlock = 64 * 1024;

// The values of several keys of one section, found in one reading of the file: for each key,
// in the order asked, what ReadValue gives for it. A file that cannot be opened or read, or
// that is no ordinary file, is a FileFailure. With a watcher, the file is read to its end
// and the watcher is given its lines. Time grows with the file's size alone; memory does not
// grow with it (the watcher keeps what it keeps). `block` is there for the tests.
std::vector<QString> ReadValues(const FilePath& path, const QString& section, const KeySet& keys,
                                LineWatcher* watcher = nullptr, qsizetype block = kReadBlock);

// The same for the bytes of a keyed file already in memory, taken `block` bytes at a time as
// if they came from a file (all at once when `block` is not positive).
std::vector<QString> ReadValuesFrom(QByteArrayView bytes, const QString& section,
                                    const KeySet& keys, LineWatcher* watcher = nullptr,
                                    qsizetype block = 0);

// The value of the first entry of `key` after the header of `section` (the whole file when
// section is empty). Letter case of section and key does not matter; the value is the rest of
// the line as it stands. Never fails: anything that goes wrong gives the empty text, as does a
// missing file, section, key or value.
QString ReadValue(const QString& path, const QString& section, const QString& key);

// Replaces the file's content with the text and one CR LF. Shows the busy pointer through
// `boxes` for the time of the write and reports a failure itself ("Запись файла"); the caller
// is not told. The file is replaced only once the whole text is written and stored: a failure
// (a full disk among them) leaves the old file as it was. Only an ordinary file is replaced
// (through a symbolic link, the file it points to); a path to anything else is a failure.
void WriteText(const FilePath& path, const QString& text, MessageBoxes& boxes);

// Joins a fixed text and a detail as the failure messages do: text, CrLf2, detail.
std::string JoinMessage(std::string_view text, const QString& detail);

// The description of a caught failure as the messages show it after "Описание ошибки: ".
QString FailureDescription(const std::exception& failure);

// QString from one of the UTF-8 texts kept in file_texts.h.
QString Text(std::string_view utf8);

}  // namespace shm
