// The field dialog, the help and about windows, and the enabling between them and the options
// window.
#include <algorithm>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include "options_fixture.h"
#include "windows/design_widgets.h"
#include "windows/help_text.h"

using namespace shm;
using namespace shm::test;

namespace {

// What the platform's close box sends: a spontaneous close event. True when it was accepted.
bool CloseBox(QWidget* window) {
  // The event is built by hand so it can be marked spontaneous before delivery, which lets the
  // window tell it apart from a plain close() call; the tests below use close() for ordinary
  // closing.
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  // Straight to notify(): sendEvent() would take the spontaneous mark off.
  qApp->notify(window, &close);
  // Accepted means the close went through; a window that ignores the event stays open, so callers
  // also check visibility.
  return close.isAccepted();
}

}  // namespace

// Each test function and each data row gets a fresh OptionsFixture with its options window shown,
// so every test starts from program-start flags and no window carries over.
class InfoWindowsTest : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so that init can rebuild it and cleanup can destroy it before closed windows
  // are disposed of.
  std::unique_ptr<OptionsFixture> f;

  // Controls are found by object name; the result is null if no child of that type has the name.
  QPushButton* Button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QRadioButton* Radio(QWidget* window, const char* name) {
    return window->findChild<QRadioButton*>(QString::fromLatin1(name));
  }
  // Opens the field dialog the way a user does, through the options window's button, then returns
  // the pointer the options window keeps to it.
  frmMore* OpenMore() {
    f->options.findChild<QPushButton*>(QStringLiteral("cmdMore"))->click();
    return f->options.More();
  }
  // Like OpenMore, but the help window's pointer is kept by the options window's Info() holder,
  // not by the options window itself.
  frmHelp* OpenHelpFromOptions() {
    f->options.findChild<QPushButton*>(QStringLiteral("cmdHelp"))->click();
    return f->options.Info().Help();
  }

 private slots:
  void init() {
    f = std::make_unique<OptionsFixture>();
    f->options.show();
  }
  // The fixture goes first; the tests call DeleteClosedWindows after closing a window and then
  // expect the options window's pointer to it to be null, so closed windows from one test cannot
  // be counted in the next.
  void cleanup() {
    f.reset();
    DeleteClosedWindows();
  }

  void fieldDialogShowsCurrentFlags_data();
  void fieldDialogShowsCurrentFlags();
  void fieldDialogOkSetsAllThree();
  void fieldDialogCancelAndCloseBoxChangeNothing_data();
  void fieldDialogCancelAndCloseBoxChangeNothing();
  void fieldDialogEscDoesNothing();
  void fieldDialogLook();

  void helpChainFromOptions();
  void helpFromRaceMenuDisablesNothing();
  void showingAnOpenWindowBringsItToTheFront();
  void disabledWindowsCloseBoxDoesNothing();
  void helpKeys();
  void helpTextBytes();
  void newHelpTextInTheSameManner();
  void helpTextShownReadOnlySelectableCopyable();
  void aboutWindow();
  void aboutClosesOnEnterAndEsc_data();
  void aboutClosesOnEnterAndEsc();
};

void InfoWindowsTest::fieldDialogShowsCurrentFlags_data() {
  QTest::addColumn<bool>("big");
  QTest::addColumn<bool>("vertical");
  QTest::addColumn<bool>("hatched");
  // Each row sets the three flags before the dialog opens; the first row is the state at program
  // start.
  QTest::newRow("program start: small, horizontal, frame") << false << false << false;
  QTest::newRow("large") << true << false << false;
  QTest::newRow("vertical hatched") << false << true << true;
  QTest::newRow("all") << true << true << true;
}

void InfoWindowsTest::fieldDialogShowsCurrentFlags() {
  QFETCH(bool, big);
  QFETCH(bool, vertical);
  QFETCH(bool, hatched);
  f->state.BigMagnit = big;
  f->state.VertMagnit = vertical;
  f->state.HatchMagnit = hatched;
  frmMore* more = OpenMore();
  QVERIFY(more != nullptr && more->isVisible());
  // The dialog is not modal, yet the next line expects the options window disabled, so the
  // disabling comes from the windows themselves and not from modality.
  QVERIFY(!more->isModal());
  QVERIFY(!f->options.isEnabled());
  // Each flag maps to a pair of radio buttons, suffix 1 for true and 0 for false; both are checked
  // so that exactly one of each pair is on.
  QCOMPARE(Radio(more, "opSize_1")->isChecked(), big);
  QCOMPARE(Radio(more, "opSize_0")->isChecked(), !big);
  QCOMPARE(Radio(more, "opOrient_1")->isChecked(), vertical);
  QCOMPARE(Radio(more, "opOrient_0")->isChecked(), !vertical);
  QCOMPARE(Radio(more, "opAppear_1")->isChecked(), hatched);
  QCOMPARE(Radio(more, "opAppear_0")->isChecked(), !hatched);
}

void InfoWindowsTest::fieldDialogOkSetsAllThree() {
  frmMore* more = OpenMore();
  Radio(more, "opSize_1")->click();
  Radio(more, "opOrient_1")->click();
  Button(more, "cmdOK")->click();
  QVERIFY(f->state.BigMagnit);
  QVERIFY(f->state.VertMagnit);
  // Appearance was left on frame, and OK still writes that choice, so HatchMagnit stays false.
  QVERIFY(!f->state.HatchMagnit);
  QVERIFY(f->options.isEnabled());
  DeleteClosedWindows();
  // Once closed and deleted, the dialog is forgotten, so the next OpenMore builds a new one that
  // must read the saved flags.
  QVERIFY(f->options.More() == nullptr);

  // Created afresh, showing the confirmed choice.
  more = OpenMore();
  QVERIFY(Radio(more, "opSize_1")->isChecked());
  QVERIFY(Radio(more, "opOrient_1")->isChecked());
  QVERIFY(Radio(more, "opAppear_0")->isChecked());
}

void InfoWindowsTest::fieldDialogCancelAndCloseBoxChangeNothing_data() {
  QTest::addColumn<bool>("closeBox");
  QTest::newRow("Отмена") << false;
  QTest::newRow("close box") << true;
}

void InfoWindowsTest::fieldDialogCancelAndCloseBoxChangeNothing() {
  QFETCH(bool, closeBox);
  frmMore* more = OpenMore();
  Radio(more, "opSize_1")->click();
  Radio(more, "opAppear_1")->click();
  // close() here is a programmatic close, unlike CloseBox; it returns true only when the close is
  // accepted.
  if (closeBox)
    QVERIFY(more->close());
  else
    Button(more, "cmdCancel")->click();
  // The flags keep their program-start value of false despite the clicks, because only OK writes
  // them.
  QVERIFY(!f->state.BigMagnit);
  QVERIFY(!f->state.HatchMagnit);
  QVERIFY(f->options.isEnabled());
  DeleteClosedWindows();

  more = OpenMore();
  // The reopened dialog shows the state, not the clicks that were abandoned.
  QVERIFY(Radio(more, "opSize_0")->isChecked());
  QVERIFY(Radio(more, "opAppear_0")->isChecked());
}

void InfoWindowsTest::fieldDialogEscDoesNothing() {
  frmMore* more = OpenMore();
  Radio(more, "opSize_1")->click();
  // Esc is not bound to Cancel: the dialog stays open and the options window stays disabled.
  QTest::keyClick(more, Qt::Key_Escape);
  QVERIFY(more->isVisible());
  QVERIFY(!f->options.isEnabled());
  // Enter clicks "OK".
  QTest::keyClick(more, Qt::Key_Return);
  QVERIFY(!more->isVisible());
  QVERIFY(f->state.BigMagnit);
  QVERIFY(f->options.isEnabled());
}

void InfoWindowsTest::fieldDialogLook() {
  frmMore* more = OpenMore();
  QCOMPARE(more->windowTitle(), QStringLiteral("Дополнительные параметры"));
  // Integer division gives 471 by 234 pixels.
  QCOMPARE(more->size(), QSize(7065 / 15, 3510 / 15));
  QVERIFY(Button(more, "cmdOK")->isDefault());
  QCOMPARE(Button(more, "cmdOK")->text(), QStringLiteral("OK"));
  QCOMPARE(Radio(more, "opOrient_1")->text(),
           QStringLiteral("Верстикальное (вертикальный единичный вектор)"));
  // The button is 137 by 105 pixels, much taller than its text line, so the click below lands at
  // (127, 95), under the wrapped text.
  QCOMPARE(Radio(more, "opAppear_1")->geometry(), QRect(8, 48, 137, 105));
  // The tall option button takes a click anywhere in its place, under its wrapped text too.
  QRadioButton* wrapped = Radio(more, "opAppear_1");
  QTest::mouseClick(wrapped, Qt::LeftButton, Qt::NoModifier,
                    QPoint(wrapped->width() - 10, wrapped->height() - 10));
  QVERIFY(wrapped->isChecked());
}

// The chain runs as follows: help disables options, about disables help, closing about re-enables
// only help, and closing help re-enables options.
void InfoWindowsTest::helpChainFromOptions() {
  frmHelp* help = OpenHelpFromOptions();
  QVERIFY(help != nullptr && help->isVisible());
  QVERIFY(!help->isModal());
  QVERIFY(!f->options.isEnabled());

  Button(help, "cmdAbout")->click();
  frmAbout* about = f->options.Info().About();
  QVERIFY(about != nullptr && about->isVisible());
  QVERIFY(!help->isEnabled());
  QVERIFY(!f->options.isEnabled());

  Button(about, "cmdOK")->click();
  QVERIFY(!about->isVisible());
  QVERIFY(help->isEnabled());
  QVERIFY(!f->options.isEnabled());  // still, until help closes

  Button(help, "cmdOK")->click();
  QVERIFY(!help->isVisible());
  QVERIFY(f->options.isEnabled());
  DeleteClosedWindows();
  // Both pointers must drop to null after deletion, so the next ShowHelp or ShowAbout builds a new
  // window.
  QVERIFY(f->options.Info().Help() == nullptr);
  QVERIFY(f->options.Info().About() == nullptr);
}

void InfoWindowsTest::helpFromRaceMenuDisablesNothing() {
  // During a race the options window is hidden.
  f->options.ShowOptions(false);
  f->options.ShowHelp();
  frmHelp* help = f->options.Info().Help();
  QVERIFY(help != nullptr && help->isVisible());
  QVERIFY(f->options.isEnabled());
  f->options.ShowAbout();
  frmAbout* about = f->options.Info().About();
  QVERIFY(about->isVisible());
  QVERIFY(help->isEnabled());

  QVERIFY(about->close());
  QVERIFY(help->isEnabled());
  QVERIFY(help->close());
  // Closing help enables the hidden options window; nothing is seen.
  QVERIFY(f->options.isEnabled());
  QVERIFY(!f->options.isVisible());

  // About alone, with no help window open: closing it has no visible effect.
  f->options.ShowAbout();
  // Closing about does not create a help window, and nothing else changes.
  QVERIFY(f->options.Info().About()->close());
  QVERIFY(f->options.Info().Help() == nullptr);
}

void InfoWindowsTest::showingAnOpenWindowBringsItToTheFront() {
  f->options.ShowHelp();
  frmHelp* help = f->options.Info().Help();
  // A second ShowHelp returns the same window rather than a new one.
  f->options.ShowHelp();
  QCOMPARE(f->options.Info().Help(), help);
  f->options.ShowAbout();
  frmAbout* about = f->options.Info().About();
  // Help's about button reuses the about window that ShowAbout already opened.
  Button(help, "cmdAbout")->click();
  QCOMPARE(f->options.Info().About(), about);
  int abouts = 0;
  // Every top-level widget in the application is counted so that a hidden duplicate would also
  // show up; this relies on cleanup having removed about windows left by earlier tests.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<frmAbout*>(window) != nullptr) ++abouts;
  QCOMPARE(abouts, 1);
}

void InfoWindowsTest::disabledWindowsCloseBoxDoesNothing() {
  frmHelp* help = OpenHelpFromOptions();
  // Now about is open, help is disabled by it, and options is disabled by help.
  Button(help, "cmdAbout")->click();
  // The close box comes from the platform, as a spontaneous close; a disabled window takes no
  // input.
  QVERIFY(!CloseBox(help));
  QVERIFY(help->isVisible());
  QVERIFY(!CloseBox(&f->options));
  QVERIFY(f->options.isVisible());
  QVERIFY(f->boxes.busy.empty());  // no settings written
  // The windows are unwound in order: closing about re-enables help, and closing help re-enables
  // options.
  QVERIFY(f->options.Info().About()->close());
  QVERIFY(help->isEnabled());
  QVERIFY(help->close());
  QVERIFY(f->options.isEnabled());
}

void InfoWindowsTest::helpKeys() {
  frmHelp* help = OpenHelpFromOptions();
  // Esc is ignored both on the window and inside the text box, where it would otherwise arrive
  // first.
  QTest::keyClick(help, Qt::Key_Escape);
  QVERIFY(help->isVisible());
  auto* text = help->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
  QTest::keyClick(text, Qt::Key_Escape);
  QVERIFY(help->isVisible());
  // Enter in the text goes to the default button, "ОК".
  QTest::keyClick(text, Qt::Key_Return);
  QVERIFY(!help->isVisible());
  QVERIFY(f->options.isEnabled());
}

void InfoWindowsTest::helpTextBytes() {
  const QByteArray bytes(helptext::kHelpText.data(),
                         static_cast<qsizetype>(helptext::kHelpText.size()));
  // The digest pins every byte; the checks after it give readable failures when the text changes.
  QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
           QByteArray("503b4914f2decf0d95f9b41cf6a188deef9390743a90969da5b15bb244293cf5"));
  QCOMPARE(bytes.size(), 3611);
  QVERIFY(bytes.endsWith("\r\n"));
  // Equal counts of 43 for CR LF pairs, lone CR and lone LF mean every break is a CR LF pair.
  QCOMPARE(bytes.count("\r\n"), 43);
  QCOMPARE(bytes.count('\r'), 43);
  QCOMPARE(bytes.count('\n'), 43);

  // Dropping the final CR LF and splitting on LF gives 43 lines; each line except the last still
  // ends in its CR.
  const QList<QByteArray> lines = bytes.chopped(2).split('\n');
  QCOMPARE(lines.size(), 43);
  // Lines (from 1) that end in blanks: one blank, and two on line 40.
  for (int i = 0; i < lines.size(); ++i) {
    // For i = 42, the last line, nothing is chopped because its CR went with the final CR LF.
    const QByteArray line = lines[i].chopped(i + 1 < lines.size() ? 1 : 0);  // the CR
    const int n = i + 1;
    int blanks = 0;
    while (blanks < line.size() && line[line.size() - 1 - blanks] == ' ') ++blanks;
    const int expected = (n == 40) ? 2 : (n == 6 || n == 11 || n == 18 || n == 19 || n == 28 ||
                                          n == 32 || n == 33)
                                             ? 1
                                             : 0;
    QVERIFY2(blanks == expected, qPrintable(QStringLiteral("line %1").arg(n)));
  }
  QCOMPARE(QString::fromUtf8(lines[0].chopped(1)), QStringLiteral("Общие положения"));
  // Headings are underlined by 20 "=", except the magnetic field heading, which is underlined by
  // 13.
  QCOMPARE(lines[1].chopped(1), QByteArray(20, '='));
  QCOMPARE(QString::fromUtf8(lines[10].chopped(1)), QStringLiteral("Цель "));
  QCOMPARE(lines[11].chopped(1), QByteArray(20, '='));
  QCOMPARE(QString::fromUtf8(lines[35].chopped(1)), QStringLiteral("Магнитное поле"));
  QCOMPARE(lines[36].chopped(1), QByteArray(13, '='));
  // The last line is compared whole, since chopped(2) already took its CR LF.
  QCOMPARE(QString::fromUtf8(lines[42]),
           QStringLiteral("поле не действует! Будьте внимательны и не удивляйтесь, если вы это "
                          "не поняли!"));
}

// The section on what is new is written as the designed text is: lines ended by CR LF, no
// longer than the designed ones, each heading underlined by 20 "=" and set off by an empty line;
// and it names the race window's entries and the options window's choices by their own texts.
void InfoWindowsTest::newHelpTextInTheSameManner() {
  const QByteArray designed(helptext::kHelpText.data(),
                            static_cast<qsizetype>(helptext::kHelpText.size()));
  const QByteArray bytes(helptext::kNewHelpText.data(),
                         static_cast<qsizetype>(helptext::kNewHelpText.size()));
  QVERIFY(bytes.endsWith("\r\n"));
  // As in the designed text, CR and LF may appear only as CR LF pairs.
  QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
  QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
  qsizetype longest = 0;
  for (const QByteArray& line : designed.chopped(2).split('\n'))
    longest = std::max(longest, QString::fromUtf8(line.chopped(line.endsWith('\r') ? 1 : 0)).size());
  const QList<QByteArray> lines = bytes.chopped(2).split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = QString::fromUtf8(lines[i].chopped(i + 1 < lines.size() ? 1 : 0));
    QVERIFY2(line.size() <= longest, qPrintable(line));
    QVERIFY2(!line.endsWith(QLatin1Char(' ')), qPrintable(line));
    // An underline must follow a non-empty heading, and the heading must have an empty line before
    // it unless it is the very first line (i == 1).
    if (line == QString(20, QLatin1Char('='))) {
      QVERIFY2(i >= 1 && !lines[i - 1].chopped(1).isEmpty(), "an underline without a heading");
      QVERIFY2(i == 1 || lines[i - 2].chopped(1).isEmpty(),
               qPrintable(QStringLiteral("no empty line before line %1").arg(i)));
    }
  }
  QCOMPARE(QString::fromUtf8(lines[0].chopped(1)), QStringLiteral("Что нового"));
  const QString text = QString::fromUtf8(bytes);
  // Each name must appear inside ASCII double quotes, exactly as the window shows it.
  for (const char16_t* entry : {u"Крупнее", u"Мельче", u"Обычный размер", u"По размеру окна",
                                u"Во весь экран", u"Палитра для дальтоников",
                                u"Отмечать опасные узлы", u"Сервис"})
    QVERIFY2(text.contains(QLatin1Char('"') + QString::fromUtf16(entry) + QLatin1Char('"')),
             qPrintable(QString::fromUtf16(entry)));
}

void InfoWindowsTest::helpTextShownReadOnlySelectableCopyable() {
  frmHelp* help = OpenHelpFromOptions();
  QCOMPARE(help->windowTitle(), QStringLiteral("Зигзаги 2000 Шмякалки: справка"));
  // The escapes spell the button text in Cyrillic letters, unlike the Latin "OK" of the other two
  // windows.
  QCOMPARE(Button(help, "cmdOK")->text(), QString::fromUtf16(u"\u041E\u041A"));  // Cyrillic
  QVERIFY(Button(help, "cmdOK")->isDefault());
  auto* text = help->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
  QVERIFY(text != nullptr);
  QString designed = QString::fromUtf8(helptext::kHelpText.data(),
                                       static_cast<qsizetype>(helptext::kHelpText.size()));
  // toPlainText returns line breaks as LF, so both texts are normalised before they are compared.
  designed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QString added = QString::fromUtf8(helptext::kNewHelpText.data(),
                                    static_cast<qsizetype>(helptext::kNewHelpText.size()));
  added.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The designed text first, as it always was; an empty line; then what is new.
  const QString expected = designed + QStringLiteral("\n") + added;
  QCOMPARE(text->toPlainText(), expected);
  QVERIFY(text->toPlainText().startsWith(designed + QStringLiteral("\nЧто нового\n")));
  // 43 designed lines, the empty one, the new ones and the empty one after the last end.
  QCOMPARE(text->document()->blockCount(), 43 + 1 + added.count(QLatin1Char('\n')) + 1);
  QVERIFY(text->isReadOnly());
  QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(text->palette().color(QPalette::Base), QColor(224, 224, 224));

  // Typing changes nothing.
  text->setFocus();
  // The text box has focus, and read-only mode swallows typing, Delete and Backspace.
  QTest::keyClicks(text, QStringLiteral("abc"));
  QTest::keyClick(text, Qt::Key_Delete);
  QTest::keyClick(text, Qt::Key_Backspace);
  QCOMPARE(text->toPlainText(), expected);

  // Selected and copied whole.
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), expected);
}

void InfoWindowsTest::aboutWindow() {
  f->options.ShowAbout();
  frmAbout* about = f->options.Info().About();
  QCOMPARE(about->windowTitle(),
           QStringLiteral("О программе Quorvane® Шмякалки™2000 Professional"));
  QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
           QStringLiteral("Редакция 2. Билд 2092"));
  QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
           QStringLiteral("Quorvane® Шмякалки®2000 Professional"));
  QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblDescription"))->text(),
           QStringLiteral("Кворвейн® Зигзаги® 2000 Шмякалки Профессиональный выпуск.  Играйте "
                          "и наслаждайтесь!"));
  const QString disclaimer = about->findChild<QLabel*>(QStringLiteral("lblDisclaimer"))->text();
  // Only the start and the end of the disclaimer are fixed, so the contact between them is not
  // compared.
  QVERIFY(disclaimer.startsWith(QStringLiteral(
      "Предупреждение: обо всех проблемах и глюках сообщайте в корпорацию Quorvane® (e-mail: ")));
  QVERIFY(disclaimer.endsWith(QStringLiteral(").")));
  // Integer division gives 382 by 237 pixels.
  QCOMPARE(about->size(), QSize(5730 / 15, 3555 / 15));
  QCOMPARE(Button(about, "cmdOK")->text(), QString::fromLatin1("OK"));
  // The icon must be found by name and hold a valid picture, and the window must carry an icon of
  // its own.
  auto* icon = about->findChild<SvgPicture*>(QStringLiteral("picIcon"));
  QVERIFY(icon != nullptr && icon->isValid());
  QVERIFY(!about->windowIcon().isNull());
}

void InfoWindowsTest::aboutClosesOnEnterAndEsc_data() {
  // The key is stored as an int and cast back to Qt::Key when it is sent.
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void InfoWindowsTest::aboutClosesOnEnterAndEsc() {
  QFETCH(int, key);
  frmHelp* help = OpenHelpFromOptions();
  Button(help, "cmdAbout")->click();
  frmAbout* about = f->options.Info().About();
  // Either key closes about and hands input back to help.
  QTest::keyClick(about, Qt::Key(key));
  QVERIFY(!about->isVisible());
  QVERIFY(help->isEnabled());
}

// QTEST_MAIN supplies main with a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(InfoWindowsTest)
#include "info_windows_test.moc"
