// The real platform services: message boxes with their Russian buttons, the busy pointer, the
// clipboard, the victory sound's choice of file and the random numbers.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "engine/texts.h"
#include "platform/clipboard.h"
#include "platform/message_boxes.h"
#include "platform/preferences.h"
#include "platform/random_source.h"
#include "platform/translation.h"
#include "platform/victory_sound.h"

using namespace shm;

namespace {

// Records what the timer found on screen; found stays false when no modal QMessageBox was active,
// so messageBox can tell a box that never appeared from one with wrong contents.
struct SeenBox {
  bool found = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// Removes every '&', so a translated "&Да" compares equal to "Да".
QString WithoutMnemonic(QString s) { return s.remove(QLatin1Char('&')); }

// Answers the next modal box from a timer, clicking the button whose text (without its
// mnemonic) is `click`, and notes what the box looked like.
void AnswerNextBox(SeenBox& seen, const QString& click) {
  // A zero-delay single shot runs only when an event loop turns, which here is the modal loop the
  // box under test starts. AnswerNextBox must therefore be called before Message, and `seen` must
  // outlive that call because it is captured by reference.
  QTimer::singleShot(0, qApp, [&seen, click] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no modal box up, nothing is recorded or clicked, and the test then fails at
    // QVERIFY(seen.found).
    if (box == nullptr) return;
    seen.found = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    QAbstractButton* target = nullptr;
    // Every button's text is collected, not only the clicked one, so the test can compare the full
    // set of buttons.
    for (QAbstractButton* b : box->buttons()) {
      seen.buttons << WithoutMnemonic(b->text());
      if (WithoutMnemonic(b->text()) == click) target = b;
    }
    // An empty or unmatched click text rejects the box, as closing it would; the "closed without
    // an answer" row expects Answer::No from a Yes/No box.
    if (target != nullptr)
      target->click();
    else
      box->reject();
  });
}

}  // namespace

// Each private slot is a test, and QtTest runs them in the order they are declared here;
// initTestCase runs once before all of them.
class PlatformServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void messageBox_data();
  void messageBox();
  void busyPointer();
  void clipboardTakesThePicture();
  void clipboardRefusesNoPicture();
  void randomDrawsInRange();
  void bundledFanfareIsPcm();
  // Declared before playWhilePreloading and victorySoundSource so that no VictorySound has loaded
  // the multimedia module yet; moving it below them would make the check that the library is not
  // yet mapped fail.
  void soundModuleLoadedOnlyWhenNeeded();
  void playWhilePreloading();
  void victorySoundSource_data();
  void victorySoundSource();
};

// Installs the Russian Qt translation before any box is shown, so the buttons carry the translated
// texts that the rows of messageBox_data expect.
void PlatformServicesTest::initTestCase() {
  SetApplicationIdentity();
  QVERIFY(InstallQtTranslation(*qApp, QStringLiteral("ru")));
  // Qt's own dialogs speak Russian from now on.
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
}

void PlatformServicesTest::messageBox_data() {
  QTest::addColumn<int>("icon");
  QTest::addColumn<int>("buttons");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("click");
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("qtIcon");
  QTest::addColumn<QStringList>("buttonTexts");
  QTest::addColumn<QString>("caption");
  // The expected caption when the title passed in is empty. The explicit size is passed because
  // kAppTitle is read through data() and size(), not as a terminated string.
  const QString app = QString::fromUtf8(texts::kAppTitle.data(),
                                        static_cast<qsizetype>(texts::kAppTitle.size()));
  // Expected button texts are compared after sorting in messageBox, so only the set of buttons
  // matters, not their order.
  const QStringList ok{QStringLiteral("ОК")};
  const QStringList yesNo{QStringLiteral("Да"), QStringLiteral("Нет")};
  QTest::newRow("information, OK") << int(Icon::Information) << int(Buttons::Ok) << QString()
                                   << QStringLiteral("ОК") << int(Answer::Ok)
                                   << int(QMessageBox::Information) << ok << app;
  // The game's Exclamation icon is expected to show as Qt's Warning icon.
  QTest::newRow("exclamation, OK") << int(Icon::Exclamation) << int(Buttons::Ok) << QString()
                                   << QStringLiteral("ОК") << int(Answer::Ok)
                                   << int(QMessageBox::Warning) << ok << app;
  QTest::newRow("critical, OK") << int(Icon::Critical) << int(Buttons::Ok) << QString()
                                << QStringLiteral("ОК") << int(Answer::Ok)
                                << int(QMessageBox::Critical) << ok << app;
  QTest::newRow("no icon, OK") << int(Icon::None) << int(Buttons::Ok) << QString()
                               << QStringLiteral("ОК") << int(Answer::Ok)
                               << int(QMessageBox::NoIcon) << ok << app;
  QTest::newRow("question answered Yes") << int(Icon::Question) << int(Buttons::YesNo) << QString()
                                         << QStringLiteral("Да") << int(Answer::Yes)
                                         << int(QMessageBox::Question) << yesNo << app;
  QTest::newRow("question answered No") << int(Icon::Question) << int(Buttons::YesNo) << QString()
                                        << QStringLiteral("Нет") << int(Answer::No)
                                        << int(QMessageBox::Question) << yesNo << app;
  QTest::newRow("closed without an answer")
      << int(Icon::Information) << int(Buttons::YesNo) << QString() << QString()
      << int(Answer::No) << int(QMessageBox::Information) << yesNo << app;
  // A non-empty title replaces the application title as the window caption.
  QTest::newRow("own title") << int(Icon::Information) << int(Buttons::Ok)
                             << QStringLiteral("Сохранение гонки") << QStringLiteral("ОК")
                             << int(Answer::Ok) << int(QMessageBox::Information) << ok
                             << QStringLiteral("Сохранение гонки");
}

void PlatformServicesTest::messageBox() {
  QFETCH(int, icon);
  QFETCH(int, buttons);
  QFETCH(QString, title);
  QFETCH(QString, click);
  QFETCH(int, answer);
  QFETCH(int, qtIcon);
  QFETCH(QStringList, buttonTexts);
  QFETCH(QString, caption);

  QtMessageBoxes boxes;
  SeenBox seen;
  // The answer is queued first; Message then blocks in the box's modal loop until the timer clicks
  // or rejects it.
  AnswerNextBox(seen, click);
  // A name read from a file is shown as it is, markup and all; CR LF pairs break the line.
  const Answer got = boxes.Message("Игрок <b>Зяблик</b>\r\n\r\nвторая строка",
                                   static_cast<Icon>(icon), static_cast<Buttons>(buttons),
                                   title.toStdString());
  QVERIFY(seen.found);
  QCOMPARE(int(got), answer);
  QCOMPARE(seen.title, caption);
  QCOMPARE(int(seen.icon), qtIcon);
  // Each CR LF pair becomes a single LF, so "\r\n\r\n" turns into "\n\n", while the tags stay in
  // the text untouched.
  QCOMPARE(seen.text, QStringLiteral("Игрок <b>Зяблик</b>\n\nвторая строка"));
  seen.buttons.sort();
  buttonTexts.sort();
  QCOMPARE(seen.buttons, buttonTexts);
}

void PlatformServicesTest::busyPointer() {
  QtMessageBoxes boxes;
  // No override cursor may exist beforehand, or the later checks for nullptr would prove nothing.
  QVERIFY(QApplication::overrideCursor() == nullptr);
  boxes.SetBusy(true);
  QVERIFY(QApplication::overrideCursor() != nullptr);
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Two busy calls followed by one normal call leave no override cursor at all, so SetBusy does
  // not stack one Qt override per call.
  boxes.SetBusy(true);
  boxes.SetBusy(false);
  QVERIFY(QApplication::overrideCursor() == nullptr);
  // The normal pointer asked for twice, as a failed copy at closing does.
  boxes.SetBusy(false);
  QVERIFY(QApplication::overrideCursor() == nullptr);
}

void PlatformServicesTest::clipboardTakesThePicture() {
  // One pixel differs from the fill, so a lost, shifted or recoloured pixel makes the comparison
  // fail.
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(0xFFE0E0E0);
  picture.setPixel(10, 20, 0xFF000080);
  QtClipboard clipboard;
  std::string error;
  QVERIFY(clipboard.PutImage(picture, error));
  QVERIFY(error.empty());
  // The image read back is converted to RGB32 first, because the clipboard may hand it back in a
  // different format.
  QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);
  // Offered as PNG bytes encoded once, not in every format Qt can write: a clipboard manager
  // fetches each offered format when the game ends, and the game waits for it.
  const QMimeData* held = QGuiApplication::clipboard()->mimeData();
  QVERIFY(held != nullptr);
  QVERIFY(held->hasImage());
  // Exactly one format is offered, image/png and nothing else.
  QCOMPARE(held->formats(), QStringList{QStringLiteral("image/png")});
  QVERIFY(!held->hasFormat(QStringLiteral("image/bmp")));
  // Decoding the raw bytes as PNG proves the data really is a PNG of the same picture.
  QCOMPARE(QImage::fromData(held->data(QStringLiteral("image/png")), "PNG")
               .convertToFormat(QImage::Format_RGB32),
           picture);
}

void PlatformServicesTest::clipboardRefusesNoPicture() {
  QtClipboard clipboard;
  std::string error;
  // A null image is refused with false and an error text that is not empty.
  QVERIFY(!clipboard.PutImage(QImage(), error));
  QVERIFY(!error.empty());
}

void PlatformServicesTest::randomDrawsInRange() {
  ClockRandom random;
  // low starts at 1 and high at 0, so the first draw sets both.
  double low = 1.0;
  double high = 0.0;
  for (int i = 0; i < 10000; ++i) {
    const double d = random.Next();
    QVERIFY(d >= 0.0 && d < 1.0);
    low = std::min(low, d);
    high = std::max(high, d);
  }
  // All eight remarks can come up.
  QVERIFY(low < 0.125);
  // 0.875 is 7/8, so together with the previous check both the lowest and the highest eighth of
  // [0, 1) were hit within 10000 draws.
  QVERIFY(high >= 0.875);
}

// Checks the bundled file against the fixed 44-byte WAV header layout: "RIFF" at 0, "WAVEfmt " at
// 8, the format code at 20, the byte rate at 28 and the bits per sample at 34.
void PlatformServicesTest::bundledFanfareIsPcm() {
  QFile file(QStringLiteral(":/sounds/victory.wav"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray wav = file.readAll();
  QVERIFY(wav.size() > 44);
  QCOMPARE(wav.mid(0, 4), QByteArray("RIFF"));
  QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
  // Reads a little-endian 16-bit value. Each byte is cast to unsigned char first, so bytes of 0x80
  // and above are not sign-extended.
  const auto u16 = [&wav](int at) {
    return static_cast<int>(static_cast<unsigned char>(wav[at])) |
           (static_cast<int>(static_cast<unsigned char>(wav[at + 1])) << 8);
  };
  const auto u32 = [&](int at) { return u16(at) | (u16(at + 2) << 16); };
  QCOMPARE(u16(20), 1);   // PCM
  QCOMPARE(u16(34), 16);  // bits per sample
  // Everything after the 44-byte header is taken as sample data. For example, 44100 Hz stereo at
  // 16 bits gives a byte rate of 176400, so a file of 176444 bytes lasts 1.0 s.
  const double seconds = double(wav.size() - 44) / u32(28);
  QVERIFY(seconds > 0.5 && seconds < 3.0);
}

void PlatformServicesTest::victorySoundSource_data() {
  // What "tada.wav" holds in each folder: nothing, our fanfare or rubbish.
  QTest::addColumn<QString>("user");       // the per-user data folder
  QTest::addColumn<QString>("installed");  // an installed data folder
  QTest::addColumn<QString>("working");    // the working directory: never looked at
  QTest::addColumn<QString>("played");     // "user", "installed" or "bundled"
  QTest::newRow("no tada.wav") << QString() << QString() << QString() << QStringLiteral("bundled");
  QTest::newRow("a playable per-user tada.wav") << QStringLiteral("fanfare") << QString() << QString() << QStringLiteral("user");
  QTest::newRow("an installed tada.wav") << QString() << QStringLiteral("fanfare") << QString() << QStringLiteral("installed");
  QTest::newRow("the per-user one first") << QStringLiteral("fanfare") << QStringLiteral("fanfare") << QString() << QStringLiteral("user");
  // A per-user file that is not a sound is passed over, and the bundled fanfare plays instead.
  QTest::newRow("an unplayable per-user tada.wav") << QStringLiteral("rubbish") << QString() << QString()
                                                   << QStringLiteral("bundled");
  // Play is given the relative name "tada.wav" while the working directory holds a playable copy,
  // yet that copy must not be chosen.
  QTest::newRow("one in the working directory only") << QString() << QString() << QStringLiteral("fanfare")
                                                     << QStringLiteral("bundled");
}

void PlatformServicesTest::victorySoundSource() {
  QFETCH(QString, user);
  QFETCH(QString, installed);
  QFETCH(QString, working);
  QFETCH(QString, played);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString userFolder = dir.filePath(QStringLiteral("data/Quorvane/Shmyakalki"));
  const QString installedFolder = dir.filePath(QStringLiteral("usr/share/Quorvane/Shmyakalki"));
  const QString workFolder = dir.filePath(QStringLiteral("work"));
  // Points the standard per-user and installed data lookups into the temporary folder. These
  // variables stay set for the rest of the process.
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
  qputenv("XDG_DATA_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("usr/share"))));
  // An empty `what` writes nothing and counts as success, "fanfare" copies the bundled sound, and
  // anything else writes text that is no sound.
  const auto put = [](const QString& folder, const QString& what) {
    if (what.isEmpty()) return true;
    if (!QDir().mkpath(folder)) return false;
    const QString path = folder + QStringLiteral("/tada.wav");
    if (what == QStringLiteral("fanfare"))
      return QFile::copy(QStringLiteral(":/sounds/victory.wav"), path);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write("this is no sound at all") > 0;
  };
  QVERIFY(put(userFolder, user));
  QVERIFY(put(installedFolder, installed));
  QVERIFY(put(workFolder, working));
  // The working directory is switched only around Play and restored before the wait, so a failing
  // QTRY_VERIFY cannot leave it changed.
  const QString before = QDir::currentPath();
  QVERIFY(QDir().mkpath(workFolder));
  QVERIFY(QDir::setCurrent(workFolder));

  VictorySound sound;
  sound.Play("tada.wav");
  QDir::setCurrent(before);
  // Spins the event loop until the sound reports Ready or QtTest's default timeout runs out.
  QTRY_VERIFY(sound.Ready());
  QCOMPARE(sound.UsesBundled(), played == QStringLiteral("bundled"));
  if (played == QStringLiteral("bundled"))
    QCOMPARE(sound.Source(), QUrl(QStringLiteral("qrc:/sounds/victory.wav")));
  else
    QCOMPARE(sound.Source(),
             QUrl::fromLocalFile((played == QStringLiteral("user") ? userFolder : installedFolder) +
                                 QStringLiteral("/tada.wav")));
}

namespace {

// Looks through this process's memory map (Linux /proc) for the multimedia library. It returns
// false when the map cannot be opened, in which case the check after the load fails.
bool MultimediaLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("libQt6Multimedia");
}

}  // namespace

void PlatformServicesTest::soundModuleLoadedOnlyWhenNeeded() {
  // Runs first among the sound tests (see the slot order): nothing has played yet.
  QVERIFY(QFileInfo(VictorySound::ModulePath()).isFile());
  VictorySound sound;
  // Before Preload, neither the library is mapped nor the player loaded, which shows the module is
  // loaded only on demand.
  QVERIFY(!MultimediaLoaded());
  QVERIFY(!sound.PlayerLoaded());
  sound.Preload("tada.wav");
  // The player appears once the background load is done, ready to play the fanfare.
  QTRY_VERIFY(sound.PlayerLoaded());
  QVERIFY(MultimediaLoaded());
  sound.Play("tada.wav");
  QTRY_VERIFY(sound.Ready());
  QVERIFY(sound.UsesBundled());
}

void PlatformServicesTest::playWhilePreloading() {
  // A Play that comes before the background load is done waits for it and plays.
  VictorySound sound;
  sound.Preload("tada.wav");
  sound.Play("tada.wav");
  // Checked straight after Play, without spinning the event loop, so Play must itself wait for the
  // load that Preload started.
  QVERIFY(sound.PlayerLoaded());
  QTRY_VERIFY(sound.Ready());
  QCOMPARE(sound.Source(), QUrl(QStringLiteral("qrc:/sounds/victory.wav")));
}

// Creates the QApplication and runs the slots in declaration order.
QTEST_MAIN(PlatformServicesTest)
#include "platform_services_test.moc"
