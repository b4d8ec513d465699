#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/recording_window.h"
#include "file_helpers.h"
#include "files/code_page.h"
#include "files/file_failure.h"
#include "files/terminal.h"

namespace shm::test {
namespace {

// ------------------------------------------------------------------ ReadValue

// A file of lines (joined by CR LF) and what ReadValue gives for a section and key.
struct Lookup {
  const char* name;
  const char* content;  // UTF-8, written as Windows-1251
  const char* section;
  const char* key;
  const char* value;
};

class ReadValueLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(ReadValueLookup, FindsTheValue) {
  const Lookup& l = GetParam();
  TempFolder folder;
  const QString path = folder.Path("keyed.txt");
  WriteBytes(path, Cp1251(l.content));
  EXPECT_EQ(ReadValue(path, Q(l.section), Q(l.key)), Q(l.value));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ReadValueLookup,
    ::testing::Values(
        Lookup{"Exact", "[Save]\r\nMW=22\r\n", "Save", "MW", "22"},
        Lookup{"LowerCase", "[save]\r\nMW=22\r\n", "Save", "MW", "22"},
        Lookup{"UpperCaseWithTail", "[SAVE] kept\r\nMW=22\r\n", "Save", "MW", "22"},
        Lookup{"BlankBefore", " [Save]\r\nMW=22\r\n", "Save", "MW", ""},
        Lookup{"NoClosingBracket", "[Save\r\nMW=22\r\n", "Save", "MW", ""},
        Lookup{"OtherSection", "[Saved]\r\nMW=22\r\n", "Save", "MW", ""},
        Lookup{"CyrillicSection", "[игра]\r\nключ=да\r\n", "ИГРА", "КЛЮЧ", "да"},
        Lookup{"NoSectionSearchesFromFirstLine", "MW=1\r\n[Save]\r\nMW=2\r\n", "", "MW", "1"}),
    ByName());

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadValueLookup,
    ::testing::Values(
        Lookup{"Exact", "[Save]\r\nMW=22\r\n", "Save", "MW", "22"},
        Lookup{"LowerCase", "[Save]\r\nmw=22\r\n", "Save", "MW", "22"},
        Lookup{"BlankAfterEqualsKept", "[Save]\r\nMW= 22\r\n", "Save", "MW", " 22"},
        Lookup{"BlankBeforeEquals", "[Save]\r\nMW = 22\r\n", "Save", "MW", ""},
        Lookup{"LongerKey", "[Save]\r\nMWX=1\r\n", "Save", "MW", ""},
        Lookup{"FlagIsNoName", "[Save]\r\nN1A=1\r\n", "Save", "N1", ""},
        Lookup{"PositionIsNoName", "[Save]\r\nN1CX=300\r\n", "Save", "N1", ""},
        Lookup{"EmptyValue", "[Save]\r\nN1=\r\n", "Save", "N1", ""},
        Lookup{"FurtherEquals", "[Save]\r\nN1=a=b\r\n", "Save", "N1", "a=b"},
        Lookup{"TrailingBlanksKept", "[Save]\r\nN1=  \r\n", "Save", "N1", "  "},
        Lookup{"CyrillicValue", "[Save]\r\nN4=Бобёр\r\n", "Save", "N4", "Бобёр"},
        Lookup{"UnderLaterHeader", "[Save]\r\n[Other]\r\nMW=22\r\n", "Save", "MW", "22"},
        Lookup{"AboveItsHeaderOnly", "MW=22\r\n[Save]\r\nMH=19\r\n", "Save", "MW", ""},
        Lookup{"FirstOfTwoWins", "[Save]\r\nMW=1\r\nMW=2\r\n", "Save", "MW", "1"},
        Lookup{"SearchStartsAfterFirstHeader", "[Save]\r\nMW=1\r\n[Save]\r\nMW=2\r\n", "Save",
               "MW", "1"},
        Lookup{"MissingKey", "[Save]\r\nMH=19\r\n", "Save", "MW", ""}),
    ByName());

INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReadValueLookup,
    ::testing::Values(
        Lookup{"CrOnly", "[Save]\rMW=22\rMH=19\r", "Save", "MH", "19"},
        Lookup{"LastLineWithoutEnd", "[Save]\r\nMW=22", "Save", "MW", "22"},
        Lookup{"LfAloneEndsALine", "[Save]\r\nN1=a\nb\r\n", "Save", "N1", "a"},
        Lookup{"LfOnlyFile", "[Save]\nMW=22\n", "Save", "MW", "22"},
        Lookup{"LfOnlyFileLaterKey", "[Save]\nMW=22\nMH=19\n", "Save", "MH", "19"},
        Lookup{"LfInsideCrLfFile", "[Save]\r\nMW=22\nMH=19\r\n", "Save", "MH", "19"},
        Lookup{"CrCrIsAnEmptyLine", "[Save]\r\rMW=22\r", "Save", "MW", "22"},
        Lookup{"LfLfIsAnEmptyLine", "[Save]\n\nMW=22\n", "Save", "MW", "22"},
        Lookup{"LfCrIsTwoLineEnds", "[Save]\n\rMW=22\r", "Save", "MW", "22"}),
    ByName());

// Nothing to read gives an empty text, whatever the reason.
struct NothingToRead {
  const char* name;
  QString (*path)(const TempFolder& folder);
  const char* section;
};

class ReadValueOfNothing : public ::testing::TestWithParam<NothingToRead> {};

TEST_P(ReadValueOfNothing, GivesEmptyText) {
  TempFolder folder;
  EXPECT_EQ(ReadValue(GetParam().path(folder), QString::fromLatin1(GetParam().section),
                      QStringLiteral("MW")),
            QString());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ReadValueOfNothing,
    ::testing::Values(
        NothingToRead{"EmptyPath", [](const TempFolder&) { return QString(); }, "Save"},
        NothingToRead{"MissingFile", [](const TempFolder& f) { return f.Path("missing.rsv"); },
                      "Save"},
        NothingToRead{"Folder", [](const TempFolder& f) { return f.Root(); }, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReadValue, LeavesTheFileClosedAndReadsItAfresh) {
  TempFolder folder;
  const QString path = folder.Path("keyed.txt");
  WriteBytes(path, "[Save]\r\nMW=1\r\n");
  EXPECT_EQ(ReadValue(path, QStringLiteral("Save"), QStringLiteral("MW")), QStringLiteral("1"));
  WriteBytes(path, "[Save]\r\nMW=2\r\n");
  EXPECT_EQ(ReadValue(path, QStringLiteral("Save"), QStringLiteral("MW")), QStringLiteral("2"));
  EXPECT_TRUE(QFile::remove(path));  // nothing holds it open
}

// A CR at the very end of one read block and its LF at the start of the next still end one
// line together; the LF must not begin the next line.
TEST(ReadValue, CrLfSplitAcrossReadBlocks) {
  TempFolder folder;
  const QString path = folder.Path("long.txt");
  for (const int crAt : {65535, 65536, 65534, 131071}) {
    QByteArray bytes("[Save]\r\n");
    bytes.append(QByteArray(crAt - bytes.size(), 'x'));
    bytes.append("\r\nMW=22\r\n");
    ASSERT_EQ(bytes.indexOf("\r\nMW"), crAt);
    WriteBytes(path, bytes);
    EXPECT_EQ(ReadValue(path, QStringLiteral("Save"), QStringLiteral("MW")), QStringLiteral("22"))
        << "CR at " << crAt;
  }
}

TEST(ReadValue, LongValueAcrossReadBlocks) {
  TempFolder folder;
  const QString path = folder.Path("long.txt");
  const QByteArray value(200000, 'y');
  WriteBytes(path, "[Save]\r\nN1=" + value + "\r\nN2=z");
  EXPECT_EQ(ReadValue(path, QStringLiteral("Save"), QStringLiteral("N1")), QString::fromLatin1(value));
  EXPECT_EQ(ReadValue(path, QStringLiteral("Save"), QStringLiteral("N2")), QStringLiteral("z"));
}

TEST(ReadValue, LeavesItsArgumentsUnchanged) {
  TempFolder folder;
  const QString path = folder.Path("keyed.txt");
  WriteBytes(path, "[Save]\r\nmw=22\r\n");
  QString section = QStringLiteral("save");
  QString key = QStringLiteral("Mw");
  ReadValue(path, section, key);
  EXPECT_EQ(section, QStringLiteral("save"));
  EXPECT_EQ(key, QStringLiteral("Mw"));
}

// ------------------------------------------------------------------ ReadValues

// The lookup rules as plainly as they can be put: the file split into lines, then a walk to
// the first header and on to the first entry of the key. The one-pass reader must agree.
QString ReferenceValue(const QByteArray& file, const QString& section, const QString& key) {
  std::vector<QByteArray> lines;
  QByteArray line;
  bool begun = false;
  for (qsizetype i = 0; i < file.size(); ++i) {
    if (file[i] == '\r' || file[i] == '\n') {
      lines.push_back(line);
      line.clear();
      begun = false;
      if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
    } else {
      line += file[i];
      begun = true;
    }
  }
  if (begun) lines.push_back(line);
  std::size_t at = 0;
  if (!section.isEmpty()) {
    const QString header = QStringLiteral("[") + section.toUpper() + QStringLiteral("]");
    while (at < lines.size() &&
           FromCodePage(lines[at].first(std::min(lines[at].size(), header.size()))).toUpper() !=
               header)
      ++at;
    if (at == lines.size()) return QString();
    ++at;
  }
  const qsizetype k = key.size();
  for (; at < lines.size(); ++at) {
    const QByteArray& l = lines[at];
    if (l.size() > k && l[k] == '=' && FromCodePage(l.first(k)).toUpper() == key.toUpper())
      return FromCodePage(l.sliced(k + 1));
  }
  return QString();
}

// Random keyed files built from a few line shapes (headers, entries in any letter case, line
// ends of every kind, bytes above ASCII), so that every rule meets every other.
QByteArray RandomKeyedFile(std::mt19937& random) {
  static const char* const pieces[] = {
      "[Save]", "[save] tail", "[SAVE", " [Save]", "[Other]", "[", "MW=22", "mw=", "MW =1",
      "MWX=2", "N1=\xC7\xFF\xE1\xEB\xE8\xEA", "n1a=1", "N1A=0", "N1CX=300", "N1=a=b", "=x",
      "Curg=3", "\xDF\xE4=\xF0", "\r", "\n", "\r\n", "\n\r", "x", "=", "N"};
  QByteArray file;
  const int count = static_cast<int>(random() % 24);
  for (int i = 0; i < count; ++i) file += pieces[random() % std::size(pieces)];
  return file;
}

struct Scan {
  const char* name;
  std::uint32_t seed;
};

class ReadValuesAgree : public ::testing::TestWithParam<Scan> {};

TEST_P(ReadValuesAgree, WithTheRulesKeyByKey) {
  TempFolder folder;
  const QString path = folder.Path("keyed.txt");
  std::mt19937 random(GetParam().seed);
  const std::vector<QString> sections{QStringLiteral("Save"), QString(), QStringLiteral("save"),
                                      QStringLiteral("Other")};
  std::vector<KeyRequest> keys;
  for (const char* key : {"MW", "mw", "N1", "N1A", "N1CX", "Curg", "", "N", "\xD1\x8F\xD0\xB4"})
    keys.push_back({QString::fromUtf8(key)});
  for (int round = 0; round < 150; ++round) {
    const QByteArray file = RandomKeyedFile(random);
    WriteBytes(path, file);
    for (const QString& section : sections) {
      const std::vector<QString> values = ReadValues(path, section, keys);
      ASSERT_EQ(values.size(), keys.size());
      ASSERT_EQ(ReadValuesFrom(file, section, keys), values) << "in memory";
      for (const qsizetype block : {1, 2, 3, 5})
        ASSERT_EQ(ReadValuesFrom(file, section, keys, nullptr, block), values)
            << "in blocks of " << block;
      for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(values[i], ReferenceValue(file, section, keys[i].key))
            << "file " << file.toPercentEncoding().toStdString() << " section "
            << section.toStdString() << " key " << keys[i].key.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReadValuesAgree,
                         ::testing::Values(Scan{"First", 1}, Scan{"Second", 2092},
                                           Scan{"Third", 77}),
                         ByName());

TEST(ReadValues, KeysInAnyOrderAndTwiceGiveTheirOwnValues) {
  TempFolder folder;
  const QString path = folder.Path("keyed.txt");
  WriteBytes(path, "[Save]\r\nMH=19\r\nMW=22\r\nN1=a=b\r\n");
  const std::vector<QString> values = ReadValues(
      path, QStringLiteral("Save"),
      {{QStringLiteral("MW")}, {QStringLiteral("N1")}, {QStringLiteral("MH")},
       {QStringLiteral("mw")}, {QStringLiteral("N1=a")}, {QStringLiteral("NUM")}});
  EXPECT_EQ(values, (std::vector<QString>{QStringLiteral("22"), QStringLiteral("a=b"),
                                          QStringLiteral("19"), QStringLiteral("22"),
                                          QStringLiteral("b"), QString()}));
}

TEST(ReadValues, LimitKeepsTheFirstCharacters) {
  TempFolder folder;
  const QString path = folder.Path("keyed.txt");
  WriteBytes(path, "[Save]\r\nN1=" + QByteArray(300000, 'y') + "z\r\nN2=ab\r\n");
  const std::vector<QString> values =
      ReadValues(path, QStringLiteral("Save"),
                 {{QStringLiteral("N1"), 20}, {QStringLiteral("N2"), 20}, {QStringLiteral("N1"), 0},
                  {QStringLiteral("N1")}});
  EXPECT_EQ(values[0], QString(20, QLatin1Char('y')));
  EXPECT_EQ(values[1], QStringLiteral("ab"));
  EXPECT_EQ(values[2], QString());
  EXPECT_EQ(values[3], QString(300000, QLatin1Char('y')) + QLatin1Char('z'));
}

// Every split of a file into read blocks gives the same values: headers, keys, CR LF pairs
// and values cut at the block boundary.
TEST(ReadValues, ValuesAcrossEveryBlockBoundary) {
  TempFolder folder;
  const QString path = folder.Path("keyed.txt");
  const QByteArray tail = "[Save]\r\nMW=22\r\nN1=\xC7\xFF\r\rN1A=1\rCurg=2";
  for (qsizetype shift = 0; shift <= tail.size(); ++shift) {
    const qsizetype pad = 65536 - 2 - shift;
    WriteBytes(path, QByteArray(pad, 'x') + "\r\n" + tail);
    const std::vector<QString> values =
        ReadValues(path, QStringLiteral("save"),
                   {{QStringLiteral("MW")}, {QStringLiteral("N1")}, {QStringLiteral("n1a")},
                    {QStringLiteral("Curg")}});
    EXPECT_EQ(values, (std::vector<QString>{QStringLiteral("22"), Q("Зя"), QStringLiteral("1"),
                                            QStringLiteral("2")}))
        << "shift " << shift;
  }
}

// Writes down the lines it wants, each with its number: "3:text".
class LineRecorder final : public LineWatcher {
 public:
  explicit LineRecorder(std::string_view firsts) {
    for (const char c : firsts) Want(static_cast<unsigned char>(c), true);
  }
  void Start(qint64 bytes) override { size = bytes; }
  void Piece(const char* bytes, qsizetype n) override {
    EXPECT_GT(n, 0);
    line_.append(bytes, static_cast<std::size_t>(n));
  }
  void End(std::int64_t number) override {
    lines.push_back(std::to_string(number) + ":" + line_);
    line_.clear();
  }

  qint64 size = -1;
  std::vector<std::string> lines;

 private:
  std::string line_;
};

struct Watched {
  const char* name;
  std::string text;
  const char* firsts;  // the first bytes of the lines wanted
  std::vector<std::string> lines;
};

void PrintTo(const Watched& w, std::ostream* out) { *out << w.name; }

class WatchedLines : public ::testing::TestWithParam<Watched> {};

// A watcher gets the lines it wants, whole and numbered as every line end counts (CR LF once),
// whatever the size of the blocks the file comes in: every block size from one byte to the
// whole text, so that each byte, the CR and the LF of a pair among them, ends a block in some
// read. The values read beside it are those read without it.
TEST_P(WatchedLines, WholeAndNumberedInBlocksOfAnySize) {
  const Watched& w = GetParam();
  const QByteArray text(w.text.data(), static_cast<qsizetype>(w.text.size()));
  const QString section = QStringLiteral("S");
  TempFolder folder;
  const QString path = folder.Path("watched.txt");
  WriteBytes(path, text);
  // With keys, and without any: then the watcher alone has the file read to its end.
  for (const KeySet& keys : {KeySet{{QStringLiteral("a")}, {QStringLiteral("b")}}, KeySet{}}) {
    const std::vector<QString> values = ReadValuesFrom(text, section, keys);
    for (qsizetype block = 0; block <= text.size() + 1; ++block) {
      SCOPED_TRACE(std::to_string(keys.Size()) + " keys, block " + std::to_string(block));
      LineRecorder inMemory(w.firsts);
      EXPECT_EQ(ReadValuesFrom(text, section, keys, &inMemory, block), values);
      EXPECT_EQ(inMemory.lines, w.lines);
      EXPECT_EQ(inMemory.size, text.size());
      LineRecorder fromFile(w.firsts);
      EXPECT_EQ(ReadValues(path, section, keys, &fromFile, block), values);
      EXPECT_EQ(fromFile.lines, w.lines);
      EXPECT_EQ(fromFile.size, text.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, WatchedLines,
    ::testing::Values(
        Watched{"CrLf", "a=1\r\nb\r\n\r\nab\r\n", "a", {"1:a=1", "4:ab"}},
        Watched{"CrAlone", "a\rb\r\ra", "a", {"1:a", "4:a"}},
        Watched{"LfAlone", "\na\n\nb=2\na\n", "ab", {"2:a", "4:b=2", "5:a"}},
        Watched{"LfThenCr", "a\n\ra\r\n\na\r\r\n\n\r", "a", {"1:a", "3:a", "5:a"}},
        Watched{"HeaderAndValues", "x\r\n[S]\r\na=1\r\n[T]\r\nb=2", "[b",
                {"2:[S]", "4:[T]", "5:b=2"}},
        Watched{"LongLine", "b\r\na" + std::string(70, 'x') + "\r\ny" + std::string(70, 'a') + "\na",
                "a", {"2:a" + std::string(70, 'x'), "4:a"}},
        Watched{"NothingWanted", "a\r\nb\r\n", "", {}},
        Watched{"Empty", "", "a", {}}),
    ByName());

// The lines of a text by the rules alone, numbered, that begin with one of `firsts`: what a
// watcher must be given.
std::vector<std::string> ReferenceLines(const std::string& text, std::string_view firsts) {
  std::vector<std::string> lines;
  std::int64_t number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\r', at), text.find('\n', at));
    const std::string line =
        text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    ++number;
    if (!line.empty() && firsts.find(line[0]) != std::string_view::npos)
      lines.push_back(std::to_string(number) + ":" + line);
    if (end == std::string::npos) break;
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Random texts of short and long lines, runs of line ends of every kind and lines wanted here
// and there, so that every kind of line and line end meets every place in a block and in the
// stretches the reader passes over many bytes at a time: the watcher gets the lines the rules
// give, in blocks of any size, beside the values of keys and without any.
TEST(ReadValues, WatcherAgreesWithTheLineRules) {
  static const char* const pieces[] = {"x", "xy", "b=1", "a", "a=1", "[S]", "[s", "[",
                                       "\r", "\n", "\r\n", "\n\r", "\r\r\n",
                                       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};
  std::mt19937 random(2092);
  TempFolder folder;
  const QString path = folder.Path("watched.txt");
  const QString section = QStringLiteral("S");
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 120);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    WriteBytes(path, bytes);
    const std::string_view firsts = round % 2 == 0 ? "a" : "a[x";
    const std::vector<std::string> expected = ReferenceLines(text, firsts);
    for (const KeySet& keys : {KeySet{{QStringLiteral("a")}, {QStringLiteral("b")}}, KeySet{}}) {
      const std::vector<QString> values = ReadValuesFrom(bytes, section, keys);
      for (const qsizetype block : {0, 1, 2, 3, 7, 16, 17, 31, 64}) {
        LineRecorder inMemory(firsts);
        ASSERT_EQ(ReadValuesFrom(bytes, section, keys, &inMemory, block), values);
        ASSERT_EQ(inMemory.lines, expected)
            << "text " << bytes.toPercentEncoding().toStdString() << " block " << block;
      }
      LineRecorder fromFile(firsts);
      ASSERT_EQ(ReadValues(path, section, keys, &fromFile, 16), values);
      ASSERT_EQ(fromFile.lines, expected) << "file " << bytes.toPercentEncoding().toStdString();
    }
  }
}

TEST(ReadValues, FileThatCannotBeOpenedIsAFailureWithItsCause) {
  TempFolder folder;
  try {
    ReadValues(folder.Path("missing.rsv"), QStringLiteral("Save"), {{QStringLiteral("MW")}});
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.Description(), Q("Не удалось открыть файл (") +
                                         QString::fromLocal8Bit(std::strerror(ENOENT)) +
                                         QLatin1Char(')'));
  }
  try {
    ReadValues(folder.Root(), QStringLiteral("Save"), {{QStringLiteral("MW")}});
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.Description(), Q("Путь указывает не на обычный файл"));
  }
}

// ------------------------------------------------------------------ FileExists

TEST(FileExists, OrdinaryFileFolderAndMissing) {
  TempFolder folder;
  const QString file = folder.Path("game.rsv");
  WriteBytes(file, "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(folder.Root()));
  EXPECT_FALSE(FileExists(folder.Path("missing.rsv")));
  EXPECT_FALSE(FileExists(folder.Path("missing/game.rsv")));
  EXPECT_FALSE(FileExists(file + QStringLiteral("/inside.rsv")));  // a file used as a folder
  EXPECT_FALSE(FileExists(QString()));
}

TEST(FileExists, EmptyFileAndHiddenFileExist) {
  TempFolder folder;
  WriteBytes(folder.Path("empty.rsv"), QByteArray());
  WriteBytes(folder.Path(".hidden.rsv"), "x");
  EXPECT_TRUE(FileExists(folder.Path("empty.rsv")));
  EXPECT_TRUE(FileExists(folder.Path(".hidden.rsv")));
}

TEST(FileExists, WildcardsAreOrdinaryCharacters) {
  TempFolder folder;
  WriteBytes(folder.Path("game.rsv"), "x");
  EXPECT_FALSE(FileExists(folder.Path("*.rsv")));
  EXPECT_FALSE(FileExists(folder.Path("gam?.rsv")));
  WriteBytes(folder.Path("*.rsv"), "x");
  EXPECT_TRUE(FileExists(folder.Path("*.rsv")));
}

TEST(FileExists, FailedSearchReachesTheCaller) {
  TempFolder folder;
  const QString tooLong = folder.Path(std::string(300, 'a') + ".rsv");
  try {
    FileExists(tooLong);
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_FALSE(failure.Description().isEmpty());
  }
}

TEST(FileExists, FolderThatMayNotBeSearchedIsAFailure) {
  if (PermissionsIgnored()) GTEST_SKIP() << "running as root: every folder may be searched";
  TempFolder folder;
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("closed")));
  WriteBytes(folder.Path("closed/game.rsv"), "x");
  ASSERT_TRUE(QFile::setPermissions(folder.Path("closed"), QFileDevice::WriteOwner));
  EXPECT_THROW(FileExists(folder.Path("closed/game.rsv")), FileFailure);
  QFile::setPermissions(folder.Path("closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
}

// ------------------------------------------------------------------ WriteText

constexpr const char* kWriteFailedStart = "Ошибка при записи файла:";
constexpr const char* kWriteFailedMiddle =
    ". Возможно, имя неверное или текст слишком большой.\r\n\r\n";

// The single message of a failed write, checked for its icon, title and fixed parts.
void ExpectWriteFailure(const RecordingWindow& window, const QString& path) {
  const auto boxes = window.Only({"msg"});
  ASSERT_EQ(boxes.size(), 1U);
  const std::string prefix = std::string("msg(exclamation,ok,Запись файла|") + kWriteFailedStart +
                             path.toStdString() + kWriteFailedMiddle;
  EXPECT_EQ(boxes[0].rfind(prefix, 0), 0U) << boxes[0];
  EXPECT_GT(boxes[0].size(), prefix.size() + 1) << "no description of the failure";
  // The normal pointer comes back before the message.
  const auto order = window.Only({"busy", "msg"});
  ASSERT_EQ(order.size(), 3U);
  EXPECT_EQ(order[0], "busy(1)");
  EXPECT_EQ(order[1], "busy(0)");
}

TEST(WriteText, AddsOneLineEnd) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("out.txt");
  WriteText(path, QStringLiteral("a\r\n"), window);
  EXPECT_EQ(ReadBytes(path), QByteArray("a\r\n\r\n"));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"busy(1)", "busy(0)"}));
}

TEST(WriteText, EmptyText) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("out.txt");
  WriteText(path, QString(), window);
  EXPECT_EQ(ReadBytes(path), QByteArray("\r\n"));
}

TEST(WriteText, WindowsCodePageAndQuestionMarks) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("out.txt");
  WriteText(path, Q("Ёж ёж \u4e00"), window);
  EXPECT_EQ(ReadBytes(path), QByteArray("\xA8\xE6 \xB8\xE6 ?\r\n"));
}

TEST(WriteText, ReplacesALongerFileWhole) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("out.txt");
  WriteBytes(path, QByteArray(5000, 'z'));
  WriteText(path, QStringLiteral("short"), window);
  EXPECT_EQ(ReadBytes(path), QByteArray("short\r\n"));
  EXPECT_EQ(QDir(folder.Root()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(WriteText, MissingFolderShowsTheMessageAndCreatesNothing) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("no such folder/out.rsv");
  WriteText(path, QStringLiteral("x"), window);
  ExpectWriteFailure(window, path);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(folder.Path("no such folder")));
}

TEST(WriteText, PathOfAFolderShowsTheMessageAndKeepsTheFolder) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("taken");
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("taken")));
  WriteBytes(folder.Path("taken/inside"), "keep");
  WriteText(path, QStringLiteral("x"), window);
  ExpectWriteFailure(window, path);
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_EQ(ReadBytes(folder.Path("taken/inside")), QByteArray("keep"));
}

TEST(WriteText, ReadOnlyFileKeepsItsContent) {
  if (PermissionsIgnored()) GTEST_SKIP() << "running as root: permissions do not stop a write";
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("locked.rsv");
  WriteBytes(path, "old");
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
  WriteText(path, QStringLiteral("new"), window);
  ExpectWriteFailure(window, path);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(ReadBytes(path), QByteArray("old"));
}

TEST(WriteText, ReadOnlyFolderKeepsTheOldFile) {
  if (PermissionsIgnored()) GTEST_SKIP() << "running as root: permissions do not stop a write";
  TempFolder folder;
  RecordingWindow window;
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("locked")));
  const QString path = folder.Path("locked/game.rsv");
  WriteBytes(path, "old");
  ASSERT_TRUE(QFile::setPermissions(folder.Path("locked"),
                                    QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  WriteText(path, QStringLiteral("new"), window);
  QFile::setPermissions(folder.Path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
  ExpectWriteFailure(window, path);
  EXPECT_EQ(ReadBytes(path), QByteArray("old"));
}

// WriteText with the file size limit at one kilobyte for the time of the write (a limit that
// holds for root too; its signal ignored, so that the write fails with EFBIG instead).
void WriteUnderSizeLimit(const QString& path, const QString& text, RecordingWindow& window) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  WriteText(path, text, window);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, oldHandler);
}

// A write that fails half-way (the file size limit stops it after its first kilobyte, also
// for root) leaves the old file whole and no temporary file behind.
TEST(WriteText, FailureHalfWayKeepsTheOldFile) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("game.rsv");
  const QByteArray old = "[Save]\r\nMW=22\r\n";
  WriteBytes(path, old);

  WriteUnderSizeLimit(path, QString(100000, QLatin1Char('x')), window);

  ExpectWriteFailure(window, path);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(folder.Root()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("game.rsv")});
}

// The file size limit stops every write beyond its first kilobyte (also for root): a write
// failure anywhere in the text, the short text that fits in any buffer included, leaves the
// old file whole, shows the message with its cause and leaves no other file behind.
struct Stop {
  const char* name;
  int textSize;
};

class WriteTextStopped : public ::testing::TestWithParam<Stop> {};

TEST_P(WriteTextStopped, KeepsTheOldFileWhole) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("game.rsv");
  const QByteArray old = "[Save]\r\nMW=22\r\n";
  WriteBytes(path, old);

  WriteUnderSizeLimit(path, QString(GetParam().textSize, QLatin1Char('x')), window);

  ExpectWriteFailure(window, path);
  const std::string cause = "(" + QString::fromLocal8Bit(std::strerror(EFBIG)).toStdString() + ")";
  EXPECT_NE(window.Messages().at(0).find(cause), std::string::npos) << window.Messages().at(0);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(folder.Root()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("game.rsv")});
}

INSTANTIATE_TEST_SUITE_P(Sizes, WriteTextStopped,
                         ::testing::Values(Stop{"JustOverTheLimit", 1023},
                                           Stop{"SmallerThanAnyBuffer", 2000},
                                           Stop{"AboutABuffer", 16384},
                                           Stop{"Large", 1000000}),
                         ByName());

// A real full disk: a small tmpfs mounted in a private mount namespace of a child process
// (which needs root, as the tests have in CI). Each write goes over an existing file on that
// file system; the child reports what it found back through a pipe.
struct FullDisk {
  const char* name;
  int freeBytes;  // room left on the file system before the write
  int textSize;
};

class WriteTextOnAFullDisk : public ::testing::TestWithParam<FullDisk> {};

// Runs `body` in a child process with a fresh tmpfs of `size` mounted at `mountPoint`, seen
// by that child alone. The child's report: "skip <reason>" or what `body` returned.
std::string InPrivateTmpfs(const QString& mountPoint, const char* size,
                           const std::function<std::string()>& body) {
  return InChild([&]() -> std::string {
    const QByteArray point = QFile::encodeName(mountPoint);
    const std::string options = std::string("size=") + size;
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("skip cannot make a private mount namespace: ") + std::strerror(errno);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("skip cannot make the mounts private: ") + std::strerror(errno);
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, options.c_str()) != 0)
      return std::string("skip cannot mount a tmpfs: ") + std::strerror(errno);
    return body();
  });
}

// Fills the file system under `folder` until only about `room` bytes are left.
void Fill(const QString& folder, int room) {
  QFile filler(folder + QStringLiteral("/filler"));
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  const QByteArray block(4096, 'f');
  while (filler.write(block) == block.size()) {
  }
  filler.close();
  if (room > 0) filler.resize(std::max<qint64>(0, filler.size() - room));
}

TEST_P(WriteTextOnAFullDisk, KeepsTheOldFileAndSaysWhy) {
  if (!PermissionsIgnored()) GTEST_SKIP() << "not root: no tmpfs can be mounted for the test";
  const FullDisk& row = GetParam();
  TempFolder folder;
  const QString disk = folder.Path("disk");
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("disk")));
  const QByteArray old = "[settings]\r\nnum=5\r\nname1=Old\r\nadv=0\r\nsel=0\r\nmes=0\r\n\r\n";

  const std::string report = InPrivateTmpfs(disk, "256k", [&]() -> std::string {
    const QString path = disk + QStringLiteral("/race.cfg");
    WriteBytes(path, old);
    Fill(disk, row.freeBytes);
    RecordingWindow window;
    WriteText(path, QString(row.textSize, QLatin1Char('n')), window);
    const QByteArray after = ReadBytes(path);
    const QStringList files = QDir(disk).entryList(QDir::Files | QDir::Hidden);
    std::string out = after == old ? "old file whole\n" : "old file changed\n";
    out += "files " + files.join(QLatin1Char(' ')).toStdString() + "\n";
    for (const std::string& m : window.Messages()) out += "message " + m + "\n";
    return out;
  });
  if (report.rfind("skip ", 0) == 0) GTEST_SKIP() << report.substr(5);
  EXPECT_NE(report.find("old file whole\n"), std::string::npos) << report;
  EXPECT_NE(report.find("files filler race.cfg\n"), std::string::npos) << report;
  const std::string message = "message Запись файла|" + std::string(kWriteFailedStart) +
                              disk.toStdString() +
                              "/race.cfg" + kWriteFailedMiddle +
                              "Не удалось записать данные в файл (" + std::strerror(ENOSPC) + ")\n";
  EXPECT_NE(report.find(message), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Room, WriteTextOnAFullDisk,
                         ::testing::Values(FullDisk{"NoRoomAtAll", 0, 200},
                                           FullDisk{"LessRoomThanTheText", 8192, 100000}),
                         ByName());

// Things a path may name that are no ordinary file. Each maker returns the empty text, or
// why it cannot make its thing here.
struct Special {
  const char* name;
  std::string (*make)(const QByteArray& path);
  mode_t type;  // what lstat must still find there afterwards
};

std::string MakeFifo(const QByteArray& path) {
  return ::mkfifo(path.constData(), 0600) == 0 ? std::string() : std::strerror(errno);
}

std::string MakeDevice(const QByteArray& path, unsigned minor) {
  if (::mknod(path.constData(), S_IFCHR | 0666, ::makedev(1, minor)) != 0)
    return std::string("cannot make a device node: ") + std::strerror(errno);
  return std::string();
}

std::string MakeNull(const QByteArray& path) { return MakeDevice(path, 3); }
std::string MakeFull(const QByteArray& path) { return MakeDevice(path, 7); }

std::string MakeFolder(const QByteArray& path) {
  return ::mkdir(path.constData(), 0700) == 0 ? std::string() : std::strerror(errno);
}

std::string MakeLinkToFifo(const QByteArray& path) {
  const QByteArray fifo = path + ".fifo";
  if (::mkfifo(fifo.constData(), 0600) != 0) return std::strerror(errno);
  return ::symlink(fifo.constData(), path.constData()) == 0 ? std::string() : std::strerror(errno);
}

std::string MakeDanglingLink(const QByteArray& path) {
  return ::symlink((path + ".nowhere").constData(), path.constData()) == 0 ? std::string()
                                                                           : std::strerror(errno);
}

class NotAFile : public ::testing::TestWithParam<Special> {};

TEST_P(NotAFile, WriteShowsTheMessageAndLeavesItAlone) {
  TempFolder folder;
  const QString path = folder.Path("thing.rsv");
  const QByteArray native = QFile::encodeName(path);
  if (const std::string why = GetParam().make(native); !why.empty()) GTEST_SKIP() << why;
  RecordingWindow window;
  WriteText(path, QStringLiteral("x"), window);
  ExpectWriteFailure(window, path);
  struct stat info {};
  ASSERT_EQ(::lstat(native.constData(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IFMT, GetParam().type);
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".nowhere")));
  const QStringList left = QDir(folder.Root()).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : left) EXPECT_TRUE(name.startsWith(QStringLiteral("thing.rsv"))) << name.toStdString();
  EXPECT_LE(left.size(), 2);  // the thing, and what a link points to
}

// Reading one never waits for a writer or reads a device: it is refused at once.
TEST_P(NotAFile, ReadIsRefusedAtOnce) {
  TempFolder folder;
  const QString path = folder.Path("thing.rsv");
  if (const std::string why = GetParam().make(QFile::encodeName(path)); !why.empty())
    GTEST_SKIP() << why;
  EXPECT_THROW(ReadValues(path, QStringLiteral("Save"), {{QStringLiteral("MW")}}), FileFailure);
  EXPECT_EQ(ReadValue(path, QStringLiteral("Save"), QStringLiteral("MW")), QString());
}

// The small-file reader of the preferences refuses it too; a link to nothing is no file.
TEST_P(NotAFile, SmallFileReadIsRefusedAtOnce) {
  TempFolder folder;
  const QString path = folder.Path("thing.ini");
  if (const std::string why = GetParam().make(QFile::encodeName(path)); !why.empty())
    GTEST_SKIP() << why;
  if (GetParam().type == S_IFLNK && !QFileInfo(path).exists()) {
    EXPECT_FALSE(ReadSmallFile(path, 100).has_value());
    return;
  }
  try {
    ReadSmallFile(path, 100);
    ADD_FAILURE() << "read";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.Description(), Q("Путь указывает не на обычный файл"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Things, NotAFile,
    ::testing::Values(Special{"Fifo", MakeFifo, S_IFIFO},
                      Special{"NullDevice", MakeNull, S_IFCHR},
                      Special{"FullDevice", MakeFull, S_IFCHR},
                      Special{"Folder", MakeFolder, S_IFDIR},
                      Special{"LinkToAFifo", MakeLinkToFifo, S_IFLNK},
                      Special{"DanglingLink", MakeDanglingLink, S_IFLNK}),
    ByName());

// A symbolic link to an ordinary file keeps working: the file it points to is replaced and
// the link stays a link.
TEST(WriteText, ThroughALinkReplacesTheFileItPointsTo) {
  TempFolder folder;
  const QString target = folder.Path("real.rsv");
  const QString link = folder.Path("link.rsv");
  WriteBytes(target, "old");
  ASSERT_EQ(::symlink("real.rsv", QFile::encodeName(link).constData()), 0);
  RecordingWindow window;
  WriteText(link, QStringLiteral("new"), window);
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadBytes(target), QByteArray("new\r\n"));
  EXPECT_EQ(QDir(folder.Root()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(ReadSmallFile, UpToItsBound) {
  TempFolder folder;
  const QString path = folder.Path("small.ini");
  EXPECT_FALSE(ReadSmallFile(path, 10).has_value());  // missing: nothing, no failure
  for (const int size : {0, 1, 9, 10, 11, 1000}) {
    SCOPED_TRACE(size);
    const QByteArray bytes(size, 'b');
    WriteBytes(path, bytes);
    if (size <= 10) {
      EXPECT_EQ(ReadSmallFile(path, 10), std::optional<QByteArray>(bytes));
    } else {
      try {
        ReadSmallFile(path, 10);
        ADD_FAILURE() << "read";
      } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.Description(), Q("Файл слишком большой"));
      }
    }
  }
}

// The names in a folder, hidden ones included.
QStringList Names(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot);
  names.sort();
  return names;
}

// Whether the process has a file of the folder open (a file being written there, with a name
// or without one).
bool HasFileOpenIn(pid_t pid, const QString& folder) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const std::string prefix = QFile::encodeName(folder).toStdString() + "/";
  DIR* dir = ::opendir(fds.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    char target[4096];
    const ssize_t n = ::readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)).rfind(prefix, 0) == 0) found = true;
  }
  ::closedir(dir);
  return found;
}

// Saves killed at random moments of their write leave nothing beside the old file: the new
// text has no name while it is written, and a file of the user's with a like name stays.
TEST(WriteText, AKilledWriteLeavesNothingBehind) {
  TempFolder folder;
  const QString path = folder.Path("game.rsv");
  WriteBytes(path, "old");
  WriteBytes(folder.Path("game.rsv.1x2y3z"), "mine");
  const QStringList before = Names(folder.Root());
  const QString text(16 * 1024 * 1024, QLatin1Char('x'));  // long enough to be caught writing
  const QByteArray whole = QByteArray(text.size(), 'x') + "\r\n";
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordingWindow window;
      for (;;) WriteText(path, text, window);
    }
    bool caught = false;
    for (int wait = 0; wait < 20000 && !caught; ++wait) {
      caught = HasFileOpenIn(child, folder.Root());
      if (!caught) ::usleep(500);
    }
    ::usleep(static_cast<useconds_t>(random() % 3000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(caught) << "the child never wrote";
    EXPECT_EQ(Names(folder.Root()), before);
    const QByteArray now = ReadBytes(path);
    EXPECT_TRUE(now == "old" || now == whole) << now.size() << " bytes";
  }
}

TEST(WriteText, KeepsThePermissionsOfTheOldFile) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("game.rsv");
  WriteBytes(path, "old");
  const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, mode));
  WriteText(path, QStringLiteral("new"), window);
  EXPECT_EQ(ReadBytes(path), QByteArray("new\r\n"));
  EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
}

}  // namespace
}  // namespace shm::test
