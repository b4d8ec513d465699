// Computer players in the windows: the box beside each name in the options window that says who
// plays the slot, its place in the preferences file and in a new race; the danger marks' entry
// in the race window's «Сервис» menu and the marks on the board; and a whole race of a person
// against three computer players begun from the options window.

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "engine/race.h"
#include "players/computer_players.h"
#include "engine/texts.h"
#include "option_fakes.h"
#include "options_fixture.h"
#include "platform/preferences.h"
#include "scripted_services.h"
#include "windows/frm_options.h"
#include "windows/race_window_host.h"
#include "windows/who_plays.h"

using namespace shm;
using namespace shm::test;

namespace {

// The rules, the real race window and options window, scripted services.
struct Game {
  ScriptedMessages messages;
  RecordingClipboard clipboard;
  RecordingSound sound;
  ScriptedRandom random;
  ScriptedDialogs dialogs;
  RaceState state;
  players::ComputerPlayers computer{2092};
  RaceWindowHost host;
  Race race{state, host};
  std::unique_ptr<frmOptions> options;

  explicit Game(Preferences* preferences = nullptr)
      : host(messages, clipboard, sound, random) {
    state.GamerCount = 2;
    race.SetAdvisor(&computer);
    host.SetPreferences(preferences);
    host.SetRace(&race);
    options = std::make_unique<frmOptions>(state, race, host, messages, dialogs);
    host.SetOptionsWindow(options.get());
    host.SetMenuActions(options.get());
    options->SetPreferences(preferences);
  }
  ~Game() {
    if (host.Window() != nullptr) race.EndRace();
  }
};

NewRaceSettings TwoPeople() {
  NewRaceSettings s;
  s.gamerCount = 2;
  s.names[0] = "Зяблик";
  s.names[1] = "Пончик";
  s.magnitOn = false;
  s.xOn = false;
  s.soundOn = false;
  return s;
}

bool Fire(QTimer* timer) { return timer->isActive() && QMetaObject::invokeMethod(timer, "timeout"); }

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

QRgb At(const QImage& image, QPointF p) {
  return image.pixel(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))) |
         0xFF000000;
}

QAction* DangerEntry(frmMain* w) {
  return w->findChild<QAction*>(QStringLiteral("mnuItemDangerMarks"));
}

// Collects the regions a widget is asked to paint.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

constexpr QRgb kDoomedInk = 0xFFB00000;
constexpr QRgb kCrushInk = 0xFF008000;

}  // namespace

class ComputerPlayersWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DeleteClosedWindows(); }

  void whoPlaysBoxBesideEachName_data();
  void whoPlaysBoxBesideEachName();
  void whoPlaysKeys_data();
  void whoPlaysKeys();
  void contextMenuIsOneChoiceOfFive();
  void choiceKeptInPreferences();
  void untouchedChoiceWritesNothing();
  void badStoredChoiceReadsAsPerson();
  void newRaceSetsLocalFalseForTheComputer();

  void dangerEntryTogglesMarksAndIsRemembered();
  void marksDrawnOnTheirNodesAndGoneWithTheFrame();
  void marksRepaintOnlyTheirBoxes();
  void clipboardPictureHasNoMarks();

  void personAgainstThreeComputersToTheEnd();
};

// ---------------------------------------------------------------- the options window

void ComputerPlayersWindowTest::whoPlaysBoxBesideEachName_data() {
  QTest::addColumn<int>("slot");
  for (int k = 0; k < kMaxGamers; ++k) QTest::addRow("player %d", k + 1) << k;
}

// Each box stands right of its name box, at its height, inside the window and clear of every
// designed control; it says in its tooltip what it does.
void ComputerPlayersWindowTest::whoPlaysBoxBesideEachName() {
  QFETCH(int, slot);
  OptionsFixture f;
  f.options.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.options));
  WhoPlaysBox* box = f.options.WhoPlays(slot);
  QVERIFY(box != nullptr);
  QVERIFY(box->isVisible());
  QCOMPARE(box->Level(), 0);
  auto* name = f.Control<QLineEdit>(QStringLiteral("txt_%1").arg(slot).toLatin1().constData());
  QVERIFY(name != nullptr);
  QCOMPARE(box->geometry().top(), name->geometry().top());
  QVERIFY(box->geometry().left() > name->geometry().right());
  QVERIFY(box->geometry().left() - name->geometry().right() <= 4);
  QVERIFY(f.options.rect().contains(box->geometry()));
  for (QWidget* other : f.options.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == box || !other->isVisible()) continue;
    // The banner's frame lies far above; everything else must be clear of the box.
    QVERIFY2(!other->geometry().intersects(box->geometry()),
             qPrintable(other->objectName() + QStringLiteral(" overlaps ") + box->objectName()));
  }
  QVERIFY(box->focusPolicy() & Qt::TabFocus);
  QVERIFY(box->toolTip().contains(QStringLiteral("Игрок %1: человек").arg(slot + 1)));
  box->SetLevel(2);
  QVERIFY(box->toolTip().contains(QStringLiteral("Игрок %1: компьютер, уровень 2").arg(slot + 1)));
}

void ComputerPlayersWindowTest::whoPlaysKeys_data() {
  QTest::addColumn<int>("slot");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("chosen");  // how many times the choice changed
  using L = QList<int>;
  QTest::newRow("space once") << 0 << L{Qt::Key_Space} << 1 << 1;
  QTest::newRow("space four times goes round") << 3 << L{Qt::Key_Space, Qt::Key_Space, Qt::Key_Space, Qt::Key_Space} << 0 << 4;
  QTest::newRow("down twice") << 4 << L{Qt::Key_Down, Qt::Key_Down} << 2 << 2;
  QTest::newRow("up from a person is level 3") << 7 << L{Qt::Key_Up} << 3 << 1;
  QTest::newRow("digit 3") << 5 << L{Qt::Key_3} << 3 << 1;
  QTest::newRow("digit 0 on a person changes nothing") << 6 << L{Qt::Key_0} << 0 << 0;
  QTest::newRow("digit 2 then 0") << 2 << L{Qt::Key_2, Qt::Key_0} << 0 << 2;
  QTest::newRow("a letter does nothing") << 1 << L{Qt::Key_A} << 0 << 0;
}

// Tab from a name box reaches its box; the keys choose, and the next Tab goes on.
void ComputerPlayersWindowTest::whoPlaysKeys() {
  QFETCH(int, slot);
  QFETCH(QList<int>, keys);
  QFETCH(int, level);
  QFETCH(int, chosen);
  OptionsFixture f;
  f.options.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.options));
  f.options.activateWindow();
  auto* name = f.Control<QLineEdit>(QStringLiteral("txt_%1").arg(slot).toLatin1().constData());
  name->setFocus(Qt::TabFocusReason);
  QTest::keyClick(name, Qt::Key_Tab);
  WhoPlaysBox* box = f.options.WhoPlays(slot);
  QCOMPARE(QApplication::focusWidget(), box);
  QSignalSpy spy(box, &WhoPlaysBox::levelChosen);
  for (int key : keys) QTest::keyClick(box, static_cast<Qt::Key>(key));
  QCOMPARE(box->Level(), level);
  QCOMPARE(spy.count(), chosen);
  // No race began: Space and the digits stay with the box.
  QVERIFY(f.window.Only({"options"}).empty());
  QTest::keyClick(box, Qt::Key_Tab);
  QVERIFY(QApplication::focusWidget() != box);
  // A click takes the next choice too.
  QTest::mouseClick(box, Qt::LeftButton);
  QCOMPARE(box->Level(), (level + 1) % (kMaxComputerLevel + 1));
}

// The context menu's choices are radio items (an exclusive group, drawn as such by the style);
// the current one is checked and picking another chooses it.
void ComputerPlayersWindowTest::contextMenuIsOneChoiceOfFive() {
  OptionsFixture f;
  f.options.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.options));
  WhoPlaysBox* box = f.options.WhoPlays(2);
  box->SetLevel(1);
  QSignalSpy spy(box, &WhoPlaysBox::levelChosen);
  // What the menu offered, read while it is open: its actions go with it.
  QList<QAction*> seen;
  int lastData = -1;
  QString lastText;
  bool checked = false;
  QTimer::singleShot(0, box, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    seen = menu->actions();
    // The designed four, then the network player after a line.
    seen.removeIf([](const QAction* a) { return a->isSeparator(); });
    if (!seen.isEmpty()) {
      lastData = seen.back()->data().toInt();
      lastText = seen.back()->text();
    }
    checked = !seen.isEmpty();
    for (QAction* a : seen) {
      const QActionGroup* group = a->actionGroup();
      checked = checked && a->isCheckable() && group != nullptr && group->isExclusive() &&
                group == seen.front()->actionGroup() &&
                a->isChecked() == (a->data().toInt() == 1);
    }
    if (seen.size() != kMaxComputerLevel + 2) {
      menu->close();
      return;
    }
    menu->setActiveAction(seen.at(3));
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, box->rect().center(),
                          box->mapToGlobal(box->rect().center()));
  QApplication::sendEvent(box, &event);
  QCOMPARE(seen.size(), kMaxComputerLevel + 2);
  QCOMPARE(lastData, static_cast<int>(WhoPlaysBox::kNetwork));
  QCOMPARE(lastText, QStringLiteral("Игрок по сети"));
  QVERIFY2(checked, "the choices are not one exclusive group with the current one checked");
  QCOMPARE(box->Level(), 3);
  QCOMPARE(spy.count(), 1);
}

// What a player chose is written at once and read back by the next start.
void ComputerPlayersWindowTest::choiceKeptInPreferences() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("preferences.ini"));
  const std::array<int, kMaxGamers> levels = {0, 1, 2, 3, 0, 3, 0, 1};
  {
    Preferences prefs(path);
    OptionsFixture f;
    f.options.SetPreferences(&prefs);
    for (int k = 0; k < kMaxGamers; ++k)
      QTest::keyClick(f.options.WhoPlays(k), static_cast<Qt::Key>(Qt::Key_0 + levels[std::size_t(k)]));
  }
  {
    Preferences reread(path);
    for (int k = 0; k < kMaxGamers; ++k)
      QCOMPARE(reread.Int(prefkeys::WhoPlays(k), 0, 0, 3), levels[std::size_t(k)]);
  }
  Preferences prefs(path);
  OptionsFixture f;
  f.options.SetPreferences(&prefs);
  for (int k = 0; k < kMaxGamers; ++k) QCOMPARE(f.options.WhoPlays(k)->Level(), levels[std::size_t(k)]);
}

// A player who never touches the boxes gets no preferences written and a race of people.
void ComputerPlayersWindowTest::untouchedChoiceWritesNothing() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("preferences.ini"));
  Preferences prefs(path);
  OptionsFixture f;
  f.options.SetPreferences(&prefs);
  f.Control<QPushButton>("cmdStart")->click();
  QVERIFY(f.state.Gamers[1].Alive);
  for (int i = 1; i <= 2; ++i) {
    QCOMPARE(f.state.Gamers[std::size_t(i)].Computer, std::int16_t{0});
  }
  prefs.Sync();
  QVERIFY(!QFileInfo::exists(path));
}

void ComputerPlayersWindowTest::badStoredChoiceReadsAsPerson() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("preferences.ini"));
  {
    Preferences prefs(path);
    prefs.SetValue(prefkeys::WhoPlays(0), QStringLiteral("7"));
    prefs.SetValue(prefkeys::WhoPlays(1), QStringLiteral("-1"));
    prefs.SetValue(prefkeys::WhoPlays(2), QStringLiteral("zwei"));
    prefs.SetValue(prefkeys::WhoPlays(3), QStringLiteral("2"));
    QVERIFY(prefs.Sync());
  }
  Preferences prefs(path);
  OptionsFixture f;
  f.options.SetPreferences(&prefs);
  const std::array<int, 4> expected = {0, 0, 0, 2};
  for (int k = 0; k < 4; ++k) QCOMPARE(f.options.WhoPlays(k)->Level(), expected[std::size_t(k)]);
}

// "Новая гонка" takes the boxes: a slot the computer plays is not played at this keyboard.
void ComputerPlayersWindowTest::newRaceSetsLocalFalseForTheComputer() {
  OptionsFixture f;
  f.options.ChooseCountButton(4);  // six players
  const std::array<int, kMaxGamers> levels = {0, 3, 1, 0, 2, 1, 3, 2};
  for (int k = 0; k < kMaxGamers; ++k) f.options.WhoPlays(k)->SetLevel(levels[std::size_t(k)]);
  f.Control<QPushButton>("cmdStart")->click();
  QCOMPARE(f.state.GamerCount, std::int16_t{6});
  for (int i = 1; i <= 6; ++i) {
    const Gamer& g = f.state.Gamers[std::size_t(i)];
    const int level = levels[std::size_t(i - 1)];
    QVERIFY(g.Alive);
    QCOMPARE(int(g.Computer), level);
  }
}

// ---------------------------------------------------------------- the danger marks

// Off by default; the entry switches DangerOn and the marks of the frame shown, and the next
// start remembers it.
void ComputerPlayersWindowTest::dangerEntryTogglesMarksAndIsRemembered() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("preferences.ini"));
  {
    Preferences prefs(path);
    Game game(&prefs);
    QVERIFY(game.race.NewRace(TwoPeople()).started);
    frmMain* w = game.host.Window();
    QAction* entry = DangerEntry(w);
    QVERIFY(entry != nullptr);
    QVERIFY(entry->isCheckable());
    QVERIFY(!entry->isChecked());
    QVERIFY(!game.state.DangerOn);
    QVERIFY(w->Board()->Marks().empty());

    // Player 1 at rest in the top left corner: five nodes of its frame lie off the board.
    entry->trigger();
    QVERIFY(game.state.DangerOn);
    QVERIFY(entry->isChecked());
    QCOMPARE(w->Board()->Marks().size(), std::size_t{5});
    QVERIFY(Preferences(path).Bool(prefkeys::DangerMarks(), false));

    entry->trigger();
    QVERIFY(!game.state.DangerOn);
    QVERIFY(w->Board()->Marks().empty());
    QVERIFY(!Preferences(path).Bool(prefkeys::DangerMarks(), true));
    entry->trigger();
  }
  Preferences prefs(path);
  Game game(&prefs);
  QVERIFY(game.state.DangerOn);
  QVERIFY(game.race.NewRace(TwoPeople()).started);
  QVERIFY(DangerEntry(game.host.Window())->isChecked());
  QCOMPARE(game.host.Window()->Board()->Marks().size(), std::size_t{5});
}

// A cross on a doomed node, a ring on a node that crushes; the board shows them over the
// picture only while the frame shows.
void ComputerPlayersWindowTest::marksDrawnOnTheirNodesAndGoneWithTheFrame() {
  Game game;
  game.state.DangerOn = true;
  QVERIFY(game.race.NewRace(TwoPeople()).started);
  frmMain* w = game.host.Window();
  BoardView* b = w->Board();
  w->TargTimer()->stop();
  // The host hands every mark of the rules to the board: player 1 rests in the top left
  // corner, five nodes of its frame lie off the board.
  QCOMPARE(b->Marks().size(), std::size_t{5});

  // Player 1 at (0, 0); the frame's node (300, 300) is a free node of the board.
  b->ClearMarks();
  const NodeMark doomed{300, 300, MarkKind::Doomed};
  const NodeMark crush{0, 300, MarkKind::Crush};
  b->AddMark(doomed);
  b->AddMark(crush);
  const QImage picture = b->Picture().convertToFormat(QImage::Format_RGB32);
  const QImage shown = b->Composed().convertToFormat(QImage::Format_RGB32);
  const TwipScale& s = b->Scale();
  const QPointF cross = s.Point(300, 300);
  const QPointF ringCentre = s.Point(0, 300);
  const QPointF ringEdge = s.Point(0, 300 - 75);
  // The cross's arms meet on the node; the ring goes round it.
  QCOMPARE(At(shown, cross), kDoomedInk);
  QCOMPARE(At(shown, cross + QPointF(2, 2)), kDoomedInk);
  QCOMPARE(At(shown, ringEdge), kCrushInk);
  QVERIFY(At(shown, ringCentre) != kCrushInk);
  QVERIFY(At(picture, cross) != kDoomedInk);
  QVERIFY(At(picture, ringEdge) != kCrushInk);

  // The next key moves the frame: the marks go with the old one.
  QTest::keyClick(w, Qt::Key_5);
  QVERIFY(b->Marks().empty());
  // The next player's frame comes with the marks the rules give it.
  QVERIFY(Fire(w->Pause()));
  QVERIFY(b->TargVisible());
  std::vector<NodeMark> expected;
  game.computer.DangerMarks(game.race, game.state.Curg, expected);
  QVERIFY(!expected.empty());  // player 2 rests in the bottom right corner
  QCOMPARE(b->Marks().size(), expected.size());
  for (std::size_t i = 0; i < b->Marks().size(); ++i) {
    QCOMPARE(b->Marks()[i].x, expected[i].x);
    QCOMPARE(b->Marks()[i].y, expected[i].y);
    QVERIFY(b->Marks()[i].kind == expected[i].kind);
  }
  game.race.HideTarg();
  QVERIFY(b->Marks().empty());
  const QImage after = b->Composed().convertToFormat(QImage::Format_RGB32);
  QVERIFY(At(after, cross) != kDoomedInk);
}

// Marks coming and going repaint their own boxes, nothing else.
void ComputerPlayersWindowTest::marksRepaintOnlyTheirBoxes() {
  Game game;
  NewRaceSettings settings = TwoPeople();
  settings.maxMap = true;
  QVERIFY(game.race.NewRace(settings).started);
  frmMain* w = game.host.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  w->TargTimer()->stop();
  Settle();
  BoardView* b = w->Board();
  const NodeMark far{3000, 3000, MarkKind::Doomed};
  const NodeMark near{3300, 3000, MarkKind::Crush};
  QRegion allowed = QRegion(b->MarkArea(far)) + QRegion(b->MarkArea(near));
  QVERIFY(!b->MarkArea(far).isEmpty());
  // A mark's box stays small: a square of the board and a little more.
  QVERIFY(b->MarkArea(far).width() <= static_cast<int>(b->Scale().X(300)));

  PaintRecorder recorder(b->viewport());
  b->AddMark(far);
  b->AddMark(near);
  Settle();
  QVERIFY(!recorder.painted.isEmpty());
  QVERIFY(recorder.painted.subtracted(allowed).isEmpty());
  recorder.painted = QRegion();
  b->ClearMarks();
  Settle();
  QVERIFY(!recorder.painted.isEmpty());
  QVERIFY(recorder.painted.subtracted(allowed).isEmpty());
}

// The clipboard gets the board's picture: the marks are not part of it.
void ComputerPlayersWindowTest::clipboardPictureHasNoMarks() {
  Game game;
  game.state.DangerOn = true;
  QVERIFY(game.race.NewRace(TwoPeople()).started);
  BoardView* b = game.host.Window()->Board();
  b->AddMark({300, 300, MarkKind::Doomed});
  game.race.CopyToClipboard();
  QCOMPARE(game.clipboard.calls, 1);
  const QImage copied = game.clipboard.last.convertToFormat(QImage::Format_RGB32);
  const QImage shown = b->Composed().convertToFormat(QImage::Format_RGB32);
  const QPointF cross = b->Scale().Point(300, 300);
  QCOMPARE(At(shown, cross), kDoomedInk);
  QVERIFY(At(copied, cross) != kDoomedInk);
  QCOMPARE(copied, b->VisiblePicture().convertToFormat(QImage::Format_RGB32));
}

// ---------------------------------------------------------------- a whole race

// A person chooses three computer players in the options window by keyboard, begins the race
// and plays it with the keyboard until it ends; the computer's turns come from the think timer.
void ComputerPlayersWindowTest::personAgainstThreeComputersToTheEnd() {
  Game game;
  frmOptions& options = *game.options;
  options.show();
  QVERIFY(QTest::qWaitForWindowExposed(&options));
  options.activateWindow();
  auto* four = options.findChild<QRadioButton*>(QStringLiteral("opGamers_2"));
  four->setFocus(Qt::TabFocusReason);
  QTest::keyClick(four, Qt::Key_Space);
  QVERIFY(four->isChecked());
  for (int k = 1; k <= 3; ++k) {
    auto* name = options.findChild<QLineEdit*>(QStringLiteral("txt_%1").arg(k));
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), options.WhoPlays(k));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // level 1
  }
  QSignalSpy closed(&game.host, &RaceWindowHost::windowClosed);
  QTest::keyClick(&options, Qt::Key_Return);  // "Новая гонка"
  frmMain* w = game.host.Window();
  QVERIFY(w != nullptr);
  QVERIFY(!options.isVisible());
  QCOMPARE(game.state.GamerCount, std::int16_t{4});
  QCOMPARE(game.state.Gamers[1].Computer, std::int16_t{0});
  for (int i = 2; i <= 4; ++i) QVERIFY(game.state.Gamers[std::size_t(i)].Computer != 0);

  // The person keeps still with key 5; the computer's players move when their timer fires.
  int personKeys = 0;
  int computerKeys = 0;
  QPointer<frmMain> window = w;
  for (int step = 0; step < 100000 && window && game.host.Window() == w; ++step) {
    if (Fire(w->Pause())) continue;
    if (Fire(game.host.ThinkTimer())) {
      ++computerKeys;
      continue;
    }
    QCOMPARE(game.state.Gamers[std::size_t(game.state.Curg)].Computer, std::int16_t{0});
    QTest::keyClick(w, Qt::Key_5);
    ++personKeys;
  }
  QVERIFY2(game.host.Window() == nullptr, "the race did not end");
  QCOMPARE(closed.count(), 1);
  QVERIFY(personKeys > 0);
  QVERIFY(computerKeys >= 3);
  int alive = 0;
  for (int i = 1; i <= 4; ++i) alive += game.state.Gamers[std::size_t(i)].Alive ? 1 : 0;
  QVERIFY(alive <= 1);
  bool ended = false;
  for (const ShownMessage& m : game.messages.shown)
    ended = ended || m.text.rfind(std::string(texts::kWinner), 0) == 0 ||
            m.text.rfind(std::string(texts::kNobodyMessage), 0) == 0;
  QVERIFY(ended);
  // The options window is back for the next race.
  QVERIFY(options.isVisible());
}

QTEST_MAIN(ComputerPlayersWindowTest)
#include "computer_players_window_test.moc"
