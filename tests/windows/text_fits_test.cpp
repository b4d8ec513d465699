// Text fits remembered between runs: the options window's fonts and pixels are the same with
// no file, a fresh one, one written by an earlier run, and a damaged one; a remembered fit
// that no longer measures the same is fitted again and replaced.
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "options_fixture.h"
#include "windows/design_widgets.h"
#include "windows/text_fits.h"

using namespace shm;
using namespace shm::test;

namespace {

// What fitting decides, control by control: the font of each, and the window's pixels.
struct Look {
  QMap<QString, QString> fonts;
  QImage pixels;
};

Look OptionsWindowLook() {
  OptionsFixture f;
  Look look;
  for (const QWidget* widget : f.options.findChildren<QWidget*>())
    if (!widget->objectName().isEmpty())
      look.fonts.insert(widget->objectName(), widget->font().toString());
  look.pixels = f.options.grab().toImage().convertToFormat(QImage::Format_RGB32);
  DeleteClosedWindows();
  return look;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file an earlier run wrote, changed in one way.
enum class Change {
  kNone,          // as written
  kMeasure,       // every measure one more: the faces measure differently now
  kStretch,       // a stretch out of range
  kNegative,      // a negative measure
  kBadKey,        // a key that is not Base64
  kFieldMissing,  // a line of two fields
  kHeader,        // written by another Qt
  kNoLineEnd,     // cut short
  kHuge,          // far beyond the size a file may have
  kTooMany,       // more fits than a file may hold
  kBinary,        // no text at all
};

QByteArray Changed(const QByteArray& written, Change change) {
  QList<QByteArray> lines = written.split('\n');
  const qsizetype last = lines.size() - 1;  // the empty piece after the last line break
  auto fields = [&](qsizetype i) { return lines.at(i).split(' '); };
  switch (change) {
    case Change::kNone: break;
    case Change::kMeasure:
      for (qsizetype i = 1; i < last; ++i) {
        QList<QByteArray> f = fields(i);
        f[1] = QByteArray::number(f.at(1).toInt() + 1);
        lines[i] = f.join(' ');
      }
      break;
    case Change::kStretch: {
      QList<QByteArray> f = fields(1);
      f[0] = "4001";
      lines[1] = f.join(' ');
      break;
    }
    case Change::kNegative: {
      QList<QByteArray> f = fields(1);
      f[1] = "-3";
      lines[1] = f.join(' ');
      break;
    }
    case Change::kBadKey: {
      QList<QByteArray> f = fields(1);
      f[2] = "!!" + f.at(2);
      lines[1] = f.join(' ');
      break;
    }
    case Change::kFieldMissing: lines[1] = fields(1).mid(0, 2).join(' '); break;
    case Change::kHeader: lines[0] = "shm-text-fits 1 5.15.2 96.00"; break;
    case Change::kNoLineEnd: return written.left(written.size() - 1);
    case Change::kHuge: return written + QByteArray(300 * 1024, 'x') + '\n';
    case Change::kTooMany: {
      // Fits of other texts, each valid, to more than the file may hold.
      for (int i = 0; i < 600; ++i)
        lines.insert(last, "90 50 " + QByteArray("1\x1f" "font\x1f" "80\x1f" "text ")
                                           .append(QByteArray::number(i))
                                           .toBase64());
      break;
    }
    case Change::kBinary: return QByteArray("\0\xff\x01\n\n", 5);
  }
  return lines.join('\n');
}

}  // namespace

Q_DECLARE_METATYPE(Change)

class TextFitsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir cache_;
  Look unremembered_;

  QString FilePath() const { return cache_.filePath(QStringLiteral("fits/text-fits")); }

 private slots:
  void initTestCase() {
    QVERIFY(cache_.isValid());
    // Never the cache folder of the person running the tests.
    qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
    UseTextFitsFile(QString());
    unremembered_ = OptionsWindowLook();
    QVERIFY(!unremembered_.fonts.isEmpty());
    QVERIFY(!unremembered_.pixels.isNull());
  }
  void cleanup() { UseTextFitsFile(QString()); }

  void filePathIsInTheCacheFolder() {
    QVERIFY(TextFitsFilePath().startsWith(cache_.path() + QLatin1Char('/')));
    QVERIFY(TextFitsFilePath().endsWith(QStringLiteral("/text-fits")));
  }

  void noFileRemembersNothing() {
    UseTextFitsFile(QString());
    const Look look = OptionsWindowLook();
    QCOMPARE(look.fonts, unremembered_.fonts);
    QCOMPARE(TextFitCountsSoFar().found, 0);
    QVERIFY(SaveTextFits());
  }

  // A first run (no file yet) fits everything from scratch and writes what it found; the next
  // run takes every fit from the file, writes nothing, and looks the same.
  void coldThenWarm() {
    QFile::remove(FilePath());
    UseTextFitsFile(FilePath());
    const Look cold = OptionsWindowLook();
    QCOMPARE(cold.fonts, unremembered_.fonts);
    QCOMPARE(cold.pixels, unremembered_.pixels);
    const TextFitCounts first = TextFitCountsSoFar();
    QVERIFY(first.found > 0);
    QCOMPARE(first.remembered, 0);
    QVERIFY(!QFile::exists(FilePath()));  // written only when asked
    QVERIFY(SaveTextFits());
    const QByteArray written = ReadAll(FilePath());
    QVERIFY(written.startsWith("shm-text-fits 1 "));
    // Some fits were narrowed, some fitted as they were.
    QVERIFY(written.contains("\n0 "));
    QVERIFY(written.count('\n') >= 2);

    UseTextFitsFile(FilePath());
    const Look warm = OptionsWindowLook();
    QCOMPARE(warm.fonts, unremembered_.fonts);
    QCOMPARE(warm.pixels, unremembered_.pixels);
    const TextFitCounts second = TextFitCountsSoFar();
    QCOMPARE(second.found, 0);
    QCOMPARE(second.stale, 0);
    QCOMPARE(second.remembered, first.found);
    // Nothing new: the file stays as it was, even when asked to write.
    QVERIFY(QFile::remove(FilePath()));
    QVERIFY(SaveTextFits());
    QVERIFY(!QFile::exists(FilePath()));
    QVERIFY(WriteAll(FilePath(), written));
  }

  // Two labels alike but for their margins need different widths: each has its own fit, and
  // neither passes for the other's.
  void labelMarginsFittedApart() {
    auto fit = [](int margin) {
      QLabel label(QStringLiteral("Количество играющих"));
      QFont font = label.font();
      font.setPointSizeF(18);
      label.setFont(font);
      label.setMargin(margin);
      // A tenth too narrow: a few steps of narrowing, where twelve pixels of margins count.
      FitLabelText(&label, QFontMetrics(font).horizontalAdvance(label.text()) * 9 / 10);
      return label.font().toString();
    };
    UseTextFitsFile(QString());
    const QString plain = fit(0);
    const QString wide = fit(6);
    QVERIFY(plain != wide);
    QFile::remove(FilePath());
    UseTextFitsFile(FilePath());
    QCOMPARE(fit(0), plain);
    QCOMPARE(fit(6), wide);
    QCOMPARE(TextFitCountsSoFar().found, 2);
    QCOMPARE(TextFitCountsSoFar().stale, 0);
    QVERIFY(SaveTextFits());
    UseTextFitsFile(FilePath());
    QCOMPARE(fit(6), wide);
    QCOMPARE(fit(0), plain);
    QCOMPARE(TextFitCountsSoFar().remembered, 2);
    QCOMPARE(TextFitCountsSoFar().stale, 0);
  }

  // Files an earlier run wrote and then changed: fonts and pixels stay those fitted from
  // scratch; a damaged file is not read at all, and the next write replaces it with a sound one.
  void changedFile_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("read");   // its fits are taken
    QTest::addColumn<bool>("stale");  // they are found not to measure the same
    QTest::newRow("as written") << Change::kNone << true << false;
    QTest::newRow("other measures") << Change::kMeasure << true << true;
    QTest::newRow("stretch out of range") << Change::kStretch << false << false;
    QTest::newRow("negative measure") << Change::kNegative << false << false;
    QTest::newRow("key not Base64") << Change::kBadKey << false << false;
    QTest::newRow("field missing") << Change::kFieldMissing << false << false;
    QTest::newRow("another Qt") << Change::kHeader << false << false;
    QTest::newRow("cut short") << Change::kNoLineEnd << false << false;
    QTest::newRow("huge") << Change::kHuge << false << false;
    QTest::newRow("too many fits") << Change::kTooMany << false << false;
    QTest::newRow("binary") << Change::kBinary << false << false;
  }

  void changedFile() {
    QFETCH(Change, change);
    QFETCH(bool, read);
    QFETCH(bool, stale);
    // A sound file first, from a cold run.
    QFile::remove(FilePath());
    UseTextFitsFile(FilePath());
    OptionsWindowLook();
    const int fits = TextFitCountsSoFar().found;
    QVERIFY(SaveTextFits());
    const QByteArray sound = ReadAll(FilePath());

    QVERIFY(WriteAll(FilePath(), Changed(sound, change)));
    UseTextFitsFile(FilePath());
    const Look look = OptionsWindowLook();
    QCOMPARE(look.fonts, unremembered_.fonts);
    QCOMPARE(look.pixels, unremembered_.pixels);
    const TextFitCounts counts = TextFitCountsSoFar();
    QCOMPARE(counts.remembered, read && !stale ? fits : 0);
    QCOMPARE(counts.stale, stale ? fits : 0);
    QCOMPARE(counts.found, read ? 0 : fits);

    // What is written is what a cold run writes.
    QVERIFY(SaveTextFits());
    const QByteArray rewritten = ReadAll(FilePath());
    QCOMPARE(rewritten, sound);
  }
};

QTEST_MAIN(TextFitsTest)
#include "text_fits_test.moc"
