#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <vector>

#include "windows/race_window_host.h"

namespace shm {

// One machine's place in a network race: a connection to a room (on a server, or on the room
// this game hosts), the room's race drawn in a race window of this machine from the operations
// the room sends, and this machine's keys sent for its own slots when their turn has come.
class NetRaceClient final : public QObject {
  Q_OBJECT
 public:
  // `window` shows the race; it runs no race of its own (its Race is null).
  explicit NetRaceClient(RaceWindowHost& window, QObject* parent = nullptr);
  ~NetRaceClient() override;

  // Connects to the room's server and sends `hello` (a "create" or "join") once connected.
  void Open(const QUrl& url, const QByteArray& hello);
  // Rejoining after a dropped connection: the room's secret and the name it joins under.
  // Without them a dropped connection ends the race for this machine.
  void SetRejoin(const QString& secret, const QString& name);
  // Reconnections since the last welcome.
  int Reconnections() const { return reconnections_; }

  // The creator's start of the race.
  void Start();
  // Leaves the room and closes the race window.
  void Leave();

  // A key pressed on this machine. Sent when the slot to move is one of this machine's and the
  // race takes its key now; any other key is dropped, as a key in the pause is. True: sent.
  bool Key(int code);
  // A click on the node (x, y) (twips) while this machine's slot is placed: the cursor goes
  // there, and `twice` (a double click) places the slot there. True: sent.
  bool Place(std::int64_t x, std::int64_t y, bool twice);
  // The creator gives the machine that plays slot `to` the free network slot `slot` too, or
  // takes a given slot back, before the race starts.
  void Give(int slot, int to);
  void TakeBack(int slot);

  bool Welcomed() const { return welcomed_; }
  bool Creator() const { return creator_; }
  const QString& Room() const { return room_; }
  // The room's secret: only the creator learns it.
  const QString& Secret() const { return secret_; }
  const std::vector<int>& Yours() const { return yours_; }
  const QString& Phase() const { return phase_; }
  const QJsonArray& Slots() const { return slots_; }
  int TurnSlot() const { return turnSlot_; }
  bool Waiting() const { return waiting_; }
  bool Placing() const { return placing_; }
  // The room's turn time limit in ms (0: none), and what is left of the awaited turn's time
  // (-1: no turn is timed now).
  int TurnLimitMs() const { return limitMs_; }
  qint64 TimeLeftMs() const;
  // The time left as the race window's caption shows it: empty while no turn is timed.
  QString TimeLeftText() const;
  // Keys dropped on this machine (not this machine's slot, not its turn).
  int DroppedKeys() const { return dropped_; }
  RaceWindowHost& Window() { return window_; }

 signals:
  void welcomed();
  void slotsChanged();
  void turnChanged();
  // A message of the race (crash, crush, win): shown without holding anything up.
  void raceMessage(const QString& text, const QString& title);
  // The player asked to leave (Esc, or the race window's close box).
  void leaveAsked();
  // The connection has ended; `reason` is the server's, empty for a normal end.
  void ended(int code, const QString& reason);

 private:
  void OnText(const QString& text);
  void OnOp(const QJsonObject& message);
  void HookWindow();
  // After a dropped connection: the seat is joined again, at growing intervals, for as long as
  // the room keeps it. True while trying.
  bool TryRejoin();
  void QueueBroken();
  void GrowBoard(std::int64_t x, std::int64_t y);
  void ShowTimeLeft();
  void Send(const QByteArray& message);

  RaceWindowHost& window_;
  QWebSocket socket_;
  QByteArray hello_;
  bool welcomed_ = false;
  bool creator_ = false;
  bool leaving_ = false;
  QString room_, seat_, secret_, phase_;
  std::vector<int> yours_;
  QJsonArray slots_;
  int turnSlot_ = 0;
  bool waiting_ = false;
  bool placing_ = false;
  int limitMs_ = 0;
  qint64 deadline_ = -1;  // ms of the clock when the timed turn's time runs out, -1: none
  QTimer* countdown_ = nullptr;
  QString caption_;  // the caption the room gave the window
  int dropped_ = 0;
  std::int64_t boardW_ = 0, boardH_ = 0;
  QUrl url_;
  QString rejoinSecret_, rejoinName_;
  int reconnections_ = 0;
  int refused_ = 0;
  bool brokenQueued_ = false;
  bool retrying_ = false;
  bool ended_ = false;
  qint64 droppedAt_ = -1;  // ms of the clock when the connection dropped, -1: connected
  QElapsedTimer clock_;
};

}  // namespace shm
