// Start-up: the options window's load sequence, the settings file read into its controls and
// written back when it closes, and the splash handing over.
#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "options_fixture.h"
#include "windows/design_widgets.h"

using namespace shm;
using namespace shm::test;

namespace {

// Windows-1251 of the texts these tests use, kept apart from the game's own conversion.
QByteArray Cp1251(const QString& text) {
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
    else
      bytes.append('?');
  }
  return bytes;
}

// The eight names the name boxes hold without a settings file, in NameBox(0) to NameBox(7) order;
// name1 to name8 in the file match these indexes.
QStringList DesignedNames() {
  return {QStringLiteral("Зяблик"), QStringLiteral("Пончик"), QStringLiteral("Шуруп"),
          QStringLiteral("Бобёр"),  QStringLiteral("Кексик"), QStringLiteral("Ёжик"),
          QStringLiteral("Чижик"),  QStringLiteral("Болтик")};
}

}  // namespace

// init and cleanup give each test its own temporary folder as the working directory and a fresh
// OptionsFixture, so no race.cfg or window carries over from one test to the next.
class StartUpTest : public QObject {
  Q_OBJECT

 private:
  // Holds race.cfg for the current test; it is removed in cleanup only after the working directory
  // has been moved back out of it.
  std::unique_ptr<QTemporaryDir> dir;
  QString previousDir;
  // Reset first in cleanup, so the fixture's windows go before the folder they may have written
  // to.
  std::unique_ptr<OptionsFixture> f;

  // The text must carry its own CRLF line ends. On an open failure, QVERIFY leaves only this
  // helper and marks the test failed.
  void WriteSettings(const QString& text) {
    QFile file(dir->filePath(QStringLiteral("race.cfg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Cp1251(text));
  }
  // Empty when no file was written, so a comparison with any expected content fails.
  QByteArray WrittenSettings() {
    QFile file(dir->filePath(QStringLiteral("race.cfg")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }
  QCheckBox* Check(const char* name) { return f->Control<QCheckBox>(name); }
  // Radio button opGamers_i stands for i + 2 players: opGamers_0 gives 2 and opGamers_6 gives 8.
  // The first checked button wins, and 0 means none is checked.
  int ChosenCount() {
    for (int i = 0; i < 7; ++i)
      if (f->Control<QRadioButton>(QStringLiteral("opGamers_%1").arg(i).toLatin1().constData())
              ->isChecked())
        return i + 2;
    return 0;
  }
  QStringList Names() {
    QStringList names;
    for (int k = 0; k < 8; ++k) names << f->options.NameBox(k);
    return names;
  }
  // Load creates the splash, and run() hands over to the options window as a timer tick would.
  // DeleteClosedWindows then disposes of the closed splash, so close() later works on the options
  // window alone.
  void StartAndHandOver() {
    f->options.Load();
    QVERIFY(f->options.Splash() != nullptr);
    f->options.Splash()->run();
    DeleteClosedWindows();
  }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    previousDir = QDir::currentPath();
    // The settings file is a bare name in the working directory.
    QVERIFY(QDir::setCurrent(dir->path()));
    f = std::make_unique<OptionsFixture>();
  }
  // The previous directory is restored before dir.reset() removes the temporary folder, so the
  // process never keeps a deleted folder as its working directory.
  void cleanup() {
    f.reset();
    DeleteClosedWindows();
    QVERIFY(QDir::setCurrent(previousDir));
    dir.reset();
  }

  void loadSequence();
  void splashHandsOverOnTimer();
  void splashHandsOverOnBackgroundClick();
  void splashIgnoresLabelsLogoAndKeys_data();
  void splashIgnoresLabelsLogoAndKeys();
  void splashLook();

  void settingsRead_data();
  void settingsRead();
  void settingsReadFailureStopsAtItsStep();

  void settingsWritten_data();
  void settingsWritten();
  void countWrittenIsThatOfTheLastStart();
};

// The count 7, Placed and a visible window are set beforehand, so the asserts show that Load
// itself resets them to 2, false and hidden.
void StartUpTest::loadSequence() {
  f->state.GamerCount = 7;
  f->state.Placed = true;
  f->options.show();

  f->options.Load();

  QCOMPARE(f->options.windowTitle(), QStringLiteral("Quorvane® Шмякалки™2000 Professional"));
  QCOMPARE(int(f->state.GamerCount), 2);
  QVERIFY(!f->state.Placed);
  QVERIFY(!f->options.isVisible());
  QVERIFY(f->options.Splash() != nullptr);
  QVERIFY(f->options.Splash()->isVisible());
  // Busy pointer, then the settings file, which puts the normal pointer back.
  QCOMPARE(f->boxes.busy, (std::vector<bool>{true, false}));
  // Without a settings file: no message, designed controls.
  QVERIFY(f->boxes.boxes.empty());
  QCOMPARE(Names(), DesignedNames());
  QCOMPARE(ChosenCount(), 2);
  QVERIFY(Check("chkX")->isChecked());
  QVERIFY(Check("chkSelTarg")->isChecked());
  QVERIFY(!Check("chkAdv")->isChecked());
  QVERIFY(!f->state.AdvOn);
  // Until hand-over, lblBuild keeps its designed text; the build number only appears once the
  // splash hands over.
  QCOMPARE(f->Control<QLabel>("lblBuild")->text(), QStringLiteral("Build"));
}

void StartUpTest::splashHandsOverOnTimer() {
  f->options.Load();
  // QPointer turns null when the splash is deleted, which lets the test see DeleteClosedWindows
  // dispose of it.
  QPointer<frmSplash> splash = f->options.Splash();
  QVERIFY(splash != nullptr);
  QTimer* timer = splash->Timer();
  // 3000 ms before the splash hands over by itself.
  QCOMPARE(timer->interval(), 3000);
  QVERIFY(timer->isActive());
  QSignalSpy handOver(splash.data(), &frmSplash::handOver);

  // The tick, without waiting for it.
  QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));

  QCOMPARE(handOver.count(), 1);
  QVERIFY(f->options.isVisible());
  // The build number is filled in only at hand-over.
  QCOMPARE(f->Control<QLabel>("lblBuild")->text(), QStringLiteral("Билд 2092"));
  QVERIFY(!splash->isVisible());
  QVERIFY(!timer->isActive());
  // A second tick or click finds nothing more to do.
  splash->run();
  QCOMPARE(handOver.count(), 1);
  DeleteClosedWindows();
  QVERIFY(splash.isNull());
  QVERIFY(f->options.Splash() == nullptr);
}

void StartUpTest::splashHandsOverOnBackgroundClick() {
  f->options.Load();
  frmSplash* splash = f->options.Splash();
  auto* frame = splash->findChild<ClickFrame*>(QStringLiteral("Frame1"));
  QVERIFY(frame != nullptr);
  // A point of the frame's own background, away from every label and the logo.
  const QPoint bare(frame->width() - 12, 12);
  // The point must hit no child, or the click would go to a label or the logo, which the splash
  // ignores.
  QVERIFY(frame->childAt(bare) == nullptr);

  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, bare);

  QVERIFY(f->options.isVisible());
  QCOMPARE(f->Control<QLabel>("lblBuild")->text(), QStringLiteral("Билд 2092"));
  QVERIFY(!splash->isVisible());
}

void StartUpTest::splashIgnoresLabelsLogoAndKeys_data() {
  QTest::addColumn<QString>("target");  // empty: a key press on the splash
  QTest::newRow("product name") << "lblProductName";
  QTest::newRow("version") << "lblVersion";
  QTest::newRow("warning") << "lblWarning";
  QTest::newRow("logo") << "imgLogo";
  QTest::newRow("key press") << "";
}

// Each row checks that the splash stays up, the options window stays hidden and the timer keeps
// running, so only the timer or a bare-background click hands over.
void StartUpTest::splashIgnoresLabelsLogoAndKeys() {
  QFETCH(QString, target);
  f->options.Load();
  frmSplash* splash = f->options.Splash();
  if (target.isEmpty()) {
    QTest::keyClick(splash, Qt::Key_Escape);
    QTest::keyClick(splash, Qt::Key_Return);
    QTest::keyClick(splash, Qt::Key_Space);
  } else {
    QWidget* control = splash->findChild<QWidget*>(target);
    QVERIFY(control != nullptr);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
  }
  QVERIFY(splash->isVisible());
  QVERIFY(!f->options.isVisible());
  QVERIFY(splash->Timer()->isActive());
}

void StartUpTest::splashLook() {
  f->options.Load();
  frmSplash* splash = f->options.Splash();
  QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
           QStringLiteral("V.2. Билд 2092"));
  QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("lblProductName"))->text(),
           QStringLiteral("Шмякалки!™ 2000"));
  // 7380 / 15 by 4170 / 15, that is 492 by 278 pixels.
  QCOMPARE(splash->size(), QSize(7380 / 15, 4170 / 15));
  QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
  QCOMPARE(splash->windowType(), Qt::SplashScreen);
  QCOMPARE(splash->cursor().shape(), Qt::WaitCursor);
  // Every label and the logo lie inside the frame.
  auto* frame = splash->findChild<QFrame*>(QStringLiteral("Frame1"));
  for (QWidget* child : frame->findChildren<QWidget*>())
    QVERIFY2(frame->rect().contains(child->geometry()), qPrintable(child->objectName()));
  auto* logo = splash->findChild<SvgPicture*>(QStringLiteral("imgLogo"));
  QVERIFY(logo != nullptr && logo->isValid());
}

// The rows show the read rules. num outside 2 to 8, or not a number, leaves 2 chosen (1, 9 and abc
// give 2, while 5 and 8 are kept). A nonzero whole number for mes and sel, such as 1, 2 or -1,
// unchecks both boxes, and 0.4 counts as 0. The section header matches in any case, and keys under
// another section are ignored.
void StartUpTest::settingsRead_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("count");
  QTest::addColumn<bool>("chkX");
  QTest::addColumn<bool>("chkSelTarg");
  QTest::addColumn<bool>("chkAdv");
  QTest::addColumn<QStringList>("names");
  const QString crlf = QStringLiteral("\r\n");
  // Ends every line, the last included, with CRLF, as the game's own file does.
  const auto file = [&](std::initializer_list<const char*> lines) {
    QString text;
    for (const char* line : lines) text += QString::fromUtf8(line) + crlf;
    return text;
  };
  const QStringList designed = DesignedNames();
  // name1 lands in box 0, name4 in box 3 and name6 in box 5. A value is taken whole after the
  // first '=', spaces included, while "name3=" leaves box 2 designed.
  QStringList named = designed;
  named[0] = QStringLiteral("Вася");
  named[3] = QStringLiteral("x=y");
  named[5] = QStringLiteral("   ");

  QTest::newRow("num=5 chooses 5 players") << file({"[settings]", "num=5"}) << 5 << true << true
                                           << false << designed;
  QTest::newRow("num=1 chooses 2") << file({"[settings]", "num=1"}) << 2 << true << true
                                   << false << designed;
  QTest::newRow("num=9 chooses 2") << file({"[settings]", "num=9"}) << 2 << true << true
                                   << false << designed;
  QTest::newRow("num=abc chooses 2") << file({"[settings]", "num=abc"}) << 2 << true << true
                                     << false << designed;
  QTest::newRow("num=8") << file({"[settings]", "num=8"}) << 8 << true << true << false
                         << designed;
  QTest::newRow("mes=1 sel=1 turn both off")
      << file({"[settings]", "mes=1", "sel=1"}) << 2 << false << false << false << designed;
  QTest::newRow("mes=2 sel=-1 turn both off")
      << file({"[settings]", "mes=2", "sel=-1"}) << 2 << false << false << false << designed;
  QTest::newRow("0.4 is 0 as a whole number")
      << file({"[settings]", "mes=0.4", "sel=0.4"}) << 2 << true << true << false << designed;
  QTest::newRow("adv=1 checks chkAdv") << file({"[settings]", "adv=1"}) << 2 << true << true
                                       << true << designed;
  QTest::newRow("names, blanks and = kept; empty keeps designed")
      << file({"[settings]", "num=3", "name1=Вася", "name3=", "name4=x=y", "name6=   "}) << 3
      << true << true << false << named;
  QTest::newRow("header in capitals") << file({"[SETTINGS]", "num=6", "adv=1"}) << 6 << true
                                      << true << true << designed;
  QTest::newRow("another section only") << file({"[other]", "num=6", "adv=1"}) << 2 << true
                                        << true << false << designed;
}

void StartUpTest::settingsRead() {
  QFETCH(QString, file);
  QFETCH(int, count);
  QFETCH(bool, chkX);
  QFETCH(bool, chkSelTarg);
  QFETCH(bool, chkAdv);
  QFETCH(QStringList, names);
  WriteSettings(file);

  f->options.Load();

  QVERIFY(f->boxes.boxes.empty());
  QCOMPARE(ChosenCount(), count);
  QCOMPARE(int(f->state.GamerCount), 2);  // the button, not the count
  QCOMPARE(Check("chkX")->isChecked(), chkX);
  QCOMPARE(Check("chkSelTarg")->isChecked(), chkSelTarg);
  QCOMPARE(Check("chkAdv")->isChecked(), chkAdv);
  QCOMPARE(f->state.AdvOn, chkAdv);  // through the check box's handler
  QCOMPARE(Names(), names);
  // The busy pointer goes on before the read and off after it, with exactly these two changes.
  QCOMPARE(f->boxes.busy, (std::vector<bool>{true, false}));
}

// The asserts show the read takes names before adv, sel and mes, whatever their order in the file.
// The failure leaves name2 applied and all three check boxes at their designed states.
void StartUpTest::settingsReadFailureStopsAtItsStep() {
  WriteSettings(QStringLiteral("[settings]\r\nnum=70000\r\nname2=Петя\r\nadv=1\r\nsel=1\r\nmes=1\r\n"));

  f->options.Load();

  // Exactly one message, a critical one, whose text begins with the fixed prefix followed by the
  // error's description.
  QCOMPARE(f->boxes.boxes.size(), std::size_t(1));
  QVERIFY(Q(f->boxes.boxes[0].text)
              .startsWith(QStringLiteral("Ошибка при чтении данных. \r\n\r\nОписание ошибки: ")));
  QCOMPARE(f->boxes.boxes[0].icon, Icon::Critical);
  // The names came before the failure; the check boxes keep their designed values.
  QCOMPARE(f->options.NameBox(1), QStringLiteral("Петя"));
  QVERIFY(Check("chkX")->isChecked());
  QVERIFY(Check("chkSelTarg")->isChecked());
  QVERIFY(!Check("chkAdv")->isChecked());
  QVERIFY(!f->state.AdvOn);
  // The normal pointer comes back even after a failed read.
  QCOMPARE(f->boxes.busy.back(), false);
  // The splash still hands over.
  f->options.Splash()->run();
  QVERIFY(f->options.isVisible());
}

// Every write is num, name1 to name8, adv, sel and mes in that order, each line ended by CRLF,
// with an empty line at the end.
void StartUpTest::settingsWritten_data() {
  QTest::addColumn<QString>("before");  // empty: no settings file
  QTest::addColumn<QString>("after");
  const QString designedFile = QStringLiteral(
      "[settings]\r\nnum=2\r\nname1=Зяблик\r\nname2=Пончик\r\nname3=Шуруп\r\nname4=Бобёр\r\n"
      "name5=Кексик\r\nname6=Ёжик\r\nname7=Чижик\r\nname8=Болтик\r\nadv=0\r\nsel=0\r\nmes=0\r\n"
      "\r\n");
  QTest::newRow("worked example: nothing changed") << QString() << designedFile;
  // num=5 in the file is written back as 2, because no race was started in this run. The unknown
  // key extra is dropped, and the missing name3 is written with its designed name.
  QTest::newRow("read and written back, count from the run")
      << QStringLiteral("[settings]\r\nnum=5\r\nname1=Вася\r\nname2=  \r\nname4=x=y\r\nadv=1\r\n"
                        "sel=1\r\nmes=0\r\nextra=lost\r\n")
      << QStringLiteral("[settings]\r\nnum=2\r\nname1=Вася\r\nname2=  \r\nname3=Шуруп\r\n"
                        "name4=x=y\r\nname5=Кексик\r\nname6=Ёжик\r\nname7=Чижик\r\n"
                        "name8=Болтик\r\nadv=1\r\nsel=1\r\nmes=0\r\n\r\n");
}

void StartUpTest::settingsWritten() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  if (!before.isEmpty()) WriteSettings(before);
  StartAndHandOver();
  // adv=1 turned the question on: answer Yes.
  f->boxes.answers.push_back(Answer::Yes);

  // close() returning true shows the window accepted closing, which is when race.cfg is written.
  QVERIFY(f->options.close());

  QCOMPARE(WrittenSettings(), Cp1251(after));
}

// opGamers_2 means 2 + 2 = 4 players, which cmdStart commits. The later switch to opGamers_5 (7
// players) is never started, so num=4 is written, and the emptied box 2 drops name3 from the file.
void StartUpTest::countWrittenIsThatOfTheLastStart() {
  StartAndHandOver();
  f->Control<QRadioButton>("opGamers_2")->setChecked(true);
  f->options.SetNameBox(2, QString());  // an emptied box is not written
  f->Control<QPushButton>("cmdStart")->click();
  QCOMPARE(int(f->state.GamerCount), 4);
  f->Control<QRadioButton>("opGamers_5")->setChecked(true);

  QVERIFY(f->options.close());

  QCOMPARE(WrittenSettings(),
           Cp1251(QStringLiteral("[settings]\r\nnum=4\r\nname1=Зяблик\r\nname2=Пончик\r\n"
                                 "name4=Бобёр\r\nname5=Кексик\r\nname6=Ёжик\r\nname7=Чижик\r\n"
                                 "name8=Болтик\r\nadv=0\r\nsel=0\r\nmes=0\r\n\r\n")));
}

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
