#include "terminal.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include "code_page.h"
#include "engine/texts.h"
#include "file_failure.h"
#include "file_texts.h"

namespace shm {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string JoinMessage(std::string_view text, const QString& detail) {
  std::string message(text);
  message += texts::kCrLf2;
  message += detail.toStdString();
  return message;
}

QString FailureDescription(const std::exception& failure) {
  if (const auto* file = dynamic_cast<const FileFailure*>(&failure)) return file->Description();
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return Text(filetexts::kOutOfMemory);
  return Text(filetexts::kUnknownFailure) + QStringLiteral(" (") +
         QString::fromLocal8Bit(failure.what()) + QStringLiteral(")");
}

namespace {

// A description in the players' language, followed by the system's own words for the cause.
QString Describe(std::string_view what, const QString& cause) {
  QString description = Text(what);
  if (!cause.isEmpty()) description += QStringLiteral(" (") + cause + QStringLiteral(")");
  return description;
}

// Reads a file line by line: a line ends at CR LF or at a CR alone; a LF after anything but a
// CR belongs to the line. Reads in blocks so that a huge file is never held whole.
class LineReader {
 public:
  explicit LineReader(QFile& file) : file_(file) {}

  // The next line without its end; false at the end of the file or when reading failed.
  bool Next(QByteArray& line) {
    line.clear();
    bool begun = false;
    while (true) {
      if (pos_ >= buffer_.size() && !Fill()) return begun && !failed_;
      if (skipLf_) {
        skipLf_ = false;
        if (buffer_[pos_] == '\n') {
          ++pos_;
          continue;
        }
      }
      begun = true;
      const qsizetype cr = buffer_.indexOf('\r', pos_);
      if (cr < 0) {  // the line goes on in the next block, or is the last one
        line.append(buffer_.constData() + pos_, buffer_.size() - pos_);
        pos_ = buffer_.size();
        continue;
      }
      line.append(buffer_.constData() + pos_, cr - pos_);
      pos_ = cr + 1;
      skipLf_ = true;
      return true;
    }
  }

  bool Failed() const { return failed_; }

 private:
  bool Fill() {
    if (failed_) return false;
    buffer_ = file_.read(kBlock);
    pos_ = 0;
    if (file_.error() != QFileDevice::NoError) {
      failed_ = true;
      buffer_.clear();
    }
    return !buffer_.isEmpty();
  }

  static constexpr qint64 kBlock = 64 * 1024;
  QFile& file_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  bool skipLf_ = false;
  bool failed_ = false;
};

// Whether the line begins with `upper` (already upper-cased), comparing letters upper-cased.
bool StartsWithUpper(QStringView line, QStringView upper) {
  if (line.size() < upper.size()) return false;
  for (qsizetype i = 0; i < upper.size(); ++i)
    if (line[i].toUpper() != upper[i]) return false;
  return true;
}

QString Upper(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) out.append(c.toUpper());  // one character for one, as stored
  return out;
}

bool IsOrdinaryFile(const QByteArray& native) {
  struct stat info {};
  return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QByteArray native = QFile::encodeName(path);
  if (native.contains('\0')) return false;  // no file can bear such a name
  struct stat info {};
  if (::stat(native.constData(), &info) == 0) return S_ISREG(info.st_mode);
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR) return false;
  throw FileFailure(Describe(filetexts::kSearchFailed, qt_error_string(error)));
}

QString ReadValue(const QString& path, const QString& section, const QString& key) {
  if (path.isEmpty()) return QString();
  try {
    const QByteArray native = QFile::encodeName(path);
    // Only ordinary files: a folder, a pipe or a device holds no settings and could block.
    if (native.contains('\0') || !IsOrdinaryFile(native)) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();

    LineReader lines(file);
    QByteArray line;

    if (!section.isEmpty()) {
      const QString header = QStringLiteral("[") + Upper(section) + QStringLiteral("]");
      bool found = false;
      while (!found && lines.Next(line)) {
        // One byte is one character in the code page, so the prefix is cut on bytes.
        if (line.size() < header.size()) continue;
        found = StartsWithUpper(FromCodePage(QByteArrayView(line).first(header.size())), header);
      }
      if (!found) return QString();
    }

    const QString upperKey = Upper(key);
    const qsizetype k = upperKey.size();
    while (lines.Next(line)) {
      if (line.size() <= k || line[k] != '=') continue;
      if (!StartsWithUpper(FromCodePage(QByteArrayView(line).first(k)), upperKey)) continue;
      const QString value = FromCodePage(QByteArrayView(line).sliced(k + 1));
      return lines.Failed() ? QString() : value;
    }
    return QString();
  } catch (const std::bad_alloc&) {
    return QString();
  }
}

void WriteText(const QString& path, const QString& text, MessageBoxes& boxes) {
  boxes.SetBusy(true);
  QString failure;
  try {
    QSaveFile file(path);
    // Never fall back to writing over the old file in place: a failure half-way would lose it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
      failure = Describe(filetexts::kCannotCreate, file.errorString());
    } else {
      QByteArray bytes = ToCodePage(text);
      bytes.append("\r\n", 2);
      if (file.write(bytes) != bytes.size()) {
        failure = Describe(filetexts::kCannotWrite, file.errorString());
        file.cancelWriting();
      } else if (!file.commit()) {
        failure = Describe(file.error() == QFileDevice::RenameError ? filetexts::kCannotReplace
                                                                     : filetexts::kCannotWrite,
                           file.errorString());
      }
    }
  } catch (const std::bad_alloc&) {
    failure = Text(filetexts::kOutOfMemory);
  }
  boxes.SetBusy(false);
  if (failure.isEmpty()) return;

  std::string message(filetexts::kWriteFailed1);
  message += path.toStdString();
  message += filetexts::kWriteFailed2;
  boxes.Message(JoinMessage(message, failure), Icon::Exclamation, Buttons::Ok,
                std::string(filetexts::kWriteTitle));
}

}  // namespace shm
