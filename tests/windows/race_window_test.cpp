/*
 * Drives the real race window through the fixture's Game: NewRace starts a race, keys go in
 * through QTest, and the pause and blink timers are fired by hand with Fire, except where real
 * timing is itself checked. Results are read from the window's labels, caption and timers, and
 * from pixels of the stored picture and the composed view, located through the Px and Py
 * twip-to-pixel helpers. They are also read from what the scripted messages, clipboard, options
 * and menu recorded. Each _data function feeds rows to the test of the same name, and cleanup
 * deletes the windows a test closed before the next test starts.
 */
#include "race_window_fixture.h"

using namespace shm;
using namespace shm::test::racewin;

class RaceWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test shows windows and measures against the primary screen, so without one a failure
  // here skips the whole run.
  void initTestCase();
  // Closed windows are only scheduled for deletion; posting the deferred deletes here keeps them
  // from outliving the test that closed them.
  void cleanup() { DeleteClosedWindows(); }

  void windowAsCreated_data();
  void windowAsCreated();
  void menuBar_data();
  void menuBar();
  void raceToWinner();
  void keyRepaintsWhatItChanged_data();
  void keyRepaintsWhatItChanged();
  void pictureAfterMove_data();
  void pictureAfterMove();
  void gridLines_data();
  void gridLines();
  void blinkAlternates_data();
  void blinkAlternates();
  void turnChangeUnlocksAfterPause();
  void crushUpdatesCaptionFirst();
  void closeQuestions_data();
  void closeQuestions();
  void clipboardHoldsPictureOnly();
  void clipboardFailure_data();
  void clipboardFailure();
  void clearTraces();
  void targetFrameNotClipped_data();
  void targetFrameNotClipped();
  void fieldLooks_data();
  void fieldLooks();
  void captionsShowNamesExactly_data();
  void captionsShowNamesExactly();
  void closeBoxRunsClosingOnce();
  void labelsAtBottom();
  void outerSizeIsMaximised();
  void maximisedAgainAfterRestore();
  void menuActionsReachTheirWindows_data();
  void menuActionsReachTheirWindows();
};

void RaceWindowTest::initTestCase() {
  QVERIFY(QGuiApplication::primaryScreen() != nullptr);
}

// ---------------------------------------------------------------- the window as created

void RaceWindowTest::windowAsCreated_data() {
  QTest::addColumn<bool>("afterARace");
  QTest::newRow("first opening") << false;
  QTest::newRow("opened again after a race") << true;
}

void RaceWindowTest::windowAsCreated() {
  QFETCH(bool, afterARace);
  Game game;
  QPointer<frmMain> previous;
  // A race with a big hatched field is played for one key and then ended, so the window checked
  // below is a new object. The QPointer going null proves that the earlier window was deleted.
  if (afterARace) {
    NewRaceSettings s = Settings();
    s.magnitOn = true;
    game.state.BigMagnit = true;
    game.state.HatchMagnit = true;
    QVERIFY(game.race.NewRace(s).started);
    QTest::keyClick(game.Window(), Qt::Key_3);
    previous = game.Window();
    game.race.EndRace();
    QVERIFY(game.Window() == nullptr);
    DeleteClosedWindows();
    QVERIFY(previous.isNull());
  }
  // Opening without a race creates the window but does not show it.
  game.race.OpenWindowIfClosed();
  frmMain* w = game.Window();
  QVERIFY(w != nullptr);

  QVERIFY(!w->isVisible());
  QCOMPARE(w->windowTitle(), QStringLiteral("Quorvane Шмякалки 2000"));
  QCOMPARE(w->Lbl()->text(), QString());
  QCOMPARE(w->LblMes()->text(), QStringLiteral("Инициализация..."));
  QCOMPARE(w->LblPovr()->text(), QString());

  // Designed places in twips: lbl and lblPovr share the bottom line at 5880, lblPovr sits to the
  // right from 5040, and lblMes sits 240 twips higher.
  QCOMPARE(w->LabelTwips(w->Lbl()), QRect(120, 5880, 4815, 255));
  QCOMPARE(w->LabelTwips(w->LblMes()), QRect(120, 5640, 4815, 255));
  QCOMPARE(w->LabelTwips(w->LblPovr()), QRect(5040, 5880, 6375, 255));
  for (QLabel* label : {w->Lbl(), w->LblMes(), w->LblPovr()}) {
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().pointSizeF(), 8.25);
  }

  // Both timers exist stopped with their intervals set: 1000 ms for the turn change and 400 ms for
  // the blink.
  QVERIFY(!w->Pause()->isActive());
  QCOMPARE(w->Pause()->interval(), 1000);
  QVERIFY(!w->TargTimer()->isActive());
  QCOMPARE(w->TargTimer()->interval(), 400);

  BoardView* b = w->Board();
  // The overlays start hidden with their defaults: the target frame lines, a cursor corner at
  // -150,-150 and a 1200 by 2400 field drawn as a frame.
  QVERIFY(!b->TargVisible());
  QCOMPARE(b->Targ()[0].x1, 600);
  QCOMPARE(b->Targ()[3].y2, 600);
  QVERIFY(!b->CursorVisible());
  QCOMPARE(b->CursorCorner(), QPoint(-150, -150));
  QVERIFY(!b->Field().visible);
  QCOMPARE(b->Field().width, 1200);
  QCOMPARE(b->Field().height, 2400);
  QCOMPARE(b->Field().hatch, Hatch::Frame);
  const QImage picture = b->Picture();
  // Nothing is drawn yet, so every pixel is the background.
  QCOMPARE(CountIn(picture, picture.rect(), [](QRgb p) { return p != kBackground; }), 0);

  // A fixed border: the restored window takes its designed size and cannot be dragged smaller;
  // no maximum pins it, for window managers offer maximise only to a window that may grow.
  const QSize restored(static_cast<int>(std::lround(b->Scale().X(8760))),
                       static_cast<int>(std::lround(b->Scale().Y(6135))));
  QCOMPARE(w->RestoredSize(), restored);
  QCOMPARE(w->minimumSize(), restored);
  QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void RaceWindowTest::menuBar_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("title");
  // items and shortcuts run in parallel, entry by entry; a separator has both an empty text and an
  // empty shortcut.
  QTest::addColumn<QStringList>("items");  // an empty entry is a separator
  QTest::addColumn<QStringList>("shortcuts");
  QTest::newRow("race") << 0 << QStringLiteral("&Гонка")
                        << QStringList{QStringLiteral("Сохранить гонку..."),
                                       QStringLiteral("Загрузить гонку..."), QString(),
                                       QStringLiteral("Отменить ход"),
                                       QStringLiteral("Вернуть ход"),
                                       QStringLiteral("Просмотр гонки..."), QString(),
                                       QStringLiteral("З&акрыть")}
                        << QStringList{QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+O"),
                                       QString(), QStringLiteral("Ctrl+Z"),
                                       QStringLiteral("Ctrl+Shift+Z"), QString(), QString(),
                                       QStringLiteral("Ctrl+W")};
  QTest::newRow("service") << 1 << QStringLiteral("&Сервис")
                           << QStringList{QStringLiteral("Очистить следы"),
                                          QStringLiteral("Скопировать поле в буффер"), QString(),
                                          QStringLiteral("Крупнее"), QStringLiteral("Мельче"),
                                          QStringLiteral("Обычный размер"),
                                          QStringLiteral("По размеру окна"), QString(),
                                          QStringLiteral("Во весь экран"),
                                          QStringLiteral("Палитра для дальтоников"),
                                          QStringLiteral("Отмечать опасные узлы"),
                                          QStringLiteral("Язык / Language"),
                                          QStringLiteral("Сохранить поле как рисунок...")}
                           << QStringList{QString(), QString(), QString(),
                                          QStringLiteral("Ctrl++"), QStringLiteral("Ctrl+-"),
                                          QStringLiteral("Ctrl+0"), QString(), QString(),
                                          QStringLiteral("F11"), QString(), QString(), QString(),
                                          QString()};
  QTest::newRow("help") << 2 << QStringLiteral("&Помощь")
                        << QStringList{QStringLiteral("&Содержание"), QString(),
                                       QStringLiteral("О программе...")}
                        << QStringList{QStringLiteral("F1"), QString(), QString()};
}

// The designed entries keep their texts; shortcuts stand beside them.
void RaceWindowTest::menuBar() {
  QFETCH(int, index);
  QFETCH(QString, title);
  QFETCH(QStringList, items);
  QFETCH(QStringList, shortcuts);
  // A bare window, with no game, already has all three menus.
  frmMain w;
  const QList<QAction*> menus = w.menuBar()->actions();
  QCOMPARE(menus.size(), 3);
  QMenu* menu = menus.at(index)->menu();
  QVERIFY(menu != nullptr);
  QCOMPARE(menu->title(), title);
  QStringList seen;
  QStringList keys;
  for (QAction* a : menu->actions()) {
    seen << (a->isSeparator() ? QString() : a->text());
    // PortableText gives the same text on every platform, such as Ctrl+Shift+Z. shortcut() holds
    // only an action's first key sequence, so a second binding would not show here.
    keys << a->shortcut().toString(QKeySequence::PortableText);
  }
  QCOMPARE(seen, items);
  QCOMPARE(keys, shortcuts);
}

// ---------------------------------------------------------------- a whole race

void RaceWindowTest::raceToWinner() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(w->isVisible());
  // windowClosed must come exactly once, when the race ends with a winner.
  QSignalSpy closed(&game.host, &RaceWindowHost::windowClosed);
  QPointer<frmMain> window = w;

  std::string commentaryAtWin;
  // Records the commentary label at the moment the winner's message is shown, proving that the
  // label was set before the message.
  game.messages.onMessage = [&](const test::ShownMessage& m) {
    if (m.text.rfind(std::string(texts::kWinner), 0) == 0)
      commentaryAtWin = w->LblMes()->text().toStdString();
  };

  // Player 1 drives across the board on the keypad; player 2 waits with 5 and Space on the
  // main keyboard until player 1 lands on its corner.
  const std::array<Qt::Key, 7> moves = {Qt::Key_3, Qt::Key_3, Qt::Key_3, Qt::Key_3,
                                        Qt::Key_6, Qt::Key_7, Qt::Key_7};
  // Positions are in nodes of 300 twips. Keypad 3 adds 1,1 to the velocity, 6 adds 1,0 and 7 adds
  // -1,-1. Velocities 1,1 2,2 3,3 4,4 then 5,4 4,3 3,2 give 1,1 3,3 6,6 10,10 15,14 19,17 22,19.
  // The last of these is 6600,5700, player 2's corner.
  const std::array<std::pair<int, int>, 7> path = {
      {{1, 1}, {3, 3}, {6, 6}, {10, 10}, {15, 14}, {19, 17}, {22, 19}}};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    QTest::keyClick(w, moves[i], Qt::KeypadModifier);
    QCOMPARE(game.state.Gamers[1].CX, path[i].first * 300);
    QCOMPARE(game.state.Gamers[1].CY, path[i].second * 300);
    // The last move ends the race, so no turn change follows it.
    if (i + 1 == moves.size()) break;
    QVERIFY(Fire(w->Pause()));
    QCOMPARE(game.state.Curg, 2);
    // Both 5 and Space leave player 2 on its corner, and after each pause the turn must pass back
    // to player 1.
    QTest::keyClick(w, i % 2 == 0 ? Qt::Key_5 : Qt::Key_Space);
    QCOMPARE(game.state.Gamers[2].CX, 6600);
    QCOMPARE(game.state.Gamers[2].CY, 5700);
    QVERIFY(Fire(w->Pause()));
    QCOMPARE(game.state.Curg, 1);
  }

  QVERIFY(!game.state.Gamers[2].Alive);
  // The messages come in this order: the crush, the dead player's end, then the winner. After them
  // come one sound, one copy to the clipboard and the options window hidden then shown, and the
  // window is closed once and deleted.
  QCOMPARE(game.messages.Texts(),
           (std::vector<std::string>{"Вы забили игрока Пончик!", "Пончик канул в Лету.",
                                     "Выиграл игрок : Зяблик"}));
  QCOMPARE(game.messages.shown[0].icon, Icon::Exclamation);
  QCOMPARE(game.messages.shown[2].icon, Icon::Exclamation);
  QCOMPARE(commentaryAtWin, std::string("Поздравления игроку Зяблик"));
  QCOMPARE(game.sound.played, std::vector<std::string>{"tada.wav"});
  QCOMPARE(game.clipboard.calls, 1);
  QCOMPARE(game.options.shown, (std::vector<bool>{false, true}));
  QCOMPARE(closed.count(), 1);
  QVERIFY(game.Window() == nullptr);
  DeleteClosedWindows();
  QVERIFY(window.isNull());
}

// ---------------------------------------------------------------- the picture

void RaceWindowTest::keyRepaintsWhatItChanged_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("vx");  // the player's velocity before the key, twips
  QTest::addColumn<int>("vy");
  QTest::newRow("key 5 at rest") << int(Qt::Key_5) << 0 << 0;
  QTest::newRow("key 3 at rest") << int(Qt::Key_3) << 0 << 0;
  // A velocity of 1500,900 is 5 and 3 nodes per turn, so key 9 moves far and the move's box is
  // large.
  QTest::newRow("key 9 when fast") << int(Qt::Key_9) << 1500 << 900;
}

// On the whole-screen board a key repaints the old target frame, the move's trail and dots and
// the labels whose text changed; never the window.
void RaceWindowTest::keyRepaintsWhatItChanged() {
  QFETCH(int, key);
  QFETCH(int, vx);
  QFETCH(int, vy);
  Game game;
  NewRaceSettings s = Settings(8);
  // The whole-screen board with eight players. Player 1 is put at 6000,3000 with the row's
  // velocity, and FLoad draws the display again.
  s.maxMap = true;
  QVERIFY(game.race.NewRace(s).started);
  game.Place(1, 6000, 3000, vx, vy);
  game.race.FLoad();
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  // The blink is stopped and events are settled first, so that no blink or start-up repaint is
  // recorded.
  w->TargTimer()->stop();
  Settle();

  BoardView* b = game.Board();
  const auto px = [&](double x, double y) { return QPoint(Px(game, x), Py(game, y)); };
  QRegion allowed;
  const auto frame = b->Targ();
  allowed += QRect(px(double(frame[2].x1), double(frame[2].y1)),
                   px(double(frame[0].x2), double(frame[0].y2)))
                 .adjusted(-4, -4, 4, 4);
  const Gamer before = game.state.Gamers[1];
  QLabel* lbl = w->Lbl();
  QLabel* mes = w->LblMes();
  QLabel* povr = w->LblPovr();
  const QString povrText = povr->text();

  PaintRecorder recorder(b->viewport());
  QTest::keyClick(w, static_cast<Qt::Key>(key));
  Settle();

  const Gamer& after = game.state.Gamers[1];
  QCOMPARE(game.state.Curg, 2);
  const int r = Px(game, kDotRadius) + 4;
  // The move's trail and both dots: the box from the old place to the new one, widened by the dot
  // radius and 4 pixels.
  allowed += QRect(px(before.CX, before.CY), px(after.CX, after.CY)).normalized().adjusted(-r, -r, r, r);
  allowed += lbl->geometry().adjusted(-2, -2, 2, 2);  // "Переход хода. Обождите..."
  allowed += mes->geometry().adjusted(-2, -2, 2, 2);
  QCOMPARE(povr->text(), povrText);  // nobody left the race: the survivors label stays

  QVERIFY(!recorder.painted.isEmpty());
  // Any painted pixel outside the allowed areas fails the test, and the message gives the bounding
  // box of the stray paint.
  const QRegion outside = recorder.painted.subtracted(allowed);
  QVERIFY2(outside.isEmpty(),
           qPrintable(QStringLiteral("painted beyond what the key changed: %1,%2 %3x%4")
                          .arg(outside.boundingRect().x())
                          .arg(outside.boundingRect().y())
                          .arg(outside.boundingRect().width())
                          .arg(outside.boundingRect().height())));
  // The survivors label's inner area, shrunk by 2 pixels so that repaints touching its edge pass,
  // must not be painted.
  QVERIFY(!recorder.painted.intersects(povr->geometry().adjusted(2, 2, -2, -2)));
  // And the window shows the move: the new dot is in the picture and on the screen.
  QCOMPARE(At(game.Picture(), Px(game, after.CX), Py(game, after.CY)), kBlue);
  // grab renders the view as the screen shows it, so the new dot must be blue there too, not only
  // in the stored picture.
  const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(At(shown, Px(game, after.CX), Py(game, after.CY)), kBlue);
}

void RaceWindowTest::pictureAfterMove_data() {
  QTest::addColumn<int>("x");  // twips
  QTest::addColumn<int>("y");
  QTest::addColumn<uint>("colour");
  // After keypad 3 from 0,0, player 1 stands at 300,300 and its trail passes 150,150. Grid lines
  // lie every 300 twips from 300 on, with none at 0. The default board's last column line is at
  // 6600, so 6750 is blank.
  QTest::newRow("dot on the landing node") << 300 << 300 << uint(kBlue);
  QTest::newRow("trail between the nodes") << 150 << 150 << uint(kBlue);
  QTest::newRow("second player's dot") << 6600 << 5700 << uint(kGreen);
  QTest::newRow("grid line") << 1500 << 1650 << uint(kGrey);
  QTest::newRow("inside a cell") << 1650 << 1650 << uint(kBackground);
  QTest::newRow("no line at x = 0") << 0 << 1650 << uint(kBackground);
  QTest::newRow("no line at y = 0") << 1650 << 0 << uint(kBackground);
  QTest::newRow("right of the board") << 6750 << 1650 << uint(kBackground);
}

void RaceWindowTest::pictureAfterMove() {
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(uint, colour);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  QTest::keyClick(game.Window(), Qt::Key_3, Qt::KeypadModifier);
  QCOMPARE(At(game.Picture(), Px(game, x), Py(game, y)), QRgb(colour));
}

void RaceWindowTest::gridLines_data() {
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  QTest::newRow("default 22 x 19") << 22 << 19;
  QTest::newRow("smallest 11 x 10") << 11 << 10;
  QTest::newRow("wide 30 x 20") << 30 << 20;
}

void RaceWindowTest::gridLines() {
  QFETCH(int, columns);
  QFETCH(int, rows);
  Game game;
  NewRaceSettings s = Settings();
  s.columns = static_cast<std::int16_t>(columns);
  s.rows = static_cast<std::int16_t>(rows);
  QVERIFY(game.race.NewRace(s).started);
  const QImage p = game.Picture();
  // Along the middle of the first cell row and column: MW vertical and MH horizontal lines.
  const int midRow = Py(game, 150);
  const int midCol = Px(game, 150);
  const auto grey = [](QRgb c) { return c == kGrey; };
  // Lines lie at 300, 600, up to 300 × columns, and none at 0. A row through the middle of the
  // first cells therefore crosses exactly columns grey pixels: 22 columns give 22.
  QCOMPARE(CountIn(p, QRect(0, midRow, p.width(), 1), grey), columns);
  QCOMPARE(CountIn(p, QRect(midCol, 0, 1, p.height()), grey), rows);
  // The last lines sit at 300 × columns and 300 × rows, which is 6600 and 5700 on the default
  // board.
  QCOMPARE(At(p, Px(game, 300.0 * columns), midRow), kGrey);
  QCOMPARE(At(p, midCol, Py(game, 300.0 * rows)), kGrey);
}

void RaceWindowTest::blinkAlternates_data() {
  QTest::addColumn<int>("ticks");
  QTest::addColumn<uint>("centre");
  QTest::addColumn<uint>("rim");
  // Odd ticks show a white disc in a blue rim; even ticks show a blue disc in a red rim.
  QTest::newRow("first tick: white disc") << 1 << uint(kWhite) << uint(kBlue);
  QTest::newRow("second tick: coloured disc, red rim") << 2 << uint(kBlue) << uint(kRim);
  QTest::newRow("third tick: white again") << 3 << uint(kWhite) << uint(kBlue);
}

void RaceWindowTest::blinkAlternates() {
  QFETCH(int, ticks);
  QFETCH(uint, centre);
  QFETCH(uint, rim);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  // Player 1 is put at 600,600 and the display is reloaded, so the blinking disc sits at a known
  // node and the target timer runs.
  game.Place(1, 600, 600);
  game.race.FLoad();
  QVERIFY(game.Window()->TargTimer()->isActive());
  for (int i = 0; i < ticks; ++i) QVERIFY(Fire(game.Window()->TargTimer()));
  const QImage p = game.Picture();
  const int cx = Px(game, 600);
  const int cy = Py(game, 600);
  QCOMPARE(At(p, cx, cy), QRgb(centre));
  // A 9 by 9 box round the centre must hold this phase's rim colour and not the other phase's.
  const QRect around(cx - 4, cy - 4, 9, 9);
  QVERIFY(Contains(p, around, QRgb(rim)));
  QVERIFY(!Contains(p, around, rim == kRim ? kWhite : kRim));
}

// ---------------------------------------------------------------- turns

void RaceWindowTest::turnChangeUnlocksAfterPause() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QTest::keyClick(w, Qt::Key_3);

  // A key locks the race for the turn change: the pause runs, the blink stops and the target frame
  // is hidden.
  QVERIFY(game.state.Locked);
  QCOMPARE(w->Lbl()->text(), QStringLiteral("Переход хода. Обождите..."));
  QVERIFY(w->Pause()->isActive());
  QVERIFY(!w->TargTimer()->isActive());
  QVERIFY(!w->Board()->TargVisible());

  // Keys during the turn change are dropped.
  QTest::keyClick(w, Qt::Key_6);
  QTest::keyClick(w, Qt::Key_Escape);
  // Neither the move 6 nor the close question of Escape took effect: player 2 stayed at 6600 and
  // no message was shown.
  QCOMPARE(game.state.Gamers[2].CX, 6600);
  QVERIFY(game.messages.shown.empty());

  // The real timer, not a simulated tick.
  QTRY_VERIFY_WITH_TIMEOUT(!game.state.Locked, 5000);
  QVERIFY(!w->Pause()->isActive());
  QCOMPARE(w->Lbl()->text(), QStringLiteral("Ходит игрок : Пончик"));
  QCOMPARE(w->LblMes()->text(), QStringLiteral("Пончик забивает на всех!"));
  QVERIFY(w->TargTimer()->isActive());
  QVERIFY(w->Board()->TargVisible());
  // For player 2 at rest at 6600,5700, the frame starts one node up and to the left, at 6300,5400.
  QCOMPARE(w->Board()->Targ()[2].x1, 6300);  // top line starts at the frame's corner
  QCOMPARE(w->Board()->Targ()[2].y1, 5400);

  // Key 4 moves one node to the left: 6600 - 300.
  QTest::keyClick(w, Qt::Key_4);
  QCOMPARE(game.state.Gamers[2].CX, 6300);
}

void RaceWindowTest::crushUpdatesCaptionFirst() {
  Game game;
  QVERIFY(game.race.NewRace(Settings(3)).started);
  // Player 2 is placed where player 1's key 3 lands, 300,300, so the first key crushes it.
  game.Place(2, 300, 300);
  game.race.FLoad();
  frmMain* w = game.Window();

  QString captionAtMessage;
  QString survivorsAtMessage;
  // The caption and the survivors label are read while the crush message is shown, proving that
  // both were updated before it.
  game.messages.onMessage = [&](const test::ShownMessage& m) {
    if (m.text == "Вы забили игрока Пончик!") {
      captionAtMessage = w->windowTitle();
      survivorsAtMessage = w->LblPovr()->text();
    }
  };
  QTest::keyClick(w, Qt::Key_3);

  const QString caption =
      Q(Cat({texts::kAppTitle, " - число играющих: 2, число погибших: 1"}));
  QCOMPARE(captionAtMessage, caption);
  QCOMPARE(survivorsAtMessage, QStringLiteral("Зяблик; Третий; "));
  QCOMPARE(w->windowTitle(), caption);
  QCOMPARE(w->LblPovr()->text(), QStringLiteral("Зяблик; Третий; "));
  // Player 2 is out, so the turn passes to player 3.
  QCOMPARE(game.state.Curg, 3);
}

void RaceWindowTest::closeQuestions_data() {
  QTest::addColumn<bool>("fromMenu");
  QTest::addColumn<bool>("yes");
  QTest::newRow("Esc answered No") << false << false;
  QTest::newRow("Esc answered Yes") << false << true;
  QTest::newRow("menu Закрыть answered No") << true << false;
  QTest::newRow("menu Закрыть answered Yes") << true << true;
}

void RaceWindowTest::closeQuestions() {
  QFETCH(bool, fromMenu);
  QFETCH(bool, yes);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  // One blink tick is fired first, so that the No case can check the blink is still running.
  QVERIFY(Fire(w->TargTimer()));
  // The scripted message box answers the question with the row's Yes or No.
  game.messages.answers.push_back(yes ? Answer::Yes : Answer::No);

  if (fromMenu)
    Trigger(w, "mnuItemExit");
  else
    QTest::keyClick(w, Qt::Key_Escape);

  QCOMPARE(game.messages.shown.size(), std::size_t{1});
  const test::ShownMessage& q = game.messages.shown[0];
  QCOMPARE(q.text, std::string(fromMenu ? texts::kExitQuestion : texts::kEscQuestion));
  QCOMPARE(q.icon, fromMenu ? Icon::Question : Icon::Information);
  QCOMPARE(q.buttons, Buttons::YesNo);
  QVERIFY(q.title.empty());

  // Yes closes the window, with one copy to the clipboard and the options window shown. No leaves
  // the race as it was, unlocked and blinking, with player 1 still at 0.
  if (yes) {
    QVERIFY(game.Window() == nullptr);
    QCOMPARE(game.clipboard.calls, 1);
    QCOMPARE(game.options.shown.back(), true);
  } else {
    QVERIFY(game.Window() == w);
    QVERIFY(w->TargTimer()->isActive());
    QVERIFY(w->Board()->TargVisible());
    QVERIFY(!game.state.Locked);
    QCOMPARE(game.clipboard.calls, 0);
    QCOMPARE(game.state.Gamers[1].CX, 0);
  }
}

// ---------------------------------------------------------------- clipboard

void RaceWindowTest::clipboardHoldsPictureOnly() {
  // The real system clipboard, so that the copy can be read back through QGuiApplication.
  QtClipboard system;
  Game game(&system);
  NewRaceSettings s = Settings();
  // A hatched field and, after the turn change, the target frame are both on screen when the copy
  // is made.
  s.magnitOn = true;
  game.state.HatchMagnit = true;
  QVERIFY(game.race.NewRace(s).started);
  QTest::keyClick(game.Window(), Qt::Key_3);
  QVERIFY(Fire(game.Window()->Pause()));
  QVERIFY(game.Board()->TargVisible());
  QVERIFY(game.Board()->Field().visible);

  // The clipboard is cleared first, so the image read back can only come from this copy.
  QGuiApplication::clipboard()->clear();
  Trigger(game.Window(), "mnuItemCopyToBuf");
  QVERIFY(game.messages.shown.empty());

  const QImage held = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  const QImage picture =
      game.Board()->VisiblePicture().convertToFormat(QImage::Format_RGB32);
  // The copy equals the visible part of the picture, in size and in every pixel.
  QVERIFY(!held.isNull());
  QCOMPARE(held.size(), picture.size());
  QVERIFY(held == picture);
  // The overlays are on the screen, not in the copy.
  const QImage composed = game.Composed().copy(picture.rect());
  QVERIFY(composed != held);
}

void RaceWindowTest::clipboardFailure_data() {
  QTest::addColumn<bool>("closing");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("icon");
  QTest::newRow("menu copy") << false
                             << QStringLiteral("Ошибка при копировании поля в буффер обмена!\r\n\r\n"
                                               "Буфер занят другой программой.")
                             << int(Icon::Critical);
  QTest::newRow("closing") << true << QStringLiteral("Ошибка при копировании поля в буфер обмена.")
                           << int(Icon::Information);
}

void RaceWindowTest::clipboardFailure() {
  QFETCH(bool, closing);
  QFETCH(QString, text);
  QFETCH(int, icon);
  Game game;
  // Every clipboard call fails.
  game.clipboard.fail = true;
  NewRaceSettings s = Settings();
  s.advOn = true;  // a failure shows only the failure, never the success message
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  if (closing)
    w->close();
  else
    Trigger(w, "mnuItemCopyToBuf");

  QCOMPARE(game.messages.shown.size(), std::size_t{1});
  QCOMPARE(Q(game.messages.shown[0].text), text);
  QCOMPARE(int(game.messages.shown[0].icon), icon);
  if (closing) {
    // Closing goes on after the failed copy: the window is gone and the options window is shown
    // last.
    QVERIFY(game.Window() == nullptr);
    QCOMPARE(game.messages.busy, (std::vector<bool>{true, false, false}));
    QCOMPARE(game.options.shown.back(), true);
  } else {
    // A failed menu copy leaves the window open.
    QVERIFY(game.Window() == w);
  }
}

void RaceWindowTest::clearTraces() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  QTest::keyClick(game.Window(), Qt::Key_3);
  // The middle of the first move's trail, drawn in player 1's blue.
  const QPoint trail(Px(game, 150), Py(game, 150));
  QCOMPARE(At(game.Picture(), trail.x(), trail.y()), kBlue);

  Trigger(game.Window(), "mnuItemClear");
  // Clearing copies the board to the clipboard once.
  QCOMPARE(game.clipboard.calls, 1);
  const QImage before = game.clipboard.last.convertToFormat(QImage::Format_RGB32);
  QCOMPARE(At(before, trail.x(), trail.y()), kBlue);  // the copy is taken before clearing

  const QImage after = game.Picture();
  // After clearing, the trail is background while both players' dots stay, and the commentary and
  // messages are untouched.
  QCOMPARE(At(after, trail.x(), trail.y()), kBackground);
  QCOMPARE(At(after, Px(game, 300), Py(game, 300)), kBlue);
  QCOMPARE(At(after, Px(game, 6600), Py(game, 5700)), kGreen);
  QCOMPARE(game.Window()->LblMes()->text(), QStringLiteral("Пончик забивает на всех!"));
  QVERIFY(game.messages.shown.empty());
}

// ---------------------------------------------------------------- overlays

void RaceWindowTest::targetFrameNotClipped_data() {
  QTest::addColumn<int>("cx");
  QTest::addColumn<int>("cy");
  QTest::addColumn<int>("vx");
  QTest::addColumn<int>("vy");
  QTest::addColumn<QRect>("sideTwips");  // a stretch of one frame line that must show
  // At the top left corner the frame runs from (-300, -300) to (300, 300): its right and
  // bottom sides stay on the window.
  QTest::newRow("corner, right side") << 0 << 0 << 0 << 0 << QRect(285, 15, 30, 240);
  QTest::newRow("corner, bottom side") << 0 << 0 << 0 << 0 << QRect(15, 285, 240, 30);
  // A player at 6600,2700 moving 300,0 has its frame centred at 6900,2700, spanning 6600 to 7200
  // across. The stretch from 7185 to 7215 holds the frame's right side at 7200, beyond the board's
  // last column at 6600.
  QTest::newRow("past the board's right edge")
      << 6600 << 2700 << 300 << 0 << QRect(7185, 2430, 30, 540);
}

void RaceWindowTest::targetFrameNotClipped() {
  QFETCH(int, cx);
  QFETCH(int, cy);
  QFETCH(int, vx);
  QFETCH(int, vy);
  QFETCH(QRect, sideTwips);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  game.Place(1, cx, cy, vx, vy);
  game.race.FLoad();
  QVERIFY(game.Board()->TargVisible());

  // The twip stretch converted to a pixel rectangle, with each corner rounded on its own.
  const QRect side(QPoint(Px(game, sideTwips.left()), Py(game, sideTwips.top())),
                   QPoint(Px(game, sideTwips.right()), Py(game, sideTwips.bottom())));
  // Dotted: some of the stretch is drawn; pen OR NOT screen turns the grey background into
  // a light red.
  const QImage composed = game.Composed();
  QVERIFY(CountIn(composed, side, Reddish) >= 3);
  QVERIFY(Contains(composed, side, 0xFFFF1F1F));
  // The frame is only an overlay, so the stored picture has no red in that stretch.
  QCOMPARE(CountIn(game.Picture(), side, Reddish), 0);
  // The window paints the same: picture and overlays straight onto the screen.
  const QImage shown = game.Board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(shown.copy(side), composed.copy(side));
}

void RaceWindowTest::fieldLooks_data() {
  QTest::addColumn<bool>("hatch");
  QTest::addColumn<bool>("vertical");
  QTest::newRow("frame") << false << false;
  QTest::newRow("horizontal hatching") << true << false;
  QTest::newRow("vertical hatching") << true << true;
}

void RaceWindowTest::fieldLooks() {
  QFETCH(bool, hatch);
  QFETCH(bool, vertical);
  Game game;
  game.state.HatchMagnit = hatch;
  game.state.VertMagnit = vertical;
  NewRaceSettings s = Settings();
  s.magnitOn = true;
  QVERIFY(game.race.NewRace(s).started);

  // The small field on the default board: left 2700, top 1500, 1200 x 2400.
  const QImage c = game.Composed();
  // The field's edges in pixels run from 2700 to 3900 across and from 1500 to 3900 down; right and
  // bottom are the last pixels inside.
  const int left = Px(game, 2700);
  const int top = Py(game, 1500);
  const int right = Px(game, 3900) - 1;
  const int bottom = Py(game, 3900) - 1;
  // The middle of each side must be field blue in the composed view, while the stored picture
  // holds no field blue at all.
  for (const QPoint& border : {QPoint(left, (top + bottom) / 2), QPoint(right, (top + bottom) / 2),
                               QPoint((left + right) / 2, top), QPoint((left + right) / 2, bottom)})
    QCOMPARE(At(c, border.x(), border.y()), kFieldBlue);
  QVERIFY(!Contains(game.Picture(), QRect(left, top, right - left + 1, bottom - top + 1),
                    kFieldBlue));

  // The inner area is set 2 pixels in from each side, so the frame lines are not counted.
  const QRect inside(left + 2, top + 2, right - left - 3, bottom - top - 3);
  const auto blue = [](QRgb p) { return p == kFieldBlue; };
  bool fullRow = false;
  bool fullColumn = false;
  // A wholly blue row means horizontal hatching and a wholly blue column means vertical hatching;
  // a plain frame has no blue inside at all.
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    fullRow |= CountIn(c, QRect(inside.left(), y, inside.width(), 1), blue) == inside.width();
  for (int x = inside.left(); x <= inside.right(); ++x)
    fullColumn |= CountIn(c, QRect(x, inside.top(), 1, inside.height()), blue) == inside.height();
  QCOMPARE(fullRow, hatch && !vertical);
  QCOMPARE(fullColumn, hatch && vertical);
  QCOMPARE(CountIn(c, inside, blue) > 0, hatch);
}

// The caption shows a name as it is, also where it holds what the window system would read as
// a placeholder for the "modified" mark.
void RaceWindowTest::captionsShowNamesExactly_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("the mark alone") << QStringLiteral("[*]");
  QTest::newRow("after a name") << QStringLiteral("Вася[*]");
  QTest::newRow("twice in a row") << QStringLiteral("[*][*]");
  QTest::newRow("three times in a row") << QStringLiteral("[*][*][*]");
  QTest::newRow("apart") << QStringLiteral("a[*]b[*]c");
  QTest::newRow("nested") << QStringLiteral("[[*]*]");
  QTest::newRow("unclosed") << QStringLiteral("[*");
}

void RaceWindowTest::captionsShowNamesExactly() {
  QFETCH(QString, name);
  Game game;
  NewRaceSettings s = Settings();
  s.manual = true;
  s.names[0] = name.toStdString();
  s.names[1] = (name + QStringLiteral("2")).toStdString();
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  // The native window's title is read after Qt has handled any [*] placeholder, so it is what the
  // window system shows.
  QVERIFY(w->windowHandle() != nullptr);
  // While placing, the caption names player 1; Return places that player and the caption moves on
  // to player 2's name.
  QCOMPARE(w->windowHandle()->title(), Q(texts::kPlaceCaption1) + name);

  QTest::keyClick(w, Qt::Key_Return);
  QCOMPARE(w->windowHandle()->title(), Q(texts::kPlaceCaption2) + name + QStringLiteral("2"));
}

// ---------------------------------------------------------------- closing

void RaceWindowTest::closeBoxRunsClosingOnce() {
  Game game;
  NewRaceSettings s = Settings();
  // With advOn, the copy made on closing reports its success in a message.
  s.advOn = true;
  QVERIFY(game.race.NewRace(s).started);
  QPointer<frmMain> w = game.Window();
  QSignalSpy closed(&game.host, &RaceWindowHost::windowClosed);

  // close() runs the whole closing once: one copy, one success message, busy recorded as true then
  // false, the options window shown, and windowClosed emitted once.
  QVERIFY(w->close());

  QCOMPARE(game.messages.Texts(),
           std::vector<std::string>{"Карта успешно занесена в буфер обмена."});
  QCOMPARE(game.clipboard.calls, 1);
  QCOMPARE(game.messages.busy, (std::vector<bool>{true, false}));
  QCOMPARE(game.options.shown, (std::vector<bool>{false, true}));
  QCOMPARE(closed.count(), 1);
  QVERIFY(game.Window() == nullptr);
  QVERIFY(!w->isVisible());
  DeleteClosedWindows();
  QVERIFY(w.isNull());

  // Nothing of the closed race answers any more.
  game.race.EndRace();
  QCOMPARE(game.clipboard.calls, 1);
  QCOMPARE(closed.count(), 1);
}

// ---------------------------------------------------------------- places and sizes

void RaceWindowTest::labelsAtBottom() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  // Label places follow the outer height in twips: lbl and lblPovr sit 1000 twips above its
  // bottom, and lblMes 255 twips higher.
  const std::int32_t outer = game.host.OuterSize().height;
  QCOMPARE(w->LabelTwips(w->Lbl()), QRect(120, outer - 1000, 4815, 255));
  QCOMPARE(w->LabelTwips(w->LblPovr()), QRect(5040, outer - 1000, 6375, 255));
  QCOMPARE(w->LabelTwips(w->LblMes()), QRect(120, outer - 1255, 4815, 255));

  // On the screen: under the board, inside the client area, lblMes right above lbl.
  const QRect lbl = w->Lbl()->geometry();
  const QRect mes = w->LblMes()->geometry();
  const QRect povr = w->LblPovr()->geometry();
  QVERIFY(lbl.bottom() < w->Board()->height());
  QCOMPARE(mes.bottom() + 1, lbl.top());
  QCOMPARE(povr.top(), lbl.top());
  QVERIFY(povr.left() > lbl.right());
  // lblMes starts below the default board's last row line, at 19 × 300 twips.
  QVERIFY(mes.top() > Py(game, 19 * 300));
}

void RaceWindowTest::outerSizeIsMaximised() {
  Game game;
  game.race.OpenWindowIfClosed();
  const QScreen* screen = game.Window()->screen();
  const QSize px = screen->availableGeometry().size();
  const TwipSize outer = game.host.OuterSize();
  // The outer size in twips is the screen's available pixels times 1440 over the logical dpi; 1920
  // pixels at 96 dpi give 28800.
  QCOMPARE(outer.width, static_cast<std::int32_t>(std::lround(px.width() * 1440.0 /
                                                              screen->logicalDotsPerInchX())));
  QCOMPARE(outer.height, static_cast<std::int32_t>(std::lround(px.height() * 1440.0 /
                                                               screen->logicalDotsPerInchY())));
  QVERIFY(game.race.NewRace(Settings()).started);
  // A started race shows the window maximised.
  QVERIFY(game.Window()->isMaximized());
}

// Maximised, restored, maximised again, any number of times; the restored window keeps its
// size, also when something makes it larger.
void RaceWindowTest::maximisedAgainAfterRestore() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  const QSize full = w->screen()->availableGeometry().size();
  // QTRY waits for the window manager to apply the maximised frame.
  QTRY_COMPARE(w->frameGeometry().size(), full);
  for (int round = 0; round < 2; ++round) {
    w->showNormal();
    QTRY_COMPARE(w->size(), w->RestoredSize());
    QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(w->minimumSize(), w->RestoredSize());

    // Resizing the restored window larger is undone, back to RestoredSize.
    w->resize(w->RestoredSize() + QSize(40, 30));
    QTRY_COMPARE(w->size(), w->RestoredSize());

    w->showMaximized();
    // Maximising again must still work, and no maximum size is set that would stop it.
    QVERIFY(w->isMaximized());
    QTRY_COMPARE(w->frameGeometry().size(), full);
    QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }
}

void RaceWindowTest::menuActionsReachTheirWindows_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("call");
  QTest::newRow("save") << QStringLiteral("mnuItemSave") << QStringLiteral("save");
  QTest::newRow("load") << QStringLiteral("mnuItemLoad") << QStringLiteral("load");
  QTest::newRow("contents") << QStringLiteral("mnuItemContent") << QStringLiteral("help");
  QTest::newRow("about") << QStringLiteral("mnuItemAbout") << QStringLiteral("about");
}

void RaceWindowTest::menuActionsReachTheirWindows() {
  QFETCH(QString, action);
  QFETCH(QString, call);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  // Each entry calls its window through the menu actions exactly once.
  Trigger(game.Window(), action.toLatin1().constData());
  QCOMPARE(game.menu.calls, std::vector<std::string>{call.toStdString()});
  // Without those windows the entries do nothing at all.
  game.host.SetMenuActions(nullptr);
  Trigger(game.Window(), action.toLatin1().constData());
  QCOMPARE(game.menu.calls.size(), std::size_t{1});
  QVERIFY(game.Window() != nullptr);
  QVERIFY(game.messages.shown.empty());
}

QTEST_MAIN(RaceWindowTest)
#include "race_window_test.moc"
