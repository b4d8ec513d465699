// The saved races' MIME type as the package installs it, read by Qt's MIME database from a data
// folder of the test's own: a file manager offers the game a file by its *.rsv name, and
// never a file the game's open flow refuses for its name, whatever the file holds.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr char kRaceType[] = "application/x-shmyakalki-race";

}  // namespace

class MimeTypeTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir data;

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = data.filePath(QStringLiteral("files/") + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
  }

 private slots:
  void initTestCase() {
    QVERIFY(data.isValid());
    // The package's file where shared-mime-info looks for it, before the database is first
    // used; without a cache there Qt reads the XML itself.
    QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("share/mime/packages"))));
    QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("files"))));
    QVERIFY(QFile::copy(QStringLiteral(SHM_MIME_XML),
                        data.filePath(QStringLiteral("share/mime/packages/race.xml"))));
    QByteArray dirs = QFile::encodeName(data.filePath(QStringLiteral("share")));
    const QByteArray system = qgetenv("XDG_DATA_DIRS");
    dirs += ':' + (system.isEmpty() ? QByteArray("/usr/local/share:/usr/share") : system);
    qputenv("XDG_DATA_DIRS", dirs);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.filePath(QStringLiteral("home"))));
    QVERIFY(QMimeDatabase().mimeTypeForName(QString::fromLatin1(kRaceType)).isValid());
  }

  void byNameOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("race");
    const QByteArray race("[Save]\r\nnum=2\r\n");
    QTest::newRow("a race") << QStringLiteral("a.rsv") << race << true;
    QTest::newRow("a race in capitals") << QStringLiteral("B.RSV") << race << true;
    QTest::newRow("an empty .rsv") << QStringLiteral("c.rsv") << QByteArray() << true;
    QTest::newRow("a race under another name") << QStringLiteral("d.txt") << race << false;
    QTest::newRow("a race without an extension") << QStringLiteral("e") << race << false;
    QTest::newRow("a race named .rsv.bak") << QStringLiteral("f.rsv.bak") << race << false;
  }

  void byNameOnly() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, race);
    const QString path = Write(name, bytes);
    QVERIFY(!path.isEmpty());
    const QMimeDatabase db;
    QCOMPARE(db.mimeTypeForFile(path).name() == QLatin1String(kRaceType), race);
    // Nor is it offered as one of the candidates a file manager might still list.
    bool candidate = false;
    for (const QMimeType& type : db.mimeTypesForFileName(name))
      candidate = candidate || type.name() == QLatin1String(kRaceType);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    candidate = candidate || db.mimeTypeForData(&file).name() == QLatin1String(kRaceType);
    QCOMPARE(candidate, race);
  }
};

QTEST_GUILESS_MAIN(MimeTypeTest)
#include "mime_type_test.moc"
