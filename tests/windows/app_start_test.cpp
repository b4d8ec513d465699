// The game's start-up wiring: race.cfg in the per-user configuration folder (never the working
// directory), the command line, and a race opened from it once the splash has given way.
#include <memory>

#include <QDir>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/start.h"
#include "files/file_texts.h"
#include "files/terminal.h"
#include "options_fixture.h"
#include "platform/preferences.h"
#include "windows/frm_splash.h"

using namespace shm;
using namespace shm::test;

namespace {

// race.cfg as the options window writes it for the designed controls and two players.
QByteArray DesignedSettings() {
  QString text = QStringLiteral(
      "[settings]\r\nnum=2\r\nname1=Зяблик\r\nname2=Пончик\r\nname3=Шуруп\r\nname4=Бобёр\r\n"
      "name5=Кексик\r\nname6=Ёжик\r\nname7=Чижик\r\nname8=Болтик\r\nadv=0\r\nsel=0\r\nmes=0\r\n"
      "\r\n");
  QByteArray bytes;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80)
      bytes.append(static_cast<char>(u));
    else if (u >= 0x0410 && u <= 0x044F)
      bytes.append(static_cast<char>(0xC0 + (u - 0x0410)));
    else if (u == 0x0401)
      bytes.append(static_cast<char>(0xA8));
    else if (u == 0x0451)
      bytes.append(static_cast<char>(0xB8));
  }
  return bytes;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class AppStartTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> root;
  std::unique_ptr<WorkingDirectory> cwd;
  std::unique_ptr<OptionsFixture> f;

  QString Work() const { return root->filePath(QStringLiteral("work")); }
  QString ConfigHome() const { return root->filePath(QStringLiteral("config")); }
  QString Folder() const { return ConfigHome() + QStringLiteral("/Quorvane/Shmyakalki"); }

  void StartAndHandOver() {
    f->options.SetCfgPath(SettingsFilePath());
    f->options.Load();
    QVERIFY(f->options.Splash() != nullptr);
    f->options.Splash()->run();
    DeleteClosedWindows();
  }
  void CloseOptions() {
    f->options.close();
    DeleteClosedWindows();
  }

 private slots:
  void initTestCase() { SetApplicationIdentity(); }
  void init() {
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(QDir().mkpath(Work()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome()));
    cwd = std::make_unique<WorkingDirectory>(Work());
    f = std::make_unique<OptionsFixture>();
  }
  void cleanup() {
    f.reset();
    DeleteClosedWindows();
    cwd.reset();
    // Nothing is ever written to the working directory.
    QVERIFY(QDir(Work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty());
    root.reset();
  }

  void settingsLiveInTheConfigFolder();
  void settingsFolderCreatedWhenMissing();
  void settingsReadFromTheConfigFolder();
  void unwritableConfigFolder_data();
  void unwritableConfigFolder();
  void commandLine_data();
  void commandLineUrls_data();
  void commandLineUrls();
  void commandLine();
  void openAfterSplash_data();
  void openAfterSplash();
  void builtAfterTheFirstPaint();
};

void AppStartTest::settingsLiveInTheConfigFolder() {
  QCOMPARE(SettingsFilePath(), Folder() + QStringLiteral("/race.cfg"));
  // Beside it, but not it: the preferences the design does not have.
  QCOMPARE(QFileInfo(Preferences().FilePath()).absolutePath(), Folder());
  QVERIFY(Preferences().FilePath() != SettingsFilePath());
}

void AppStartTest::settingsFolderCreatedWhenMissing() {
  QVERIFY(!QFileInfo::exists(ConfigHome()));
  StartAndHandOver();
  CloseOptions();
  QVERIFY(f->boxes.boxes.empty());
  // Byte for byte the designed file.
  QCOMPARE(ReadAll(Folder() + QStringLiteral("/race.cfg")), DesignedSettings());
}

void AppStartTest::settingsReadFromTheConfigFolder() {
  QVERIFY(QDir().mkpath(Folder()));
  QByteArray stored = DesignedSettings();
  stored.replace("name1=\xC7\xFF\xE1\xEB\xE8\xEA", "name1=Jack");
  {
    QFile file(Folder() + QStringLiteral("/race.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stored);
  }
  // A race.cfg in the working directory is not the game's any more.
  StartAndHandOver();
  QCOMPARE(f->options.NameBox(0), QStringLiteral("Jack"));
  CloseOptions();
  QCOMPARE(ReadAll(Folder() + QStringLiteral("/race.cfg")), stored);
}

void AppStartTest::unwritableConfigFolder_data() {
  QTest::addColumn<bool>("fileInTheWay");
  // A file where the configuration folder should be stops everyone, root included.
  QTest::newRow("a file where the folder should be") << true;
  // A folder without write permission (root writes it all the same).
  QTest::newRow("a read-only folder holding race.cfg") << false;
}

void AppStartTest::unwritableConfigFolder() {
  QFETCH(bool, fileInTheWay);
  QByteArray before = DesignedSettings();
  before.replace("num=2", "num=5");
  if (fileInTheWay) {
    QFile blocker(ConfigHome());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
  } else {
    QVERIFY(QDir().mkpath(Folder()));
    QFile file(Folder() + QStringLiteral("/race.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    QVERIFY(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(Folder()).isWritable()) {
      QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      QSKIP("this user may write into a read-only folder; the first row covers it");
    }
  }
  StartAndHandOver();
  CloseOptions();
  // The write's own message names the file and says it could not be created.
  QCOMPARE(f->boxes.boxes.size(), std::size_t{1});
  const QString text = QString::fromStdString(f->boxes.boxes[0].text);
  QVERIFY2(text.startsWith(Text(filetexts::kWriteFailed1) + SettingsFilePath() +
                           Text(filetexts::kWriteFailed2)),
           qPrintable(text));
  QVERIFY2(text.contains(Text(filetexts::kCannotCreate)), qPrintable(text));
  QCOMPARE(f->boxes.boxes[0].icon, Icon::Exclamation);
  if (!fileInTheWay) {
    // The settings of the earlier run are still there as they were.
    QCOMPARE(ReadAll(Folder() + QStringLiteral("/race.cfg")), before);
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  } else {
    QVERIFY(QFileInfo(ConfigHome()).isFile());
  }
}

void AppStartTest::commandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("raceFile");  // relative to the working directory
  QTest::addColumn<bool>("exitNow");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("output");  // a part of what is printed
  const QString app = QStringLiteral("shmyakalki");
  QTest::newRow("nothing") << QStringList{app} << QString() << false << 0 << QString();
  QTest::newRow("a race file") << QStringList{app, QStringLiteral("a.rsv")}
                               << QStringLiteral("a.rsv") << false << 0 << QString();
  QTest::newRow("a path") << QStringList{app, QStringLiteral("races/../b.RSV")}
                          << QStringLiteral("b.RSV") << false << 0 << QString();
  QTest::newRow("a name that starts with a dash")
      << QStringList{app, QStringLiteral("--"), QStringLiteral("-c.rsv")}
      << QStringLiteral("-c.rsv") << false << 0 << QString();
  QTest::newRow("help") << QStringList{app, QStringLiteral("--help")} << QString() << true << 0
                        << QStringLiteral("Использование: shmyakalki [параметры] [файл.rsv]");
  QTest::newRow("-?") << QStringList{app, QStringLiteral("-?")} << QString() << true << 0
                      << QStringLiteral("  -v, --version  Показать версию программы.");
  QTest::newRow("version") << QStringList{app, QStringLiteral("--version")} << QString() << true
                           << 0 << QStringLiteral("shmyakalki 2.2092");
  QTest::newRow("two files") << QStringList{app, QStringLiteral("a.rsv"), QStringLiteral("b.rsv")}
                             << QString() << true << 2 << QStringLiteral("одну");
  QTest::newRow("an unknown option") << QStringList{app, QStringLiteral("--fast")} << QString()
                                     << true << 2
                                     << QStringLiteral("Неизвестный параметр: --fast");
}

void AppStartTest::commandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, raceFile);
  QFETCH(bool, exitNow);
  QFETCH(int, exitCode);
  QFETCH(QString, output);
  const CommandLine command = ParseCommandLine(arguments);
  QCOMPARE(command.raceFile,
           raceFile.isEmpty() ? QString() : QDir(Work()).filePath(raceFile));
  QCOMPARE(command.exitNow, exitNow);
  QCOMPARE(command.exitCode, exitCode);
  QVERIFY2(command.output.contains(output), qPrintable(command.output));
}

// What the desktop entry passes: a shmyakalki:// invitation opens the join dialog, a file://
// URL is the race file it names.
void AppStartTest::commandLineUrls_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<QString>("raceFile");  // relative to the working directory
  QTest::addColumn<QString>("joinLink");
  const QString link = QStringLiteral("shmyakalki://192.0.2.1:7797/0123456789abcdef/00112233445566778899aabbccddeeff");
  QTest::newRow("an invitation link") << link << QString() << link;
  QTest::newRow("in capitals") << QStringLiteral("SHMYAKALKI://h:1/a/b") << QString()
                               << QStringLiteral("SHMYAKALKI://h:1/a/b");
  // (The working directory exists only once the test runs: "file:" stands for its URL.)
  QTest::newRow("a file URL") << QStringLiteral("file:d.rsv") << QStringLiteral("d.rsv") << QString();
  QTest::newRow("a plain file") << QStringLiteral("e.rsv") << QStringLiteral("e.rsv") << QString();
}

void AppStartTest::commandLineUrls() {
  QFETCH(QString, argument);
  QFETCH(QString, raceFile);
  QFETCH(QString, joinLink);
  if (argument.startsWith(QStringLiteral("file:")))
    argument = QUrl::fromLocalFile(QDir(Work()).filePath(argument.mid(5))).toString();
  const CommandLine command = ParseCommandLine({QStringLiteral("shmyakalki"), argument});
  QVERIFY(!command.exitNow);
  QCOMPARE(command.raceFile, raceFile.isEmpty() ? QString() : QDir(Work()).filePath(raceFile));
  QCOMPARE(command.joinLink, joinLink);
}

void AppStartTest::openAfterSplash_data() {
  QTest::addColumn<QString>("file");      // what the command line names, in the data folder
  QTest::addColumn<QString>("message");   // the one message shown, if any
  QTest::addColumn<bool>("raceShown");
  QTest::newRow("a good race") << QStringLiteral("two_after_one_move.rsv") << QString() << true;
  QTest::newRow("a missing file") << QStringLiteral("missing.rsv")
                                  << Text(filetexts::kNoSuchFile) << false;
  QTest::newRow("a bad file") << QStringLiteral("num_70000.rsv") << Text(filetexts::kLoadFailed)
                              << false;
  QTest::newRow("not a race file") << QStringLiteral("two_after_one_move.txt")
                                   << Text(filetexts::kBadExtension) << false;
}

void AppStartTest::openAfterSplash() {
  QFETCH(QString, file);
  QFETCH(QString, message);
  QFETCH(bool, raceShown);
  const QString path = QStringLiteral(SHM_TEST_DATA "/race/") + file;
  f->options.SetCfgPath(SettingsFilePath());
  f->options.Load();
  OpenAfterSplash(f->options, f->race, f->window, path);
  // Nothing happens while the splash is up.
  QCoreApplication::processEvents();
  QVERIFY(f->window.calls.empty());
  f->options.Splash()->run();
  QVERIFY(f->window.calls.empty());  // not before the options window is up
  QVERIFY(f->options.isVisible());
  QTRY_VERIFY(!f->window.calls.empty());
  const std::vector<std::string> messages = f->window.Messages();
  if (message.isEmpty()) {
    QVERIFY(messages.empty());
  } else {
    QVERIFY(!messages.empty());
    QVERIFY2(QString::fromStdString(messages.front()).startsWith(message),
             messages.front().c_str());
  }
  const auto shown = f->window.Only({"show"});
  QCOMPARE(!shown.empty(), raceShown);
  if (raceShown) {
    QCOMPARE(int(f->state.GamerCount), 2);
    QCOMPARE(QString::fromStdString(f->state.Gamers[1].Name), QStringLiteral("Зяблик"));
  }
}

void AppStartTest::builtAfterTheFirstPaint() {
  QWidget window;
  QLabel label(QStringLiteral("Шмякалки"), &window);
  int runs = 0;
  bool paintedBefore = false;
  AfterFirstPaint(window, [&] {
    ++runs;
    // The window is on screen by now.
    paintedBefore = window.isVisible() && !window.visibleRegion().isEmpty();
  });
  QCoreApplication::processEvents();
  QCOMPARE(runs, 0);  // nothing before the window is shown and painted
  window.show();
  QTRY_COMPARE(runs, 1);
  QVERIFY(paintedBefore);
  // Once only, whatever is painted later.
  window.update();
  label.setText(QStringLiteral("ещё"));
  QTest::qWait(50);
  QCOMPARE(runs, 1);
}

QTEST_MAIN(AppStartTest)
#include "app_start_test.moc"
