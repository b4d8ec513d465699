#include "terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QFile>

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
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return Text(Tr(filetexts::kOutOfMemory));
  return Text(Tr(filetexts::kUnknownFailure)) + QStringLiteral(" (") +
         QString::fromLocal8Bit(failure.what()) + QStringLiteral(")");
}

FilePath::FilePath(const QString& path)
    : native(QFile::encodeName(path)), text(path), shown(path.toStdString()) {}

FilePath FilePath::FromBytes(std::string_view bytes) {
  FilePath path{QString()};
  path.native = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  path.text = QFile::decodeName(path.native);
  path.shown = std::string(bytes);
  return path;
}

namespace {

// A description in the players' language, followed by the system's own words for the cause.
QString Describe(std::string_view what, const QString& cause) {
  QString description = Text(what);
  if (!cause.isEmpty()) description += QStringLiteral(" (") + cause + QStringLiteral(")");
  return description;
}

QString Cause(int error) { return qt_error_string(error); }

// No file can bear a name that is empty or holds a NUL.
bool Nameable(const QByteArray& native) { return !native.isEmpty() && !native.contains('\0'); }

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  // The result of close(): 0, or -1 with errno.
  int Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Opens an ordinary file for reading. The open itself never waits: a pipe or a device swapped
// in for the file is opened without blocking, seen for what it is and refused. With
// `missingIsNone`, a file that is not there gives -1 instead of a failure.
int OpenOrdinaryFile(const QByteArray& native, struct stat& info, bool missingIsNone = false) {
  if (!Nameable(native)) {
    if (missingIsNone) return -1;
    throw FileFailure(Describe(Tr(filetexts::kCannotOpen), Cause(ENOENT)));
  }
  Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) {
    const int error = errno;
    if (missingIsNone && (error == ENOENT || error == ENOTDIR)) return -1;
    throw FileFailure(Describe(Tr(filetexts::kCannotOpen), Cause(error)));
  }
  if (::fstat(fd.Get(), &info) != 0)
    throw FileFailure(Describe(Tr(filetexts::kCannotRead), Cause(errno)));
  if (!S_ISREG(info.st_mode)) throw FileFailure(Text(Tr(filetexts::kNotOrdinaryFile)));
  return fd.Release();
}

QString UpperText(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) out.append(c.toUpper());  // one character for one, as stored
  return out;
}

// Whether the bytes, read in the code page and upper-cased, are the (upper-cased) text.
bool UpperEquals(const char* bytes, QStringView upper) {
  const QChar* table = UpperOfBytes();
  const QChar* text = upper.data();
  for (qsizetype i = 0; i < upper.size(); ++i)
    if (table[static_cast<unsigned char>(bytes[i])] != text[i]) return false;
  return true;
}

}  // namespace

KeySet::KeySet(std::initializer_list<KeyRequest> keys) : KeySet(std::vector<KeyRequest>(keys)) {}

KeySet::KeySet(const std::vector<KeyRequest>& keys) {
  keys_.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys_.push_back({UpperText(keys[i].key), keys[i].limit});
    const qsizetype k = keys_.back().upper.size();
    entryHead_ = std::max(entryHead_, k + 1);
    const auto at = std::find(lengths_.begin(), lengths_.end(), k);
    if (at == lengths_.end()) {
      lengths_.push_back(k);
      byLength_.push_back({i});
    } else {
      byLength_[static_cast<std::size_t>(at - lengths_.begin())].push_back(i);
    }
  }
  // The bytes an entry of one of the keys may begin with, in any letter case.
  const QChar* upperOf = UpperOfBytes();
  for (const Key& key : keys_)
    for (int b = 0; b < 256; ++b)
      if (key.upper.isEmpty() ? b == '=' : upperOf[b] == key.upper.front())
        entryStart_[static_cast<std::size_t>(b)] = true;
  // Each length's keys in the order of their texts, for a binary search of a line's head.
  for (std::vector<std::size_t>& bucket : byLength_)
    std::stable_sort(bucket.begin(), bucket.end(), [this](std::size_t a, std::size_t b) {
      return QStringView(keys_[a].upper) < QStringView(keys_[b].upper);
    });
}

// Finds the values of a few keys in a keyed file fed to it block by block, by the rules of
// ReadValue for each key, in one pass: lines end at CR LF, a CR alone or an LF alone (files
// that have passed through Linux editors or version control), a header is the
// first line whose first s + 2 characters read "[" section "]" in any letter case, and the
// first entry of a key after that line wins, later headers notwithstanding. Of a line only
// the few bytes that tell a header or an entry are kept, and of an entry the value asked for.
// A watcher is handed the lines it wants in the same pass, and then the file is read to its end.
class KeyedScanner {
 public:
  KeyedScanner(const QString& section, const KeySet& keys, LineWatcher* watcher = nullptr)
      : keys_(keys),
        watcher_(watcher),
        upperOf_(UpperOfBytes()),
        found_(keys.keys_.size(), 0),
        values_(keys.keys_.size()) {
    if (!section.isEmpty()) {
      header_ = QStringLiteral("[") + UpperText(section) + QStringLiteral("]");
      inSection_ = false;
    }
    remaining_ = keys.keys_.size();
    keysDone_ = remaining_ == 0;
  }

  // Whether nothing further can change a value, and no watcher waits for more lines.
  bool Done() const { return keysDone_ && watcher_ == nullptr; }

  // The next bytes of the file. False once nothing further matters.
  bool Feed(const char* data, qsizetype size) {
    Stops();  // the watcher may have changed its mind in Start
    qsizetype pos = 0;
    // The next CR and the next LF at or after pos, each looked for once per stretch of bytes.
    qsizetype nextCr = -1;
    qsizetype nextLf = -1;
    while (pos < size && !Done()) {
      if (skipLf_) {
        skipLf_ = false;
        if (data[pos] == '\n') {
          ++pos;
          continue;
        }
      }
      if (!begun_ && !stops_[static_cast<unsigned char>(data[pos])]) {
        const qsizetype next = Pass(data, pos, size);
        if (next != pos) {
          pos = next;
          continue;
        }
      }
      if (nextCr < pos) nextCr = Find(data, pos, size, '\r');
      if (nextLf < pos) nextLf = Find(data, pos, size, '\n');
      const qsizetype end = std::min(nextCr, nextLf);
      const bool found = end < size;
      if (!begun_) {  // a line starts at pos: does it matter to the keys or to the watcher?
        keyed_ = !keysDone_ && (!found || !Inert(data + pos, end - pos));
        watched_ = watcher_ != nullptr && end > pos &&
                   watcher_->Wants(static_cast<unsigned char>(data[pos]));
        // A line that goes on in the next block is followed there whether it matters or not,
        // so that its rest is not taken for a line of its own.
        begun_ = keyed_ || watched_ || !found;
      }
      if (begun_) {
        if (end > pos) Segment(data + pos, end - pos, found);
        if (!found) break;
        EndLine();
      }
      // Empty lines change nothing, so a run of line ends is passed over at once, counted for
      // the watcher's line numbers. CR LF is one line end: an LF after a CR at the end of this
      // block ends nothing in the next.
      ++lineEnds_;
      pos = end + 1;
      while (pos < size && (data[pos] == '\r' || data[pos] == '\n')) {
        lineEnds_ += data[pos] == '\r' || data[pos - 1] != '\r';
        ++pos;
      }
      skipLf_ = data[pos - 1] == '\r';
    }
    return !Done();
  }

  // The end of the file: a last line without a line end is still a line.
  void Finish() {
    if (begun_) EndLine();
  }

  // Where the byte `c` first stands at or after `pos`, or `size`. Lines are mostly short: the
  // first few bytes are looked at here, the rest by the library's search.
  static qsizetype Find(const char* data, qsizetype pos, qsizetype size, char c) {
    for (const qsizetype near = std::min(size, pos + 16); pos < near; ++pos)
      if (data[pos] == c) return pos;
    if (pos == size) return size;
    const void* at = std::memchr(data + pos, c, static_cast<std::size_t>(size - pos));
    return at != nullptr ? static_cast<const char*>(at) - data : size;
  }

  // Passes over whole lines that matter to nobody, and runs of line ends, from `pos` (where
  // such a line or a line end stands, not the LF of a CR LF) 16 bytes at a time while no line
  // that begins there begins with a byte of stops_, counting the line ends. The end of a long
  // line is looked for by the library's search. Returns the start of the first line that may
  // matter, or where fewer than 16 bytes are left: then begun_ and skipLf_ tell whether that
  // is inside a line passed over or right after a CR. Returns `pos` itself when there is not
  // one such stretch.
  qsizetype Pass(const char* data, qsizetype pos, qsizetype size) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i stopBytes[kStopBytes];
    const bool fewStops = stopCount_ <= kStopBytes;
    for (int k = 0; fewStops && k < stopCount_; ++k) stopBytes[k] = _mm_set1_epi8(stopBytes_[k]);
    unsigned afterEnd = 1;  // a byte at pos that is no line end begins a line
    unsigned afterCr = 0;
    qsizetype nextCr = -1;  // as in Feed
    qsizetype nextLf = -1;
    qsizetype at = pos;
    while (size - at >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
      const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
      const unsigned ends = crs | lfs;
      const unsigned starts = ~ends & ((ends << 1) | afterEnd) & 0xFFFFu;
      const unsigned pairs = lfs & ((crs << 1) | afterCr);  // an LF after a CR ends no line
      unsigned hit = 0;
      if (starts != 0 && stopCount_ > 0) {
        if (fewStops) {
          __m128i any = _mm_setzero_si128();
          for (int k = 0; k < stopCount_; ++k)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(v, stopBytes[k]));
          hit = starts & static_cast<unsigned>(_mm_movemask_epi8(any));
        } else {
          for (unsigned rest = starts; rest != 0 && hit == 0; rest &= rest - 1) {
            const int i = std::countr_zero(rest);
            if (stops_[static_cast<unsigned char>(data[at + i])]) hit = 1u << i;
          }
        }
      }
      if (hit != 0) {
        const unsigned before = (hit & (0u - hit)) - 1;
        lineEnds_ += std::popcount(ends & before) - std::popcount(pairs & before);
        return at + std::countr_zero(hit);
      }
      lineEnds_ += std::popcount(ends) - std::popcount(pairs);
      afterEnd = ends >> 15;
      afterCr = crs >> 15;
      at += 16;
      if (ends == 0) {  // a long line: on to its end at once
        if (nextCr < at) nextCr = Find(data, at, size, '\r');
        if (nextLf < at) nextLf = Find(data, at, size, '\n');
        at = std::min(nextCr, nextLf);
      }
    }
    if (at != pos) {
      const char last = data[at - 1];
      if (last == '\r' || last == '\n') {
        skipLf_ = last == '\r';
      } else {  // the rest of a line passed over
        begun_ = true;
        keyed_ = false;
        watched_ = false;
      }
    }
    return at;
#else
    (void)data;
    (void)size;
    return pos;
#endif
  }

  // Whether a whole line can change nothing by its first byte: it cannot be the header
  // looked for, nor, after the header, an entry of one of the keys. Most lines of a long file
  // are passed over here.
  bool Inert(const char* line, qsizetype n) const {
    if (n == 0) return inSection_;
    const QChar first = upperOf_[static_cast<unsigned char>(line[0])];
    if (!inSection_) return n < header_.size() || first != header_.front();
    return !keys_.entryStart_[static_cast<unsigned char>(line[0])];
  }

  // The values found, in the order of the keys; the scanner is done with them.
  std::vector<QString> TakeValues() { return std::move(values_); }

 private:
  // Bytes of the current line, without a CR; `ends` when the line ends right after them.
  void Segment(const char* p, qsizetype n, bool ends) {
    if (watched_) watcher_->Piece(p, n);
    if (!keyed_) return;
    if (!classified_) {
      const qsizetype need = inSection_ ? keys_.entryHead_ : header_.size();
      qsizetype seen = 0;
      if (head_.isEmpty() && (n >= need || ends)) {  // the line's head is all here: no copy
        seen = std::min(n, need);
        Classify(p, seen);
      } else {  // the head goes on in the next block
        seen = std::min(n, need - head_.size());
        head_.append(p, seen);
        if (head_.size() < need && !ends) return;
        Classify(head_.constData(), head_.size());
      }
      p += seen;
      n -= seen;
    }
    if (!matched_.empty() && n > 0) {
      const qsizetype room = captureCap_ < 0 ? n : std::min(n, captureCap_ - capture_.size());
      if (room > 0) capture_.append(p, room);
    }
  }

  // Decides what the line is, from its first bytes (all of them for a short line).
  void Classify(const char* head, qsizetype size) {
    classified_ = true;
    if (!inSection_) {
      inSection_ = size >= header_.size() && UpperEquals(head, header_);
      return;  // the header line itself holds no entry
    }
    for (std::size_t l = 0; l < keys_.lengths_.size(); ++l) {
      const qsizetype k = keys_.lengths_[l];
      if (size <= k || head[k] != '=') continue;
      // The keys of this length that the line's head reads as, letter case aside.
      lineKey_.resize(k);
      for (qsizetype j = 0; j < k; ++j) lineKey_[j] = upperOf_[static_cast<unsigned char>(head[j])];
      const auto& bucket = keys_.byLength_[l];
      const auto [first, last] = std::equal_range(bucket.begin(), bucket.end(), QStringView(lineKey_),
                                                  KeyOrder{keys_.keys_});
      for (auto at = first; at != last; ++at) {
        const std::size_t i = *at;
        const KeySet::Key& key = keys_.keys_[i];
        if (found_[i]) continue;
        found_[i] = 1;
        --remaining_;
        matched_.push_back(i);
        if (key.limit < 0)
          captureCap_ = -1;
        else if (captureCap_ >= 0)
          captureCap_ = std::max(captureCap_, k + 1 + key.limit);
      }
    }
    if (!matched_.empty()) {  // the capture's buffer is kept from line to line
      capture_.resize(0);
      capture_.append(head, captureCap_ < 0 ? size : std::min(size, captureCap_));
    }
  }

  void EndLine() {
    if (keyed_) EndKeyedLine();
    if (watched_) watcher_->End(lineEnds_ + 1);
    begun_ = false;
    keyed_ = false;
    watched_ = false;
    Stops();
  }

  // Makes stops_ again when what it depends on has changed: the bytes that may begin a line
  // that matters, to the keys (the header looked for, or after it an entry) or to the watcher.
  void Stops() {
    const std::uint64_t changes = watcher_ != nullptr ? watcher_->Changes() : 0;
    if (stopsMade_ && stopsInSection_ == inSection_ && stopsKeysDone_ == keysDone_ &&
        stopsChanges_ == changes)
      return;
    stopsMade_ = true;
    stopsInSection_ = inSection_;
    stopsKeysDone_ = keysDone_;
    stopsChanges_ = changes;
    stopCount_ = 0;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      bool stop = watcher_ != nullptr && watcher_->Wants(byte);
      if (!keysDone_)
        stop = stop || (inSection_ ? keys_.entryStart_[byte] : upperOf_[byte] == header_.front());
      stop = stop && b != '\r' && b != '\n';  // a line end begins no line
      stops_[byte] = stop;
      if (!stop) continue;
      if (stopCount_ < kStopBytes)
        stopBytes_[static_cast<std::size_t>(stopCount_)] = static_cast<char>(b);
      ++stopCount_;
    }
  }

  void EndKeyedLine() {
    if (!classified_) Classify(head_.constData(), head_.size());
    for (const std::size_t i : matched_) {
      const KeySet::Key& key = keys_.keys_[i];
      const qsizetype from = std::min(key.upper.size() + 1, capture_.size());
      qsizetype size = capture_.size() - from;
      if (key.limit >= 0) size = std::min(size, key.limit);
      if (size > 0) values_[i] = FromCodePage(QByteArrayView(capture_).sliced(from, size));
    }
    head_.resize(0);  // keeps its buffer for the next line
    matched_.clear();
    captureCap_ = 0;
    classified_ = false;
    keysDone_ = inSection_ && remaining_ == 0;
  }

  // Orders key indices and a line's upper-cased head by text.
  struct KeyOrder {
    const std::vector<KeySet::Key>& keys;
    bool operator()(std::size_t a, QStringView b) const { return QStringView(keys[a].upper) < b; }
    bool operator()(QStringView a, std::size_t b) const { return a < QStringView(keys[b].upper); }
  };

  const KeySet& keys_;
  LineWatcher* const watcher_;
  const QChar* const upperOf_;  // UpperOfBytes()
  QString lineKey_;  // a line's head read as a key, kept from line to line
  QString header_;          // "[SECTION]", upper-cased; empty without a section
  bool inSection_ = true;   // the header has been found (or none is looked for)
  std::vector<char> found_;
  std::vector<QString> values_;
  std::size_t remaining_ = 0;
  bool keysDone_ = false;  // no line can change a value any more
  std::int64_t lineEnds_ = 0;  // before the current line

  // The first bytes of the lines that may matter (Stops), and what they were made for.
  static constexpr int kStopBytes = 16;  // at most so many are looked for all at once
  std::array<bool, 256> stops_{};
  std::array<char, kStopBytes> stopBytes_{};
  int stopCount_ = 0;
  bool stopsMade_ = false;
  bool stopsInSection_ = false;
  bool stopsKeysDone_ = false;
  std::uint64_t stopsChanges_ = 0;

  // The current line.
  QByteArray head_;
  bool classified_ = false;
  bool begun_ = false;
  bool keyed_ = false;    // it may change a value
  bool watched_ = false;  // the watcher wants it
  bool skipLf_ = false;
  std::vector<std::size_t> matched_;  // the keys whose entry it is
  QByteArray capture_;                // its bytes as far as the values need them
  qsizetype captureCap_ = 0;          // how far that is, or -1 for the whole line
};

namespace {

// The description of what stands at the path when it is no file that a write may replace,
// or the empty text. `target` becomes the file to replace: through a symbolic link, the file
// it points to.
QString ReplaceableTarget(const QByteArray& native, QByteArray& target, bool& existed,
                          mode_t& mode) {
  target = native;
  existed = false;
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0) {
    const int error = errno;
    return error == ENOENT ? QString() : Describe(Tr(filetexts::kCannotCreate), Cause(error));
  }
  if (S_ISLNK(info.st_mode)) {
    if (::stat(native.constData(), &info) != 0)
      return Describe(Tr(filetexts::kCannotCreate), Cause(errno));
    if (!S_ISREG(info.st_mode)) return Text(Tr(filetexts::kNotOrdinaryFile));
    char* real = ::realpath(native.constData(), nullptr);
    if (real == nullptr) return Describe(Tr(filetexts::kCannotCreate), Cause(errno));
    target = QByteArray(real);
    std::free(real);  // NOLINT: realpath's own allocation
  } else if (!S_ISREG(info.st_mode)) {
    return Text(Tr(filetexts::kNotOrdinaryFile));
  }
  existed = true;
  mode = info.st_mode & 07777;
  return QString();
}

// A name beside the target for the moment before the rename that puts a file in its place.
QByteArray NameBeside(const QByteArray& target) {
  static std::atomic<unsigned> counter{0};
  const auto seed = static_cast<unsigned long long>(::getpid()) * 1000003ULL +
                    counter.fetch_add(1) * 7919ULL +
                    static_cast<unsigned long long>(
                        std::chrono::steady_clock::now().time_since_epoch().count());
  return target + '.' + QByteArray::number(seed % 2176782336ULL, 36);
}

// Creates a new file beside the target for the text, named after it. Its permissions are the
// old file's, or those of any new file (the umask applies).
int CreateBeside(const QByteArray& target, bool existed, mode_t mode, QByteArray& temp,
                 int& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = NameBeside(target);
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          existed ? 0600 : 0666);
    if (fd >= 0) {
      if (existed && ::fchmod(fd, mode) != 0) {
        error = errno;
        ::close(fd);
        ::unlink(temp.constData());
        return -1;
      }
      return fd;
    }
    error = errno;
    if (error != EEXIST) return -1;
  }
  return -1;
}

// Creates a file without a name in the target's folder (Linux), with the permissions
// CreateBeside gives: a write cut short by a kill leaves nothing behind.
int CreateUnnamed(const QByteArray& target, bool existed, mode_t mode, int& error) {
#ifdef O_TMPFILE
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash < 0    ? QByteArray(".")
                            : slash == 0 ? QByteArray("/")
                                         : target.left(slash);
  const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                        existed ? 0600 : 0666);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (existed && ::fchmod(fd, mode) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
#else
  (void)target;
  (void)existed;
  (void)mode;
  error = EOPNOTSUPP;
  return -1;
#endif
}

// The errors by which a system or a file system says it cannot make or name a file without a
// name there; the write then takes the named way.
bool UnnamedRefused(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS ||
         error == EPERM || error == ENOENT;
}

// Gives the unnamed file `fd` the name `name`: 0, or the error (EEXIST when the name is taken).
int LinkUnnamed(int fd, const QByteArray& name) {
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
    return 0;
  int error = errno;
#ifdef AT_EMPTY_PATH
  if (error == ENOENT) {  // no /proc: the call for those who may link by descriptor
    if (::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0) return 0;
    error = errno;
  }
#endif
  return error;
}

// Writes all the bytes to the file and, unless `store` is false, stores them for good: the
// description of a failure, or the empty text.
QString WriteAll(int fd, QByteArrayView bytes, bool store = true) {
  const char* p = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n =
        ::write(fd, p, static_cast<std::size_t>(std::min<qsizetype>(left, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Describe(Tr(filetexts::kCannotWrite), Cause(n < 0 ? errno : ENOSPC));
    p += n;
    left -= n;
  }
  // Stored before it replaces the old file: a failure here still keeps the old one.
  if (store && ::fsync(fd) != 0) return Describe(Tr(filetexts::kCannotWrite), Cause(errno));
  return QString();
}

// Puts the whole, stored unnamed file in the target's place. A target that did not exist gets
// its name at once; one that did is replaced by a rename from a name beside it, which the
// file bears only between those two calls. `refused` tells that the system cannot name the
// file at all (the caller then takes the named way).
QString PublishUnnamed(int fd, const QByteArray& target, bool existed, bool& refused) {
  refused = false;
  if (!existed) {
    const int error = LinkUnnamed(fd, target);
    if (error == 0) return QString();
    if (error != EEXIST) {
      refused = UnnamedRefused(error);
      return Describe(Tr(filetexts::kCannotReplace), Cause(error));
    }
    // Something took the name meanwhile: it is replaced, as an old file is.
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray temp = NameBeside(target);
    const int error = LinkUnnamed(fd, temp);
    if (error == EEXIST) continue;
    if (error != 0) {
      refused = UnnamedRefused(error);
      return Describe(Tr(filetexts::kCannotReplace), Cause(error));
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
      const int renameError = errno;
      ::unlink(temp.constData());  // the name this call has just made
      return Describe(Tr(filetexts::kCannotReplace), Cause(renameError));
    }
    return QString();
  }
  return Describe(Tr(filetexts::kCannotReplace), Cause(EEXIST));
}

// The named way: a new file beside the target, renamed into its place once whole and stored.
QString ReplaceThroughNamedFile(const QByteArray& target, bool existed, mode_t mode,
                                QByteArrayView bytes, bool store) {
  QByteArray temp;
  int error = 0;
  Descriptor fd(CreateBeside(target, existed, mode, temp, error));
  if (fd.Get() < 0) return Describe(Tr(filetexts::kCannotCreate), Cause(error));
  QString failure = WriteAll(fd.Get(), bytes, store);
  if (failure.isEmpty() && fd.Close() != 0)
    failure = Describe(Tr(filetexts::kCannotWrite), Cause(errno));
  if (failure.isEmpty() && ::rename(temp.constData(), target.constData()) != 0)
    failure = Describe(Tr(filetexts::kCannotReplace), Cause(errno));
  if (!failure.isEmpty()) {
    fd.Close();
    ::unlink(temp.constData());  // made by CreateBeside, never an existing file
  }
  return failure;
}

// Writes the bytes to a new file and puts it in the target's place once it is whole and
// stored. Where the system can, the new file has no name until then, so that a kill during
// the write leaves nothing. The description of a failure, or the empty text.
QString Replace(const QByteArray& native, QByteArrayView bytes, bool store = true) {
  if (!Nameable(native)) return Describe(Tr(filetexts::kCannotCreate), Cause(ENOENT));
  QByteArray target;
  bool existed = false;
  mode_t mode = 0;
  if (QString refused = ReplaceableTarget(native, target, existed, mode); !refused.isEmpty())
    return refused;

  int error = 0;
  Descriptor fd(CreateUnnamed(target, existed, mode, error));
  if (fd.Get() >= 0) {
    if (QString failure = WriteAll(fd.Get(), bytes, store); !failure.isEmpty()) return failure;
    bool refused = false;
    QString failure = PublishUnnamed(fd.Get(), target, existed, refused);
    if (!refused) return failure;
  } else if (!UnnamedRefused(error)) {
    return Describe(Tr(filetexts::kCannotCreate), Cause(error));
  }
  return ReplaceThroughNamedFile(target, existed, mode, bytes, store);
}

}  // namespace

bool FileExists(const FilePath& path) {
  if (!Nameable(path.native)) return false;  // no file can bear such a name
  struct stat info {};
  if (::stat(path.native.constData(), &info) == 0) return S_ISREG(info.st_mode);
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR) return false;
  throw FileFailure(Describe(Tr(filetexts::kSearchFailed), Cause(error)));
}

std::vector<QString> ReadValues(const FilePath& path, const QString& section, const KeySet& keys,
                                LineWatcher* watcher, qsizetype block) {
  struct stat info {};
  Descriptor fd(OpenOrdinaryFile(path.native, info));
  KeyedScanner scanner(section, keys, watcher);
  if (watcher != nullptr) watcher->Start(static_cast<qint64>(info.st_size));
  // One block buffer, kept for every read of the program.
  const std::size_t size = static_cast<std::size_t>(block > 0 ? block : kReadBlock);
  thread_local std::vector<char> buffer;
  if (buffer.size() < size) buffer.resize(size);
  while (!scanner.Done()) {
    const ssize_t got = ::read(fd.Get(), buffer.data(), size);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileFailure(Describe(Tr(filetexts::kCannotRead), Cause(errno)));
    }
    if (got == 0) {
      scanner.Finish();
      break;
    }
    scanner.Feed(buffer.data(), got);
  }
  return scanner.TakeValues();
}

std::vector<QString> ReadValuesFrom(QByteArrayView bytes, const QString& section,
                                    const KeySet& keys, LineWatcher* watcher, qsizetype block) {
  KeyedScanner scanner(section, keys, watcher);
  if (watcher != nullptr) watcher->Start(bytes.size());
  const qsizetype step = block > 0 ? block : std::max<qsizetype>(bytes.size(), 1);
  bool more = true;
  for (qsizetype at = 0; more && at < bytes.size(); at += step)
    more = scanner.Feed(bytes.data() + at, std::min(step, bytes.size() - at));
  if (more) scanner.Finish();
  return scanner.TakeValues();
}

QString ReadValue(const QString& path, const QString& section, const QString& key) {
  if (path.isEmpty()) return QString();
  try {
    return ReadValues(FilePath(path), section, {KeyRequest{key}}).front();
  } catch (const FileFailure&) {
    return QString();
  } catch (const std::bad_alloc&) {
    return QString();
  }
}

bool SpecialFileExists(const FilePath& path) {
  struct stat info {};
  return Nameable(path.native) && ::stat(path.native.constData(), &info) == 0 &&
         !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::optional<QByteArray> ReadSmallFile(const FilePath& path, qint64 maxBytes) {
  struct stat info {};
  Descriptor fd(OpenOrdinaryFile(path.native, info, true));
  if (fd.Get() < 0) return std::nullopt;
  if (info.st_size > maxBytes) throw FileFailure(Text(Tr(filetexts::kTooLarge)));
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(std::max<off_t>(info.st_size, 0)) + 1);
  qsizetype got = 0;
  while (true) {
    if (got == bytes.size()) {  // the file grows while it is read
      if (got > maxBytes) throw FileFailure(Text(Tr(filetexts::kTooLarge)));
      bytes.resize(std::min<qint64>(maxBytes + 1, got * 2 + 1));
    }
    const ssize_t n = ::read(fd.Get(), bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileFailure(Describe(Tr(filetexts::kCannotRead), Cause(errno)));
    }
    if (n == 0) break;
    got += n;
  }
  if (got > maxBytes) throw FileFailure(Text(Tr(filetexts::kTooLarge)));
  bytes.resize(got);
  return bytes;
}

QString ReplaceFile(const FilePath& path, QByteArrayView bytes) {
  try {
    return Replace(path.native, bytes);
  } catch (const std::bad_alloc&) {
    return Text(Tr(filetexts::kOutOfMemory));
  }
}

QString ReplaceFileUnstored(const FilePath& path, QByteArrayView bytes) {
  try {
    return Replace(path.native, bytes, false);
  } catch (const std::bad_alloc&) {
    return Text(Tr(filetexts::kOutOfMemory));
  }
}

std::string WriteFailureMessage(const FilePath& path, const QString& failure) {
  std::string message(Tr(filetexts::kWriteFailed1));
  message += path.shown;
  message += Tr(filetexts::kWriteFailed2);
  return JoinMessage(message, failure);
}

std::string_view WriteFailureTitle() { return Tr(filetexts::kWriteTitle); }

void WriteText(const FilePath& path, const QString& text, MessageBoxes& boxes) {
  boxes.SetBusy(true);
  QString failure;
  try {
    QByteArray bytes = ToCodePage(text);
    bytes.append("\r\n", 2);
    failure = Replace(path.native, bytes);
  } catch (const std::bad_alloc&) {
    failure = Text(Tr(filetexts::kOutOfMemory));
  }
  boxes.SetBusy(false);
  if (failure.isEmpty()) return;
  boxes.Message(WriteFailureMessage(path, failure), Icon::Exclamation, Buttons::Ok,
                std::string(Tr(filetexts::kWriteTitle)));
}

}  // namespace shm
