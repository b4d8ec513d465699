// The preferences file: where it lives, what it keeps, and how it reads values it did not write.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <fcntl.h>
#include <future>

#include "files/ini_text.h"
#include "platform/preferences.h"

using namespace shm;

namespace {

// Message boxes that keep what they were asked to show, as "title|text".
class Boxes final : public MessageBoxes {
 public:
  Answer Message(const std::string& text, Icon, Buttons, const std::string& title) override {
    shown.push_back(QString::fromStdString(title + "|" + text));
    return Answer::Ok;
  }
  void SetBusy(bool) override {}
  QStringList shown;
};

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class PreferencesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void livesInTheConfigFolderBesideRaceCfg();
  void keepsValuesBetweenRuns();
  void typedReads_data();
  void typedReads();
  void dialogStartFolder();
  void readOnlyFolderReportsFailure();
  void writeFailureIsToldOnce();
  void writtenAsQtSettingsWritesIt_data();
  void writtenAsQtSettingsWritesIt();
  void wholeFileAsQtSettingsWritesIt();
  void fileThatIsLeftAlone_data();
  void fileThatIsLeftAlone();
  void throughALinkToAFile();

 private:
  std::unique_ptr<QTemporaryDir> home_;
};

void PreferencesTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  QVERIFY(home_->isValid());
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->filePath(QStringLiteral("config"))));
  qputenv("HOME", QFile::encodeName(home_->path()));
}

void PreferencesTest::livesInTheConfigFolderBesideRaceCfg() {
  const QString folder = home_->filePath(QStringLiteral("config/Quorvane/Shmyakalki"));
  QCOMPARE(ConfigFolder(), folder);
  Preferences prefs;
  QCOMPARE(prefs.FilePath(), folder + QStringLiteral("/preferences.ini"));
  QVERIFY(prefs.FileName() != QLatin1String("race.cfg"));
  prefs.SetValue(QStringLiteral("board/zoom"), 2);
  // The folder is created when missing.
  QVERIFY(prefs.Sync());
  QVERIFY(QFileInfo(prefs.FilePath()).isFile());
}

void PreferencesTest::keepsValuesBetweenRuns() {
  {
    Preferences prefs;
    prefs.SetValue(QStringLiteral("board/zoom"), 3);
    prefs.SetValue(QStringLiteral("players/names"), QStringLiteral("Зяблик"));
    prefs.SetLastFolderOf(home_->filePath(QStringLiteral("races/a.rsv")));
  }
  Preferences again;
  QCOMPARE(again.Int(QStringLiteral("board/zoom"), 1, 1, 8), 3);
  QCOMPARE(again.Text(QStringLiteral("players/names")), QStringLiteral("Зяблик"));
  QCOMPARE(again.LastFolder(), home_->filePath(QStringLiteral("races")));
  again.Remove(QStringLiteral("board/zoom"));
  QVERIFY(!again.Contains(QStringLiteral("board/zoom")));
}

void PreferencesTest::typedReads_data() {
  QTest::addColumn<QByteArray>("stored");  // the line under [g], as a hand edit left it
  QTest::addColumn<int>("asInt");          // Int(fallback 5, range 1..10)
  QTest::addColumn<bool>("asBool");        // Bool(fallback true)
  QTest::addColumn<double>("asReal");      // Real(fallback 0.5, range 0..4)
  QTest::newRow("missing") << QByteArray() << 5 << true << 0.5;
  QTest::newRow("in range") << QByteArray("k=7") << 7 << true << 0.5;
  QTest::newRow("zero") << QByteArray("k=0") << 5 << false << 0.0;
  QTest::newRow("one") << QByteArray("k=1") << 1 << true << 1.0;
  QTest::newRow("above range") << QByteArray("k=11") << 5 << true << 0.5;
  QTest::newRow("huge") << QByteArray("k=99999999999999999999") << 5 << true << 0.5;
  QTest::newRow("negative") << QByteArray("k=-3") << 5 << true << 0.5;
  QTest::newRow("words") << QByteArray("k=abc") << 5 << true << 0.5;
  QTest::newRow("false") << QByteArray("k=false") << 5 << false << 0.5;
  QTest::newRow("fraction") << QByteArray("k=2.5") << 5 << true << 2.5;
  QTest::newRow("not a number") << QByteArray("k=nan") << 5 << true << 0.5;
  QTest::newRow("infinite") << QByteArray("k=inf") << 5 << true << 0.5;
}

void PreferencesTest::typedReads() {
  QFETCH(QByteArray, stored);
  QFETCH(int, asInt);
  QFETCH(bool, asBool);
  QFETCH(double, asReal);
  const QString path = home_->filePath(QStringLiteral("hand.ini"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("[g]\n" + stored + "\n");
  file.close();
  Preferences prefs(path);
  const QString key = QStringLiteral("g/k");
  QCOMPARE(prefs.Int(key, 5, 1, 10), asInt);
  QCOMPARE(prefs.Bool(key, true), asBool);
  QCOMPARE(prefs.Real(key, 0.5, 0.0, 4.0), asReal);
}

void PreferencesTest::dialogStartFolder() {
  const QString documents = home_->filePath(QStringLiteral("Documents"));
  Preferences prefs;
  // No folder used yet and no documents folder: home.
  QCOMPARE(prefs.DialogStartFolder(), QDir::homePath());
  QVERIFY(QDir().mkpath(documents));
  QCOMPARE(prefs.DialogStartFolder(),
           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  const QString races = home_->filePath(QStringLiteral("races"));
  QVERIFY(QDir().mkpath(races));
  prefs.SetLastFolderOf(races + QStringLiteral("/a.rsv"));
  QCOMPARE(prefs.DialogStartFolder(), races);
  // A folder that has gone since is not offered.
  QVERIFY(QDir(races).removeRecursively());
  QCOMPARE(prefs.DialogStartFolder(),
           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void PreferencesTest::readOnlyFolderReportsFailure() {
  // A file stands where the configuration folder would be: nothing can be written under it,
  // whoever runs the test.
  QFile blocker(home_->filePath(QStringLiteral("config")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Preferences prefs;
  prefs.SetValue(QStringLiteral("board/zoom"), 2);
  QVERIFY(!prefs.Sync());
  // What was set is still there for the rest of the run.
  QCOMPARE(prefs.Int(QStringLiteral("board/zoom"), 1, 1, 8), 2);
}

// A write that fails is told once in the run, with the file and the cause; later failures
// are silent, the values stay, and the file is written once it can be.
void PreferencesTest::writeFailureIsToldOnce() {
  const QString blockerPath = home_->filePath(QStringLiteral("config"));
  QFile blocker(blockerPath);
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Boxes boxes;
  Preferences prefs;
  prefs.SetMessages(&boxes);
  prefs.SetValue(QStringLiteral("board/zoom"), 2);
  QVERIFY(!prefs.Sync());
  QCOMPARE(boxes.shown.size(), 1);
  QVERIFY2(boxes.shown[0].startsWith(QStringLiteral("Запись файла|Ошибка при записи файла:") +
                                     prefs.FilePath() +
                                     QStringLiteral(". Возможно, имя неверное или текст слишком "
                                                    "большой.\r\n\r\n")),
           qPrintable(boxes.shown[0]));
  prefs.SetValue(QStringLiteral("board/fit"), true);
  QVERIFY(!prefs.Sync());
  QCOMPARE(boxes.shown.size(), 1);
  QCOMPARE(prefs.Int(QStringLiteral("board/zoom"), 1, 1, 8), 2);

  QVERIFY(QFile::remove(blockerPath));
  QVERIFY(prefs.Sync());
  QCOMPARE(boxes.shown.size(), 1);
  const Preferences again;
  QCOMPARE(again.Int(QStringLiteral("board/zoom"), 1, 1, 8), 2);
  QCOMPARE(again.Bool(QStringLiteral("board/fit"), false), true);
}

// The preferences file keeps the bytes Qt's settings class gives the same values, and each
// reads what the other wrote, for the texts that need quotes or escapes as for plain ones.
void PreferencesTest::writtenAsQtSettingsWritesIt_data() {
  QTest::addColumn<QVariant>("value");
  QTest::newRow("plain") << QVariant(QStringLiteral("abc"));
  QTest::newRow("cyrillic path") << QVariant(QStringLiteral("/home/u/Мои гонки/Ёжик"));
  QTest::newRow("comma") << QVariant(QStringLiteral("a,b"));
  QTest::newRow("semicolon") << QVariant(QStringLiteral("a;b"));
  QTest::newRow("equals") << QVariant(QStringLiteral("a=b"));
  QTest::newRow("leading blank") << QVariant(QStringLiteral(" a"));
  QTest::newRow("trailing blank") << QVariant(QStringLiteral("a "));
  QTest::newRow("quotes") << QVariant(QStringLiteral("say \"hi\""));
  QTest::newRow("backslash") << QVariant(QStringLiteral("C:\\games\\"));
  QTest::newRow("tab and newline") << QVariant(QStringLiteral("a\tb\nc\rd"));
  QTest::newRow("control then digit") << QVariant(QString(QChar(1)) + QStringLiteral("1f"));
  QTest::newRow("at") << QVariant(QStringLiteral("@home"));
  QTest::newRow("empty") << QVariant(QString());
  QTest::newRow("beyond the plane") << QVariant(QString::fromUtf8("\xF0\x9F\x8F\x81 flag"));
  QTest::newRow("true") << QVariant(true);
  QTest::newRow("false") << QVariant(false);
  QTest::newRow("whole") << QVariant(2);
  QTest::newRow("negative") << QVariant(-3);
  QTest::newRow("real") << QVariant(1.5);
  QTest::newRow("short real") << QVariant(0.75);
}

void PreferencesTest::writtenAsQtSettingsWritesIt() {
  QFETCH(QVariant, value);
  const QString key = QStringLiteral("dialogs/value");
  const QString ours = home_->filePath(QStringLiteral("ours.ini"));
  const QString qts = home_->filePath(QStringLiteral("qt.ini"));
  {
    Preferences prefs(ours);
    prefs.SetValue(key, value);
    QVERIFY(prefs.Sync());
  }
  {
    QSettings settings(qts, QSettings::IniFormat);
    settings.setValue(key, value);
  }
  QCOMPARE(FileBytes(ours), FileBytes(qts));
  const QString text = QSettings(qts, QSettings::IniFormat).value(key).toString();
  QCOMPARE(Preferences(qts).Text(key), text);
  QCOMPARE(QSettings(ours, QSettings::IniFormat).value(key).toString(), text);
}

void PreferencesTest::wholeFileAsQtSettingsWritesIt() {
  const QString ours = home_->filePath(QStringLiteral("ours.ini"));
  const QString qts = home_->filePath(QStringLiteral("qt.ini"));
  const QList<std::pair<QString, QVariant>> values = {
      {QStringLiteral("board/zoom"), 1.25},
      {QStringLiteral("board/fit"), false},
      {QStringLiteral("dialogs/lastFolder"), QStringLiteral("/home/u/гонки")},
      {QStringLiteral("players/slot1"), 2},
      {QStringLiteral("players/slot8"), 0},
      {QStringLiteral("alone"), QStringLiteral("outside any group")}};
  {
    Preferences prefs(ours);
    QSettings settings(qts, QSettings::IniFormat);
    for (const auto& [key, value] : values) {
      prefs.SetValue(key, value);
      settings.setValue(key, value);
    }
    QVERIFY(prefs.Sync());
  }
  QCOMPARE(FileBytes(ours), FileBytes(qts));
  // And a file as a person might edit it: CR LF, comments, blanks, a quoted value.
  const QByteArray edited =
      "; mine\r\n[board]\r\n zoom = 2 \r\nfit=\"true\"\r\n\r\n[dialogs]\r\nlastFolder=/a b\r\n";
  const ini::Entries entries = ini::Parse(edited);
  QCOMPARE(entries.at(QStringLiteral("board/zoom")), QStringLiteral("2"));
  QCOMPARE(entries.at(QStringLiteral("board/fit")), QStringLiteral("true"));
  QCOMPARE(entries.at(QStringLiteral("dialogs/lastFolder")), QStringLiteral("/a b"));
  QCOMPARE(entries.size(), std::size_t{3});
}

// What may stand where the preferences file should be, and why the game leaves it alone.
void PreferencesTest::fileThatIsLeftAlone_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("cause");
  const QString notFile = QStringLiteral("Путь указывает не на обычный файл");
  QTest::newRow("pipe") << QStringLiteral("fifo") << notFile;
  QTest::newRow("link to a pipe") << QStringLiteral("link to fifo") << notFile;
  QTest::newRow("device") << QStringLiteral("link to device") << notFile;
  QTest::newRow("folder") << QStringLiteral("folder") << notFile;
  QTest::newRow("too large") << QStringLiteral("large") << QStringLiteral("Файл слишком большой");
}

// The game starts at once with the defaults, says once why, keeps the choices of the run in
// memory, and never replaces what it found.
void PreferencesTest::fileThatIsLeftAlone() {
  QFETCH(QString, kind);
  QFETCH(QString, cause);
  const QString path = home_->filePath(QStringLiteral("preferences.ini"));
  const QByteArray native = QFile::encodeName(path);
  const QByteArray large = "[board]\nzoom=2\n" + QByteArray(Preferences::kMaxFileBytes, ';');
  if (kind == QLatin1String("fifo")) {
    QCOMPARE(::mkfifo(native.constData(), 0600), 0);
  } else if (kind == QLatin1String("link to fifo")) {
    QCOMPARE(::mkfifo((native + ".fifo").constData(), 0600), 0);
    QCOMPARE(::symlink((native + ".fifo").constData(), native.constData()), 0);
  } else if (kind == QLatin1String("link to device")) {
    QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
  } else if (kind == QLatin1String("folder")) {
    QVERIFY(QDir().mkpath(path));
  } else {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(large);
  }
  struct stat before {};
  QCOMPARE(::lstat(native.constData(), &before), 0);

  // Made on a thread of its own, so that a reader that waits for a writer fails the test
  // instead of hanging it: the pipe is then opened for writing to let it go.
  auto made = std::async(std::launch::async, [&path] { return std::make_unique<Preferences>(path); });
  if (made.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    made.wait();
    QFAIL("reading the preferences waited");
  }
  std::unique_ptr<Preferences> prefs = made.get();
  QCOMPARE(prefs->LoadProblem(), cause);
  QCOMPARE(prefs->Int(QStringLiteral("board/zoom"), 1, 1, 8), 1);

  Boxes boxes;
  prefs->SetMessages(&boxes);
  prefs->ReportLoadProblem();
  prefs->ReportLoadProblem();
  QCOMPARE(boxes.shown, QStringList{QStringLiteral("Чтение файла|Файл настроек не прочитан:") + path +
                                    QStringLiteral(". Игра начата с настройками по умолчанию, "
                                                   "файл оставлен без изменений.\r\n\r\n") +
                                    cause});

  prefs->SetValue(QStringLiteral("board/zoom"), 3);
  QVERIFY(!prefs->Sync());
  QCOMPARE(prefs->Int(QStringLiteral("board/zoom"), 1, 1, 8), 3);
  QCOMPARE(boxes.shown.size(), 1);
  prefs.reset();  // nor is the pending write made at the end

  struct stat after {};
  QCOMPARE(::lstat(native.constData(), &after), 0);
  QCOMPARE(after.st_mode, before.st_mode);
  QCOMPARE(after.st_ino, before.st_ino);
  if (kind == QLatin1String("large")) QCOMPARE(FileBytes(path), large);
  QStringList expected{QStringLiteral("preferences.ini")};
  if (kind == QLatin1String("link to fifo")) expected << QStringLiteral("preferences.ini.fifo");
  QCOMPARE(QDir(home_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot, QDir::Name),
           expected);
}

// A link to an ordinary file is read, and the file it points to replaced; the link stays.
void PreferencesTest::throughALinkToAFile() {
  const QString real = home_->filePath(QStringLiteral("real.ini"));
  const QString link = home_->filePath(QStringLiteral("link.ini"));
  QFile file(real);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("[board]\nzoom=2\n");
  file.close();
  QVERIFY(QFile::link(real, link));
  Preferences prefs(link);
  QCOMPARE(prefs.LoadProblem(), QString());
  QCOMPARE(prefs.Int(QStringLiteral("board/zoom"), 1, 1, 8), 2);
  prefs.SetValue(QStringLiteral("board/zoom"), 4);
  QVERIFY(prefs.Sync());
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(Preferences(real).Int(QStringLiteral("board/zoom"), 1, 1, 8), 4);
}

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  SetApplicationIdentity();
  PreferencesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "preferences_test.moc"
