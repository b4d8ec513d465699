#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <random>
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
        Lookup{"LfAloneIsACharacter", "[Save]\r\nN1=a\nb\r\n", "Save", "N1", "a\nb"},
        Lookup{"LfOnlyFileIsOneLine", "[Save]\nMW=22\n", "Save", "MW", ""},
        Lookup{"LfOnlyLineDoesNotEnd", "[Save]\r\nMW=22\nMH=19\r\n", "Save", "MW", "22\nMH=19"},
        Lookup{"CrCrIsAnEmptyLine", "[Save]\r\rMW=22\r", "Save", "MW", "22"},
        Lookup{"LfCrDoesNotPair", "[Save]\n\rMW=22\r", "Save", "MW", "22"}),
    ByName());

TEST(ReadValue, EmptyPathGivesEmptyText) {
  EXPECT_EQ(ReadValue(QString(), QStringLiteral("Save"), QStringLiteral("MW")), QString());
}

TEST(ReadValue, MissingFileGivesEmptyText) {
  TempFolder folder;
  EXPECT_EQ(ReadValue(folder.Path("missing.rsv"), QStringLiteral("Save"), QStringLiteral("MW")),
            QString());
}

TEST(ReadValue, FolderGivesEmptyText) {
  TempFolder folder;
  EXPECT_EQ(ReadValue(folder.Root(), QString(), QStringLiteral("MW")), QString());
}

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
    if (file[i] == '\r') {
      lines.push_back(line);
      line.clear();
      begun = false;
      if (i + 1 < file.size() && file[i + 1] == '\n') ++i;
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

// A write that fails half-way (the file size limit stops it after its first kilobyte, also
// for root) leaves the old file whole and no temporary file behind.
TEST(WriteText, FailureHalfWayKeepsTheOldFile) {
  TempFolder folder;
  RecordingWindow window;
  const QString path = folder.Path("game.rsv");
  const QByteArray old = "[Save]\r\nMW=22\r\n";
  WriteBytes(path, old);

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  WriteText(path, QString(100000, QLatin1Char('x')), window);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, oldHandler);

  ExpectWriteFailure(window, path);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(folder.Root()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("game.rsv")});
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
