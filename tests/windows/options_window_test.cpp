// The options window: a new race from its controls, the size checks, its check box handlers,
// Enter as the default button, its buttons and the closing of the window.
#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include "files/race_file.h"
#include "files/terminal.h"
#include "options_fixture.h"
#include "windows/design_widgets.h"
#include "windows/svg_drawing.h"

using namespace shm;
using namespace shm::test;

// init gives each test a fresh fixture, and cleanup destroys it and flushes deferred deletes, so
// windows, recorded calls and scripted answers never carry over from one test to the next.
class OptionsWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OptionsFixture> f;

  QLineEdit* Box(const char* name) { return f->Control<QLineEdit>(name); }
  QCheckBox* Check(const char* name) { return f->Control<QCheckBox>(name); }
  QPushButton* Button(const char* name) { return f->Control<QPushButton>(name); }
  // The player-count option buttons are named opGamers_0 to opGamers_6, and the count is index +
  // 2: index 0 is 2 players, index 3 is 5 and index 6 is 8.
  QRadioButton* CountButton(int index) {
    return f->Control<QRadioButton>(QStringLiteral("opGamers_%1").arg(index).toLatin1().constData());
  }
  // A race counts as started when the recording window has logged an options entry; a refused
  // start, a cancelled load and a successful load log none.
  bool Started() const { return !f->window.Only({"options"}).empty(); }

 private slots:
  void init() { f = std::make_unique<OptionsFixture>(); }
  // The fixture is reset first so its windows are closed, then posted deferred deletes are
  // delivered, so nothing closed in this test is deleted during the next one.
  void cleanup() {
    f.reset();
    DeleteClosedWindows();
  }

  void designedPlaces_data();
  void designedPlaces();
  void designedDefaults();

  void countButtons_data();
  void countButtons();
  void emptyNameFallsBackBlanksKept();
  void optionsReachTheRace();

  void sizeChecks_data();
  void sizeChecks();
  void refusedStartLeavesWindowAndWritesFirstSteps();
  void wholeScreenSize_data();
  void wholeScreenSize();
  void fieldEnlargedAndHatchedOnce_data();
  void fieldEnlargedAndHatchedOnce();

  void chkAdvSetsAdvOnAtEveryChange();
  void chkMagnitEnablesMore();
  void chkMaxMapEnablesSizeBoxes();
  void boxesHoldAtMostTheirLength();

  void enterStartsRace_data();
  void enterStartsRace();
  void enterOnAnotherButtonClicksThatButton();

  void loadButtonOpensRace();
  void loadButtonCancelled();
  void raceMenuSavesWithDialogOwnedHere();
  void bottomButtonsCarryThePencil();
  void drawnPicturesAreTheSvgs();

  void closingAsks_data();
  void closingAsks();
};

// Each rectangle is in twips, and designedPlaces divides every coordinate by 15: the 8-player
// button's height of 195 becomes 13 pixels and the title's width of 3975 becomes 265.
void OptionsWindowTest::designedPlaces_data() {
  // Places in twips as designed, 15 to a pixel.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");
  QTest::newRow("banner") << "imgBanner" << QRect(0, 0, 6705, 1065);
  QTest::newRow("emblem") << "imgEmblem" << QRect(480, 120, 855, 735);
  QTest::newRow("title") << "lblTitle" << QRect(1680, 120, 3975, 495);
  QTest::newRow("build") << "lblBuild" << QRect(5520, 720, 1095, 255);
  QTest::newRow("2 players") << "opGamers_0" << QRect(360, 1320, 1095, 255);
  QTest::newRow("8 players") << "opGamers_6" << QRect(360, 2760, 1215, 195);
  QTest::newRow("player 1") << "txt_0" << QRect(2040, 1440, 1935, 285);
  QTest::newRow("player 4") << "txt_3" << QRect(2040, 2520, 1935, 285);
  QTest::newRow("player 5") << "txt_4" << QRect(4560, 1440, 1935, 285);
  QTest::newRow("player 8") << "txt_7" << QRect(4560, 2520, 1935, 285);
  QTest::newRow("#5") << "lblNumber_4" << QRect(4320, 1440, 255, 255);
  QTest::newRow("rows") << "txtH" << QRect(2040, 3360, 495, 285);
  QTest::newRow("columns") << "txtW" << QRect(2040, 3720, 495, 285);
  QTest::newRow("whole screen") << "chkMaxMap" << QRect(240, 4080, 1935, 255);
  QTest::newRow("field") << "chkMagnit" << QRect(3000, 4560, 2535, 315);
  QTest::newRow("more") << "cmdMore" << QRect(5520, 4560, 1695, 375);
  QTest::newRow("start") << "cmdStart" << QRect(120, 5520, 1575, 375);
  QTest::newRow("load") << "cmdLoad" << QRect(1680, 5520, 1815, 375);
  QTest::newRow("help") << "cmdHelp" << QRect(3840, 5520, 1335, 375);
  QTest::newRow("exit") << "cmdExit" << QRect(5400, 5520, 1455, 375);
}

void OptionsWindowTest::designedPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  QWidget* control = f->options.findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // Integer division would truncate, but every value listed in designedPlaces_data is a multiple
  // of 15, so the comparison is exact.
  QCOMPARE(control->geometry(),
           QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
}

void OptionsWindowTest::designedDefaults() {
  // 7440 x 6060 twips is 496 x 404 pixels.
  QCOMPARE(f->options.size(), QSize(7440 / 15, 6060 / 15));
  QCOMPARE(f->options.minimumSize(), f->options.maximumSize());  // not resizable
  QVERIFY(f->options.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(!(f->options.windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(f->options.palette().color(QPalette::Window), QColor(255, 255, 255));
  QCOMPARE(Button("cmdStart")->palette().color(QPalette::Button), QColor(192, 255, 192));
  QCOMPARE(Button("cmdMore")->palette().color(QPalette::Button), QColor(224, 224, 224));
  QCOMPARE(Check("chkMagnit")->palette().color(QPalette::Window), QColor(224, 224, 224));
  QVERIFY(Button("cmdStart")->isDefault());

  // These are the default names of boxes 0 to 7, read back through NameBox in that order.
  const QStringList names = {QStringLiteral("Зяблик"), QStringLiteral("Пончик"),
                             QStringLiteral("Шуруп"),  QStringLiteral("Бобёр"),
                             QStringLiteral("Кексик"), QStringLiteral("Ёжик"),
                             QStringLiteral("Чижик"),  QStringLiteral("Болтик")};
  for (int k = 0; k < 8; ++k) QCOMPARE(f->options.NameBox(k), names[k]);
  // By default 2 players are chosen (button 0), with 19 in the rows box and 22 in the columns box.
  QVERIFY(CountButton(0)->isChecked());
  QCOMPARE(Box("txtH")->text(), QStringLiteral("19"));
  QCOMPARE(Box("txtW")->text(), QStringLiteral("22"));
  QVERIFY(Check("chkX")->isChecked());
  QVERIFY(!Check("chkManual")->isChecked());
  // The trailing space belongs to the caption and is compared exactly.
  QCOMPARE(Check("chkManual")->text(), QStringLiteral("Расставить игроков вручную "));
  QVERIFY(Check("chkSelTarg")->isChecked());
  QVERIFY(Check("chkSound")->isChecked());
  QVERIFY(!Check("chkAdv")->isChecked());
  QVERIFY(Check("chkMagnit")->isChecked());
  QVERIFY(!Check("chkMaxMap")->isChecked());
  QVERIFY(Button("cmdMore")->isEnabled());
  QCOMPARE(Button("cmdHelp")->text(), QStringLiteral("?  Помощь"));
  QCOMPARE(Button("cmdExit")->text(), QStringLiteral("X  Выход"));
  QCOMPARE(f->Control<QLabel>("lblBuild")->text(), QStringLiteral("Build"));
  QCOMPARE(Check("chkSelTarg")->toolTip(),
           QStringLiteral("(Рекомендуется) Выводит окрестность хода игрока, облегчает жизнь "
                          "игрокам."));
  QCOMPARE(Check("chkSound")->toolTip(),
           QStringLiteral("Проигрывание tada.wav (в текущей директории) победившему игроку"));
}

// Each row pairs a button index with its player count, which is always index + 2.
void OptionsWindowTest::countButtons_data() {
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("count");
  QTest::newRow("2 игрока") << 0 << 2;
  QTest::newRow("3 игрока") << 1 << 3;
  QTest::newRow("4 игрока") << 2 << 4;
  QTest::newRow("5 игроков: left column and the top of the right") << 3 << 5;
  QTest::newRow("6 игроков") << 4 << 6;
  QTest::newRow("7 игроков") << 5 << 7;
  QTest::newRow("8 игроков: none of the first six chosen") << 6 << 8;
}

void OptionsWindowTest::countButtons() {
  QFETCH(int, button);
  QFETCH(int, count);
  // Player slots are used as 1 to 8. Each slot gets a marker name first, so the test can tell
  // which slots the start overwrote and which it left alone.
  for (int k = 1; k <= 8; ++k) f->state.Gamers[static_cast<std::size_t>(k)].Name = "earlier";
  // Name boxes count from 0: box k feeds player k + 1, so player 1 reads Имя1.
  for (int k = 0; k < 8; ++k) f->options.SetNameBox(k, QStringLiteral("Имя%1").arg(k + 1));

  CountButton(button)->setChecked(true);
  Button("cmdStart")->click();

  QVERIFY(Started());
  QCOMPARE(int(f->state.GamerCount), count);
  for (int k = 1; k <= 8; ++k) {
    const Gamer& g = f->state.Gamers[static_cast<std::size_t>(k)];
    // All eight slots end with Computer 0, including those above the chosen count.
    QCOMPARE(g.Computer, std::int16_t{0});
    // Players of the race take their boxes; the slots above keep their names.
    QCOMPARE(Q(g.Name), k <= count ? QStringLiteral("Имя%1").arg(k) : QStringLiteral("earlier"));
  }
  // The new race always begins with player 1 to move.
  QCOMPARE(int(f->state.Curg), 1);
}

// With 4 players chosen (button 2), the empty box 3 makes player 3 Игрок 3. Box 2, which holds
// only blanks, is kept verbatim, and player 1 keeps the default Зяблик.
void OptionsWindowTest::emptyNameFallsBackBlanksKept() {
  CountButton(2)->setChecked(true);
  f->options.SetNameBox(2, QString());
  f->options.SetNameBox(1, QStringLiteral("   "));
  Button("cmdStart")->click();
  QCOMPARE(f->state.Gamers[3].Name, std::string("Игрок 3"));
  QCOMPARE(f->state.Gamers[2].Name, std::string("   "));
  QCOMPARE(f->state.Gamers[1].Name, std::string("Зяблик"));
  // The box stays empty: the fallback is the race's, not the window's.
  QVERIFY(f->options.NameBox(2).isEmpty());
}

// Every check box except chkSelTarg is flipped from its default, which shows that the start copies
// each one into the state; chkSelTarg stays on and so does SelTargOn.
void OptionsWindowTest::optionsReachTheRace() {
  Check("chkX")->setChecked(false);
  Check("chkSound")->setChecked(false);
  Check("chkMagnit")->setChecked(false);
  Check("chkManual")->setChecked(true);
  Check("chkAdv")->setChecked(true);
  Button("cmdStart")->click();
  QVERIFY(Started());
  QVERIFY(!f->state.XOn);
  QVERIFY(f->state.SelTargOn);
  QVERIFY(!f->state.SoundOn);
  QVERIFY(!f->state.MagnitOn);
  QVERIFY(!f->state.Placed);  // manual placement pending
  QVERIFY(f->state.AdvOn);
}

void OptionsWindowTest::sizeChecks_data() {
  QTest::addColumn<QString>("columns");
  QTest::addColumn<QString>("rows");
  QTest::addColumn<int>("outerWidth");   // twips
  QTest::addColumn<int>("outerHeight");
  QTest::addColumn<QString>("message");  // empty: the race starts
  // The messages come in check order: too few columns (under 11), too many columns, too few rows
  // (under 10), too many rows. Only the first failing check shows a box.
  const QString fewColumns = QStringLiteral("Количество столбцов слишком мало!");
  const QString manyColumns = QStringLiteral("Количество столбцов слишком велико!");
  const QString fewRows = QStringLiteral("Количество строк слишком мало!");
  const QString manyRows = QStringLiteral("Количество строк слишком велико!");
  // 64 steps wide: at most 63 columns; 48 steps high: at most 43 rows.
  QTest::newRow("designed 22 x 19") << "22" << "19" << 19200 << 14400 << QString();
  QTest::newRow("10 columns fail check 1") << "10" << "19" << 19200 << 14400 << fewColumns;
  QTest::newRow("11 columns pass") << "11" << "19" << 19200 << 14400 << QString();
  QTest::newRow("9 rows fail check 3") << "22" << "9" << 19200 << 14400 << fewRows;
  QTest::newRow("10 rows pass") << "22" << "10" << 19200 << 14400 << QString();
  // An empty box reads as 0 columns, which fails the minimum.
  QTest::newRow("empty columns read 0") << "" << "19" << 19200 << 14400 << fewColumns;
  QTest::newRow("non-numeric rows read 0") << "22" << "ab" << 19200 << 14400 << fewRows;
  // Only the leading digits are read, so 3x counts as 3 and is too few.
  QTest::newRow("a leading number is read") << "3x" << "19" << 19200 << 14400 << fewColumns;
  QTest::newRow("both wrong: only the columns message") << "5" << "5" << 19200 << 14400
                                                        << fewColumns;
  QTest::newRow("63 columns at the bound") << "63" << "19" << 19200 << 14400 << QString();
  QTest::newRow("64 columns over the bound") << "64" << "19" << 19200 << 14400 << manyColumns;
  // 50.5 steps wide: 49.5 columns at most, compared unrounded.
  QTest::newRow("49 columns under 49.5") << "49" << "19" << 15150 << 14400 << QString();
  QTest::newRow("50 columns over 49.5") << "50" << "19" << 15150 << 14400 << manyColumns;
  // 30.5 steps high: 25.5 rows at most.
  QTest::newRow("25 rows under 25.5") << "22" << "25" << 19200 << 9150 << QString();
  QTest::newRow("26 rows over 25.5") << "22" << "26" << 19200 << 9150 << manyRows;
  // 99 is over the 63-column bound, and that message wins even though 5 rows is also too few.
  QTest::newRow("too many columns before too few rows") << "99" << "5" << 19200 << 14400
                                                        << manyColumns;
  // 3000 twips is 10 steps, so at most 5 rows are allowed and 9 is too many as well, yet too few
  // is reported first.
  QTest::newRow("too few rows before too many rows") << "22" << "9" << 19200 << 3000 << fewRows;
}

void OptionsWindowTest::sizeChecks() {
  QFETCH(QString, columns);
  QFETCH(QString, rows);
  QFETCH(int, outerWidth);
  QFETCH(int, outerHeight);
  QFETCH(QString, message);
  // outer is the race window's outer size in twips; the upper bounds on columns and rows are
  // derived from it.
  f->window.outer = {outerWidth, outerHeight};
  Box("txtW")->setText(columns);
  Box("txtH")->setText(rows);

  Button("cmdStart")->click();

  if (message.isEmpty()) {
    QVERIFY(f->window.Messages().empty());
    QVERIFY(Started());
    QCOMPARE(int(f->state.MW), columns.toInt());
    QCOMPARE(int(f->state.MH), rows.toInt());
    // The accepted size goes back into the boxes.
    QCOMPARE(Box("txtW")->text(), QString::number(f->state.MW));
    QCOMPARE(Box("txtH")->text(), QString::number(f->state.MH));
  } else {
    const auto shown = f->window.Only({"msg"});
    QCOMPARE(shown.size(), std::size_t(1));
    // The recorded form is msg(icon,buttons,text), here an information box with only OK.
    QCOMPARE(Q(shown.front()), QStringLiteral("msg(information,ok,") + message + QLatin1Char(')'));
    QVERIFY(!Started());
    // MW still holds its starting 0, so a refused start writes no size.
    QCOMPARE(int(f->state.MW), 0);
    // The rejected text stays in the boxes as typed; only an accepted size is written back.
    QCOMPARE(Box("txtW")->text(), columns);
    QCOMPARE(Box("txtH")->text(), rows);
  }
}

// Before the size check fails, a refused start has already copied the player count, the names and
// the check boxes into the state: 5 columns is refused, yet 3 players, Шуруп, sound off and field
// on are all in place.
void OptionsWindowTest::refusedStartLeavesWindowAndWritesFirstSteps() {
  CountButton(1)->setChecked(true);
  Check("chkSound")->setChecked(false);
  Check("chkAdv")->setChecked(false);
  Box("txtW")->setText(QStringLiteral("5"));
  Button("cmdStart")->click();
  QVERIFY(!Started());
  QCOMPARE(int(f->state.GamerCount), 3);
  QCOMPARE(f->state.Gamers[3].Name, std::string("Шуруп"));
  QVERIFY(!f->state.SoundOn);
  QVERIFY(f->state.MagnitOn);

  // The next click runs the whole start again.
  f->window.Clear();
  // With the log cleared, Started sees only the second click, which now has a valid width.
  Box("txtW")->setText(QStringLiteral("22"));
  Button("cmdStart")->click();
  QVERIFY(Started());
  QCOMPARE(int(f->state.MW), 22);
}

void OptionsWindowTest::wholeScreenSize_data() {
  QTest::addColumn<int>("outerWidth");
  QTest::addColumn<int>("outerHeight");
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  // W/300 - 1 and H/300 - 5, halves to the even neighbour.
  QTest::newRow("49.5 -> 50, 20.5 -> 20") << 15150 << 7650 << 50 << 20;
  // 15450 / 300 = 51.5, less 1 gives 50.5, rounded to 50; 7950 / 300 = 26.5, less 5 gives 21.5,
  // rounded to 22.
  QTest::newRow("50.5 -> 50, 21.5 -> 22") << 15450 << 7950 << 50 << 22;
  // These sizes divide evenly: 64 - 1 = 63 and 48 - 5 = 43, the same limits sizeChecks accepts at
  // the bound.
  QTest::newRow("whole steps: 63 x 43") << 19200 << 14400 << 63 << 43;
  // Values that are not halves round to the nearest integer: 49.6 to 50 and 20.4 to 20.
  QTest::newRow("49.6 -> 50, 20.4 -> 20") << 15180 << 7620 << 50 << 20;
}

void OptionsWindowTest::wholeScreenSize() {
  QFETCH(int, outerWidth);
  QFETCH(int, outerHeight);
  QFETCH(int, columns);
  QFETCH(int, rows);
  f->window.outer = {outerWidth, outerHeight};
  // The boxes are ignored, even empty, and keep their text.
  Box("txtW")->clear();
  Box("txtH")->setText(QStringLiteral("x"));
  // With chkMaxMap on, the size comes from the window alone, so an empty or unreadable box raises
  // no message.
  Check("chkMaxMap")->setChecked(true);

  Button("cmdStart")->click();

  QVERIFY(Started());
  QVERIFY(f->window.Messages().empty());
  QCOMPARE(int(f->state.MW), columns);
  QCOMPARE(int(f->state.MH), rows);
  QCOMPARE(Box("txtW")->text(), QString());
  QCOMPARE(Box("txtH")->text(), QStringLiteral("x"));
}

// The field is 1200 x 2400 by default and 3600 x 3000 with BigMagnit. The hatch is Frame unless
// HatchMagnit is set; then VertMagnit chooses Vertical over Horizontal.
void OptionsWindowTest::fieldEnlargedAndHatchedOnce_data() {
  QTest::addColumn<bool>("big");
  QTest::addColumn<bool>("vertical");
  QTest::addColumn<bool>("hatched");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("hatch");
  QTest::newRow("designed") << false << false << false << 1200 << 2400 << int(Hatch::Frame);
  QTest::newRow("large") << true << false << false << 3600 << 3000 << int(Hatch::Frame);
  QTest::newRow("hatched horizontal") << false << false << true << 1200 << 2400
                                      << int(Hatch::Horizontal);
  QTest::newRow("large hatched vertical") << true << true << true << 3600 << 3000
                                          << int(Hatch::Vertical);
  QTest::newRow("vertical but not hatched") << false << true << false << 1200 << 2400
                                            << int(Hatch::Frame);
}

void OptionsWindowTest::fieldEnlargedAndHatchedOnce() {
  QFETCH(bool, big);
  QFETCH(bool, vertical);
  QFETCH(bool, hatched);
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, hatch);
  // These flags are set on the state directly; no control of the window is touched.
  f->state.BigMagnit = big;
  f->state.VertMagnit = vertical;
  f->state.HatchMagnit = hatched;

  // Three races in a row, each in a fresh race window: the field is sized once per window.
  for (int race = 0; race < 3; ++race) {
    Button("cmdStart")->click();
    QVERIFY(Started());
    QCOMPARE(f->race.Window().field.width, width);
    QCOMPARE(f->race.Window().field.height, height);
    QCOMPARE(int(f->race.Window().field.hatch), hatch);
    // Ending the race and clearing the log let each round begin with no options entry recorded. If
    // the field were enlarged again in the same window, the second or third round would not match
    // the expected size.
    f->race.EndRace();
    f->window.Clear();
  }
}

// The handler copies the box into AdvOn on every change, whether the change comes from a click or
// from SetChkAdv.
void OptionsWindowTest::chkAdvSetsAdvOnAtEveryChange() {
  QVERIFY(!f->state.AdvOn);
  Check("chkAdv")->click();
  QVERIFY(f->state.AdvOn);
  Check("chkAdv")->click();
  QVERIFY(!f->state.AdvOn);
  // Also when the program changes it, as the settings file does.
  f->options.SetChkAdv(true);
  QVERIFY(f->state.AdvOn);
  // AdvOn is cleared behind the box's back. Turning the box off and then on must set it again,
  // which shows the value comes from the change and not from what the state held.
  f->state.AdvOn = false;
  f->options.SetChkAdv(false);
  f->options.SetChkAdv(true);
  QVERIFY(f->state.AdvOn);
}

// chkMagnit starts checked, so the first click unchecks it and disables cmdMore.
void OptionsWindowTest::chkMagnitEnablesMore() {
  Check("chkMagnit")->click();
  QVERIFY(!Button("cmdMore")->isEnabled());
  Check("chkMagnit")->click();
  QVERIFY(Button("cmdMore")->isEnabled());
}

// chkMaxMap starts unchecked. Checking it disables both size boxes and their labels, and
// unchecking it enables them again.
void OptionsWindowTest::chkMaxMapEnablesSizeBoxes() {
  const char* const controls[] = {"txtW", "txtH", "lblW", "lblH"};
  Check("chkMaxMap")->click();
  for (const char* name : controls) QVERIFY2(!f->Control<QWidget>(name)->isEnabled(), name);
  Check("chkMaxMap")->click();
  for (const char* name : controls) QVERIFY2(f->Control<QWidget>(name)->isEnabled(), name);
}

// Keystrokes beyond a box's limit are dropped: a name box keeps 20 of the 26 letters typed (a to
// t), and txtH keeps 2 digits, so typing 123 leaves 12.
void OptionsWindowTest::boxesHoldAtMostTheirLength() {
  f->options.show();
  QLineEdit* name = Box("txt_0");
  name->clear();
  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  QCOMPARE(name->text(), QStringLiteral("abcdefghijklmnopqrst"));
  QLineEdit* rows = Box("txtH");
  rows->clear();
  QTest::keyClicks(rows, QStringLiteral("123"));
  QCOMPARE(rows->text(), QStringLiteral("12"));
}

// cmdStart is the default button, so Return or keypad Enter pressed on any control that is not
// another push button starts a race, as it does on cmdStart itself.
void OptionsWindowTest::enterStartsRace_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::newRow("name box") << "txt_5" << int(Qt::Key_Return);
  QTest::newRow("size box") << "txtW" << int(Qt::Key_Return);
  QTest::newRow("check box") << "chkSound" << int(Qt::Key_Return);
  QTest::newRow("option button") << "opGamers_3" << int(Qt::Key_Return);
  QTest::newRow("keypad Enter") << "txt_0" << int(Qt::Key_Enter);
  QTest::newRow("the start button itself") << "cmdStart" << int(Qt::Key_Return);
}

void OptionsWindowTest::enterStartsRace() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  f->options.show();
  QWidget* target = f->options.findChild<QWidget*>(focus);
  QVERIFY(target != nullptr);
  target->setFocus();
  // Keypad Enter is sent with the keypad modifier, as a real keypad sends it.
  QTest::keyClick(target, Qt::Key(key),
                  key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QVERIFY(Started());
  // The first options entry logged by the start reads options(0).
  QCOMPARE(f->window.Only({"options"}).front(), std::string("options(0)"));
}

// When another push button has focus, Enter clicks that button and not the default: cmdLoad asks
// for one dialog and no race starts.
void OptionsWindowTest::enterOnAnotherButtonClicksThatButton() {
  f->options.show();
  QPushButton* load = Button("cmdLoad");
  load->setFocus();
  QTest::keyClick(load, Qt::Key_Return);
  QVERIFY(!Started());
  QCOMPARE(f->dialogs.calls.size(), std::size_t(1));
}

// A race written with RaceToText and WriteText is opened through the load button. The state then
// holds the file's size, players and turn, while XOn comes from chkX at the moment of opening.
void OptionsWindowTest::loadButtonOpensRace() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // A race of three saved elsewhere.
  RaceState saved;
  saved.MW = 30;
  saved.MH = 20;
  saved.GamerCount = 3;
  saved.Curg = 2;
  // Player 3 is saved dead, which checks that Alive survives the round trip.
  for (int k = 1; k <= 3; ++k) {
    Gamer& g = saved.Gamers[static_cast<std::size_t>(k)];
    g.Name = "Гонщик " + std::to_string(k);
    g.Alive = k != 3;
    g.CX = 300 * k;
    g.CY = 600;
    g.CVX = 300;
    g.CVY = -300;
  }
  const QString path = dir.filePath(QStringLiteral("race.rsv"));
  WriteText(path, RaceToText(saved), f->boxes);
  // The fake dialog returns this path, so the load reads the file just written.
  f->dialogs.path = path;
  Check("chkX")->setChecked(false);

  Button("cmdLoad")->click();

  QCOMPARE(f->dialogs.calls.size(), std::size_t(1));
  const ScriptedDialogs::Call& call = f->dialogs.calls.front();
  QVERIFY(call.open);
  QCOMPARE(call.owner, static_cast<QObject*>(&f->options));
  QCOMPARE(call.title, QStringLiteral("Загрузка игры"));
  // The open dialog lists the race pattern first and all files second.
  QCOMPARE(call.filter.size(), 2);
  QCOMPARE(call.filter[0].description, QStringLiteral("Файл с играми (*.rsv)"));
  QCOMPARE(call.filter[0].pattern, QStringLiteral("*.rsv"));
  QCOMPARE(call.filter[1].description, QStringLiteral("Все файлы"));
  QCOMPARE(call.filter[1].pattern, QStringLiteral("*.*"));

  QCOMPARE(int(f->state.MW), 30);
  QCOMPARE(int(f->state.GamerCount), 3);
  QCOMPARE(int(f->state.Curg), 2);
  QCOMPARE(f->state.Gamers[2].Name, std::string("Гонщик 2"));
  QVERIFY(!f->state.Gamers[3].Alive);
  QVERIFY(!f->state.XOn);       // from chkX at the moment of opening
  QVERIFY(f->state.SelTargOn);
  // Placed is true after a load, whereas a start with chkManual leaves it false.
  QVERIFY(f->state.Placed);
  // The options window is not hidden by a load.
  QVERIFY(f->window.Only({"options"}).empty());
}

// An empty path is a cancel: the dialog is asked once, and neither the race window nor any message
// box is used.
void OptionsWindowTest::loadButtonCancelled() {
  f->dialogs.path.clear();
  Button("cmdLoad")->click();
  QCOMPARE(f->dialogs.calls.size(), std::size_t(1));
  QVERIFY(f->window.calls.empty());
  QVERIFY(f->boxes.boxes.empty());
}

// Saving from the race menu goes through the options window, which owns the save dialog even while
// hidden; the dialog's title is asserted as Загрузка игры.
void OptionsWindowTest::raceMenuSavesWithDialogOwnedHere() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  f->state.MW = 22;
  f->state.MH = 19;
  f->state.GamerCount = 2;
  f->state.Curg = 1;
  f->state.Gamers[1].Name = "Зяблик";
  f->state.Gamers[2].Name = "Пончик";
  const QString path = dir.filePath(QStringLiteral("saved.rsv"));
  f->dialogs.path = path;
  // The options window is hidden during a race; it still owns the dialog.
  f->options.ShowOptions(false);

  // SaveRace writes to the path the fake returns, and the file's existence is the only check made
  // on the result.
  f->options.SaveRace();

  QCOMPARE(f->dialogs.calls.size(), std::size_t(1));
  QVERIFY(!f->dialogs.calls[0].open);
  QCOMPARE(f->dialogs.calls[0].owner, static_cast<QObject*>(&f->options));
  QCOMPARE(f->dialogs.calls[0].title, QStringLiteral("Загрузка игры"));
  QVERIFY(QFile::exists(path));
}

// The four bottom buttons each carry a bitmap cursor with a non-null pixmap, and cmdMore keeps the
// arrow.
void OptionsWindowTest::bottomButtonsCarryThePencil() {
  for (const char* name : {"cmdStart", "cmdLoad", "cmdHelp", "cmdExit"}) {
    QCOMPARE(Button(name)->cursor().shape(), Qt::BitmapCursor);
    QVERIFY2(!Button(name)->cursor().pixmap().isNull(), name);
  }
  QCOMPARE(Button("cmdMore")->cursor().shape(), Qt::ArrowCursor);
}

void OptionsWindowTest::drawnPicturesAreTheSvgs() {
  // The build drew the banner, the emblem over it and the pencil ahead of time; the window
  // shows exactly the pixels the SVGs give when drawn live.
  auto* banner = f->options.findChild<SvgPicture*>(QStringLiteral("imgBanner"));
  auto* emblem = f->options.findChild<SvgPicture*>(QStringLiteral("imgEmblem"));
  QVERIFY(banner != nullptr && emblem != nullptr);
  QVERIFY(banner->ShowsPicture());
  QVERIFY(emblem->ShowsPicture());
  // The first grab shows the pictures drawn ahead of time. Clearing them makes both SvgPictures
  // render their SVGs live for the second grab.
  const QImage drawn = f->options.grab().toImage();
  banner->setPicture(QImage());
  emblem->setPicture(QImage());
  QVERIFY(!banner->ShowsPicture() && !emblem->ShowsPicture());
  // isValid shows each SVG is still loaded, so the live grab really draws it.
  QVERIFY(banner->isValid() && emblem->isValid());
  const QImage live = f->options.grab().toImage();
  QCOMPARE(drawn.size(), live.size());
  // Both grabs are converted to RGB32, so only the pixel colours are compared and not the image
  // formats.
  QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32), live.convertToFormat(QImage::Format_RGB32));

  // A picture of another size than the place is not shown.
  banner->setPicture(QImage(banner->size() / 2, QImage::Format_ARGB32_Premultiplied));
  QVERIFY(!banner->ShowsPicture());
  QVERIFY(DrawnPicture(QStringLiteral("pointer.argb"), QSize(32, 32)).isNull());
  QVERIFY(DrawnPicture(QStringLiteral("no such picture"), QSize(1, 1)).isNull());

  // The pencil is drawn at kPointerSize times kPointerScale pixels and then tagged with
  // kPointerScale as its device pixel ratio, so it shows at kPointerSize logical pixels.
  constexpr int kSide = svg::kPointerSize * svg::kPointerScale;
  QPixmap pencil(kSide, kSide);
  pencil.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":/images/pointer.svg"));
  {
    QPainter painter(&pencil);
    svg::DrawPointer(painter, renderer);
  }
  pencil.setDevicePixelRatio(svg::kPointerScale);
  // PencilPointer must give the same ratio and the same pixels as this live rendering.
  const QPixmap shown = PencilPointer().pixmap();
  QCOMPARE(shown.devicePixelRatio(), qreal(svg::kPointerScale));
  QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
           pencil.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The exit question appears only when chkAdv is on, and answering No keeps the window open.
void OptionsWindowTest::closingAsks_data() {
  QTest::addColumn<bool>("adv");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("closes");
  QTest::newRow("no additional messages: no question") << false << int(Answer::No) << false
                                                        << true;
  QTest::newRow("additional messages, Yes") << true << int(Answer::Yes) << true << true;
  QTest::newRow("additional messages, No refuses") << true << int(Answer::No) << true << false;
}

void OptionsWindowTest::closingAsks() {
  QFETCH(bool, adv);
  QFETCH(int, answer);
  QFETCH(bool, asked);
  QFETCH(bool, closes);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Settings are written to the working directory, so a temporary one keeps race.cfg out of the
  // real folder and shows whether it was written.
  const WorkingDirectory inDir(dir.path());

  f->options.show();
  Check("chkAdv")->setChecked(adv);
  // An answer is queued in every row; when no question is asked it is simply left unused.
  f->boxes.answers.push_back(Answer(answer));
  // programEnding is emitted once when the window really closes.
  QSignalSpy ending(&f->options, &frmOptions::programEnding);

  Button("cmdExit")->click();

  QCOMPARE(f->boxes.boxes.size(), std::size_t(asked ? 1 : 0));
  if (asked) {
    QCOMPARE(Q(f->boxes.boxes[0].text),
             QStringLiteral("Вы уверены, что хотите выйти из игры Зигзаги 2000 Шмякалки?"));
    QCOMPARE(f->boxes.boxes[0].icon, Icon::Information);
    QCOMPARE(f->boxes.boxes[0].buttons, Buttons::YesNo);
  }
  QCOMPARE(f->options.isVisible(), !closes);
  QCOMPARE(ending.count(), closes ? 1 : 0);
  // race.cfg exists only when the window closed, so a refused exit writes no settings.
  QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("race.cfg"))), closes);
  // The busy pointer is over the writing of the settings only, and normal at the end.
  QCOMPARE(f->boxes.busy.empty(), !closes);
  if (closes) {
    QCOMPARE(f->boxes.busy.front(), true);
    QCOMPARE(f->boxes.busy.back(), false);
  }
}

// Widget tests need a QApplication, which QTEST_MAIN creates here.
QTEST_MAIN(OptionsWindowTest)
#include "options_window_test.moc"
