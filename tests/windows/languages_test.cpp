// The game in each of its languages: which language a start speaks, every window's texts in it
// with none left in the other, a whole race's messages, the command line's help, and the choice
// made in the menus remembered. Russian is the texts' own language and reads as designed.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <map>
#include <string>
#include <memory>

#include "app/start.h"
#include "options_fixture.h"
#include "platform/preferences.h"
#include "platform/translation.h"
#include "race_window_fixture.h"
#include "windows/frm_about.h"
#include "windows/frm_help.h"
#include "windows/help_text.h"
#include "windows/frm_more.h"
#include "windows/frm_splash.h"
#include "windows/replay_window.h"

using namespace shm;

namespace {

const QString kRu = QStringLiteral("ru");
const QString kEn = QStringLiteral("en");

// Texts that read the same in every language on purpose: the language menu and the languages
// named in themselves.
const QStringList kEveryLanguage = {QStringLiteral("Язык / Language"), QStringLiteral("Русский"),
                                    QStringLiteral("English")};

// Every text a window shows a person: its title, labels, buttons, boxes, menus and tooltips,
// each with where it stands.
std::map<QString, QString> TextsOf(QWidget* window) {
  std::map<QString, QString> texts;
  const auto add = [&texts](const QObject* o, const QString& what, const QString& text) {
    if (!text.isEmpty()) texts[o->objectName() + QLatin1Char('.') + what] = text;
  };
  add(window, QStringLiteral("title"), window->windowTitle());
  for (QWidget* w : window->findChildren<QWidget*>()) {
    add(w, QStringLiteral("tooltip"), w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l, QStringLiteral("text"), l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b, QStringLiteral("text"), b->text());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(e, QStringLiteral("text"), e->text());
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) add(p, QStringLiteral("text"), p->toPlainText());
  }
  for (QAction* a : window->findChildren<QAction*>()) {
    add(a, QStringLiteral("text"), a->text());
    add(a, QStringLiteral("tooltip"), a->toolTip() == QString(a->text()).remove(QLatin1Char('&'))
                                          ? QString() : a->toolTip());
  }
  return texts;
}

QStringList List(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromUtf8(t);
  return list;
}

bool Cyrillic(const QString& text) {
  static const QRegularExpression letters(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  return letters.match(text).hasMatch();
}

// The texts of `texts` that are still in Russian.
QStringList RussianLeft(const std::map<QString, QString>& texts) {
  QStringList left;
  for (const auto& [where, text] : texts)
    if (Cyrillic(text) && !kEveryLanguage.contains(text)) left << where + QStringLiteral(": ") + text;
  return left;
}

}  // namespace

class LanguagesTest : public QObject {
  Q_OBJECT

 private:
  // The windows' texts as a start without any translation shows them.
  std::map<QString, std::map<QString, QString>> designed_;

  std::map<QString, QString> WindowTexts(const QString& which) {
    test::OptionsFixture f;
    std::unique_ptr<QWidget> window;
    if (which == QStringLiteral("options")) return TextsOf(&f.options);
    if (which == QStringLiteral("field dialog")) window = std::make_unique<frmMore>(f.state);
    if (which == QStringLiteral("help")) window = std::make_unique<frmHelp>();
    if (which == QStringLiteral("about")) window = std::make_unique<frmAbout>();
    if (which == QStringLiteral("splash")) window = std::make_unique<frmSplash>();
    if (which == QStringLiteral("replay")) window = std::make_unique<ReplayWindow>();
    if (window) return TextsOf(window.get());
    // The race window, with its menus, in a race of players named in Latin letters.
    test::racewin::Game game;
    NewRaceSettings s = test::racewin::Settings();
    s.names[0] = "Finch";
    s.names[1] = "Donut";
    if (!game.race.NewRace(s).started) return {};
    std::map<QString, QString> texts = TextsOf(game.Window());
    game.Window()->close();
    return texts;
  }

 private slots:
  void initTestCase() {
    for (const char* w : {"options", "field dialog", "help", "about", "splash", "replay", "race"})
      designed_[QString::fromLatin1(w)] = WindowTexts(QString::fromLatin1(w));
  }
  void cleanup() {
    InstallGameTranslation(*qApp, kRu);
    test::DeleteClosedWindows();
  }

  void chooseLanguage_data();
  void chooseLanguage();
  void windowsSpeakTheLanguage_data();
  void windowsSpeakTheLanguage();
  void wholeRace_data();
  void wholeRace();
  void helpText_data();
  void helpText();
  void commandLineHelp_data();
  void commandLineHelp();
  void choiceRemembered();
};

void LanguagesTest::chooseLanguage_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QStringList>("system");
  QTest::addColumn<QString>("expected");
  QTest::newRow("English system") << QString() << List({"en-US", "en"}) << kEn;
  QTest::newRow("British with underscore") << QString() << List({"en_GB"}) << kEn;
  QTest::newRow("Russian system") << QString() << List({"ru-RU", "ru"}) << kRu;
  QTest::newRow("German then English") << QString() << List({"de-DE", "de", "en"}) << kEn;
  QTest::newRow("German only") << QString() << List({"de-DE", "de"}) << kRu;
  QTest::newRow("Russian before English") << QString() << List({"ru", "en"}) << kRu;
  QTest::newRow("C locale") << QString() << List({"C"}) << kRu;
  QTest::newRow("POSIX locale") << QString() << List({"POSIX", "en"}) << kRu;
  QTest::newRow("nothing known") << QString() << QStringList() << kRu;
  QTest::newRow("chosen English on a Russian system") << kEn << List({"ru"}) << kEn;
  QTest::newRow("chosen Russian on an English system") << kRu << List({"en"}) << kRu;
  QTest::newRow("a choice the game lacks") << QStringLiteral("fr") << List({"en"}) << kEn;
}

void LanguagesTest::chooseLanguage() {
  QFETCH(QString, chosen);
  QFETCH(QStringList, system);
  QFETCH(QString, expected);
  QCOMPARE(ChooseLanguage(chosen, system), expected);
}

void LanguagesTest::windowsSpeakTheLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("window");
  for (const QString& language : GameLanguages())
    for (const char* w : {"options", "field dialog", "help", "about", "splash", "replay", "race"})
      QTest::newRow(qPrintable(language + QLatin1Char(' ') + QString::fromLatin1(w)))
          << language << QString::fromLatin1(w);
}

// In English no text is left in Russian; in Russian, after English was installed and taken
// away again, every text is the designed one, byte for byte.
void LanguagesTest::windowsSpeakTheLanguage() {
  QFETCH(QString, language);
  QFETCH(QString, window);
  InstallGameTranslation(*qApp, kEn);
  InstallGameTranslation(*qApp, language);
  QCOMPARE(CurrentLanguage(), language);
  const std::map<QString, QString> texts = WindowTexts(window);
  QVERIFY(!texts.empty());
  if (language == kRu) {
    QCOMPARE(texts, designed_.at(window));
    return;
  }
  QCOMPARE(texts.size(), designed_.at(window).size());
  const QStringList left = RussianLeft(texts);
  QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("; "))));
}

void LanguagesTest::wholeRace_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("commentaryAtWin");
  QTest::addColumn<QString>("caption");
  QTest::newRow("ru") << kRu
                      << List({"Вы забили игрока Пончик!", "Пончик канул в Лету.",
                                     "Выиграл игрок : Зяблик"})
                      << QStringLiteral("Поздравления игроку Зяблик")
                      << QStringLiteral(
                             "Quorvane® Шмякалки™2000 Professional - число играющих: 1, "
                             "число погибших: 1");
  QTest::newRow("en") << kEn
                      << List({"You whacked player Пончик!", "Пончик sleeps with the fishes.",
                                     "The winner is: Зяблик"})
                      << QStringLiteral("Congratulations to player Зяблик")
                      << QStringLiteral(
                             "Quorvane® Shmyakalki™2000 Professional - players in: 1, "
                             "players out: 1");
}

// The race of the race window's own test, played in each language: the messages, the
// commentary and the caption composed around the players' names.
void LanguagesTest::wholeRace() {
  QFETCH(QString, language);
  QFETCH(QStringList, messages);
  QFETCH(QString, commentaryAtWin);
  QFETCH(QString, caption);
  using namespace test::racewin;
  InstallGameTranslation(*qApp, language);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QString commentary;
  QStringList titles;
  game.messages.onMessage = [&](const test::ShownMessage& m) {
    titles << w->windowTitle();
    if (QString::fromStdString(m.text) == messages.last()) commentary = w->LblMes()->text();
  };
  const std::array<Qt::Key, 7> moves = {Qt::Key_3, Qt::Key_3, Qt::Key_3, Qt::Key_3,
                                        Qt::Key_6, Qt::Key_7, Qt::Key_7};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    QTest::keyClick(w, moves[i], Qt::KeypadModifier);
    if (i + 1 == moves.size()) break;
    QVERIFY(Fire(w->Pause()));
    QTest::keyClick(w, Qt::Key_5);
    QVERIFY(Fire(w->Pause()));
  }
  QStringList shown;
  for (const std::string& text : game.messages.Texts()) shown << QString::fromStdString(text);
  QCOMPARE(shown, messages);
  QCOMPARE(commentary, commentaryAtWin);
  QVERIFY2(titles.contains(caption), qPrintable(titles.join(QStringLiteral(" | "))));
}

void LanguagesTest::helpText_data() {
  QTest::addColumn<QString>("language");
  for (const QString& language : GameLanguages()) QTest::newRow(qPrintable(language)) << language;
}

// The help in each language is laid out as the designed one: as many lines in the designed
// part, each ended by CR LF, and no line of the new part longer than the longest designed one.
void LanguagesTest::helpText() {
  QFETCH(QString, language);
  InstallGameTranslation(*qApp, language);
  const QString designed = QString::fromUtf8(std::string(Tr(helptext::kHelpText)));
  const QString added = QString::fromUtf8(std::string(Tr(helptext::kNewHelpText)));
  QVERIFY(designed.endsWith(QStringLiteral("\r\n")) && added.endsWith(QStringLiteral("\r\n")));
  const QStringList designedLines = designed.chopped(2).split(QStringLiteral("\r\n"));
  QCOMPARE(designedLines.size(), helptext::kHelpLines);
  qsizetype longest = 0;
  for (const QString& line : designedLines) longest = std::max(longest, line.size());
  for (const QString& line : added.chopped(2).split(QStringLiteral("\r\n"))) {
    QVERIFY2(line.size() <= longest, qPrintable(line));
    QVERIFY2(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
             qPrintable(line));
  }
  QCOMPARE(Cyrillic(designed + added), language == kRu);
}

void LanguagesTest::commandLineHelp_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("firstLine");
  QTest::newRow("ru") << kRu << QStringLiteral("Использование: shmyakalki [параметры] [файл.rsv]");
  QTest::newRow("en") << kEn << QStringLiteral("Usage: shmyakalki [options] [file.rsv]");
}

// --help is answered before the application's translation exists, from a translator of its own.
void LanguagesTest::commandLineHelp() {
  QFETCH(QString, language);
  QFETCH(QString, firstLine);
  QTranslator translator;
  QCOMPARE(LoadGameTranslation(translator, language), language != kRu);
  const CommandLine command =
      ParseCommandLine({QStringLiteral("shmyakalki"), QStringLiteral("--help")},
                       language == kRu ? nullptr : &translator);
  QVERIFY(command.exitNow);
  QCOMPARE(command.output.section(QLatin1Char('\n'), 0, 0), firstLine);
  QVERIFY(language == kRu ? Cyrillic(command.output) : !Cyrillic(command.output));
}

// "Язык / Language" in the race window's «Сервис» menu: the entry chosen is written to the
// preferences, read back at the next start, and shown checked; "as the system" forgets it.
void LanguagesTest::choiceRemembered() {
  using namespace test::racewin;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("preferences.ini"));
  {
    Preferences preferences(path);
    Game game;
    game.host.SetPreferences(&preferences);
    QVERIFY(game.race.NewRace(Settings()).started);
    QActionGroup* languages = game.Window()->LanguageActions();
    QVERIFY(languages != nullptr);
    QCOMPARE(languages->checkedAction()->data().toString(), QString());
    Trigger(game.Window(), "mnuLanguage_en");
    QCOMPARE(game.messages.shown.size(), std::size_t{1});
    QCOMPARE(game.messages.shown[0].text,
             std::string("Выбранный язык будет включён при следующем запуске игры."));
    game.Window()->close();
  }
  {
    Preferences preferences(path);
    QCOMPARE(preferences.Text(prefkeys::Language()), kEn);
    QCOMPARE(ChooseLanguage(preferences.Text(prefkeys::Language()), {kRu}), kEn);
    Game game;
    game.host.SetPreferences(&preferences);
    QVERIFY(game.race.NewRace(Settings()).started);
    QCOMPARE(game.Window()->LanguageActions()->checkedAction()->objectName(),
             QStringLiteral("mnuLanguage_en"));
    Trigger(game.Window(), "mnuLanguage_system");
    game.Window()->close();
  }
  Preferences preferences(path);
  QVERIFY(!preferences.Contains(prefkeys::Language()));
}

QTEST_MAIN(LanguagesTest)
#include "languages_test.moc"
