// The preferences file: where it lives, what it keeps, and how it reads values it did not write.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/preferences.h"

using namespace shm;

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

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  SetApplicationIdentity();
  PreferencesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "preferences_test.moc"
