#pragma once

// The race window played through real widgets: a game, its services and the picture helpers
// its tests share.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <optional>

#include "engine/painter.h"
#include "engine/race.h"
#include "players/computer_players.h"
#include "engine/texts.h"
#include "platform/clipboard.h"
#include "scripted_services.h"
#include "windows/colour_blind_palette.h"
#include "windows/race_input.h"
#include "windows/race_window_host.h"

namespace shm::test::racewin {

using namespace shm;


inline QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

constexpr QRgb kGrey = 0xFF808080;       // grid, palette 8
constexpr QRgb kBlue = 0xFF000080;       // player 1, palette 1
constexpr QRgb kGreen = 0xFF008000;      // player 2, palette 2
constexpr QRgb kWhite = 0xFFFFFFFF;      // palette 15
constexpr QRgb kRim = 0xFF800000;        // blink rim, palette 4
constexpr QRgb kBackground = 0xFFE0E0E0;
constexpr QRgb kFieldBlue = 0xFF0000FF;
constexpr QRgb kCursorRed = 0xFFFF0000;

// A game: the rules, the real race window and scripted services.
struct Game {
  test::ScriptedMessages messages;
  test::RecordingClipboard clipboard;
  test::RecordingSound sound;
  test::ScriptedRandom random;
  test::RecordingOptions options;
  test::RecordingMenu menu;
  RaceState state;
  players::ComputerPlayers computer;
  RaceWindowHost host;
  Race race{state, host};

  explicit Game(Clipboard* systemClipboard = nullptr)
      : host(messages, systemClipboard ? *systemClipboard : clipboard, sound, random) {
    state.GamerCount = 2;
    race.SetAdvisor(&computer);
    host.SetRace(&race);
    host.SetOptionsWindow(&options);
    host.SetMenuActions(&menu);
  }

  frmMain* Window() const { return host.Window(); }
  BoardView* Board() const { return host.Window()->Board(); }
  QImage Picture() const { return Board()->Picture().convertToFormat(QImage::Format_RGB32); }
  QImage Composed() const { return Board()->Composed().convertToFormat(QImage::Format_RGB32); }

  // Puts players where a loaded race would have them and starts the display again.
  void Place(int i, std::int32_t x, std::int32_t y, std::int32_t vx = 0, std::int32_t vy = 0) {
    Gamer& g = state.Gamers[static_cast<std::size_t>(i)];
    g.CX = x;
    g.CY = y;
    g.CVX = vx;
    g.CVY = vy;
  }
};

// The board the race publishes, painted whole on a fresh view of the window's size.
class ViewCanvas final : public Canvas {
 public:
  explicit ViewCanvas(BoardView& view) : view_(view) {}
  void ClearPicture() override { view_.ClearPicture(); }
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink) override {
    view_.Line(x1, y1, x2, y2, ink);
  }
  void SetFillStyle(FillStyle style) override { view_.SetFillStyle(style); }
  void SetFillColor(Ink ink) override { view_.SetFillColor(ink); }
  void Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind kind) override {
    view_.Circle(x, y, radius, outline, kind);
  }

 private:
  BoardView& view_;
};

inline QImage BoardPicture(const Game& g) {
  BoardView view;
  view.ResetPicture(g.Board()->Picture().size() / g.Board()->Picture().devicePixelRatio());
  ViewCanvas canvas(view);
  paint::Picture(canvas, g.race.CurrentBoard(), g.race.Turns().Turns());
  return view.Picture().convertToFormat(QImage::Format_RGB32);
}

// The picture the window drew move by move is the picture of the board the race publishes.
inline void ExpectBoardPicture(const Game& g, const char* when) {
  QVERIFY2(BoardPicture(g) == g.Picture(), when);
}


const std::array<std::string, 8> kNames = {"Зяблик", "Пончик", "Третий", "Четвёртый",
                                           "Пятый",  "Шестой", "Седьмой", "Восьмой"};

inline NewRaceSettings Settings(int count = 2) {
  NewRaceSettings s;
  s.gamerCount = count;
  for (std::size_t i = 0; i < kNames.size(); ++i) s.names[i] = kNames[i];
  s.magnitOn = false;
  return s;
}

// Fires a running timer once, as its interval would.
inline bool Fire(QTimer* timer) {
  return timer->isActive() && QMetaObject::invokeMethod(timer, "timeout");
}

inline void Trigger(frmMain* window, const char* action) {
  auto* a = window->findChild<QAction*>(QString::fromLatin1(action));
  QVERIFY2(a != nullptr, action);
  a->trigger();
}

inline void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

inline bool Reddish(QRgb p) { return qRed(p) == 255 && qGreen(p) < 0xA0 && qBlue(p) < 0xA0; }

inline int CountIn(const QImage& image, QRect area, const std::function<bool(QRgb)>& match) {
  int n = 0;
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (match(At(image, x, y))) ++n;
  return n;
}

inline bool Contains(const QImage& image, QRect area, QRgb colour) {
  return CountIn(image, area, [colour](QRgb p) { return p == colour; }) > 0;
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

// A scroll bar of the board as a person sees it: shown inside the scroll area.
inline bool BarShown(const QScrollBar* bar) { return bar->isVisibleTo(bar->window()); }

inline void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Twips to pixels of the picture.
inline int Px(const Game& g, double twips) {
  return static_cast<int>(std::lround(g.Board()->Scale().X(twips)));
}
inline int Py(const Game& g, double twips) {
  return static_cast<int>(std::lround(g.Board()->Scale().Y(twips)));
}

}  // namespace shm::test::racewin
