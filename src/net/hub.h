#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <random>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "engine/race.h"
#include "players/computer_players.h"
#include "protocol.h"

// The rooms and the sessions of their clients, without sockets: a transport (server.h, the
// fuzz target, the tests) hands every connection in as a Peer and every text frame to Hub.
namespace shm::net {

// One connection as the hub sees it.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void Send(const QByteArray& message) = 0;
  // Closes the connection with a WebSocket close code and reason. The hub forgets the peer at
  // once; the transport still calls Hub::Closed once the connection is gone.
  virtual void Close(int code, const QString& reason) = 0;
};

struct HubLimits {
  int messagesPerSecond = 20;  // refill of each connection's message allowance
  int messageBurst = 60;       // the allowance's size
  int helloMs = 10000;         // time from the connection to its "join" or "create"
  int awayMs = 60000;          // the reconnection window
  int maxRooms = 5000;
  qsizetype maxLog = 200000;   // window operations a room keeps for clients that join later
  // A script's hub (the headless runner): the rooms' timers only keep their state and tick
  // when the script says, nothing is swept, and the computers and remarks draw from `seed`.
  bool scripted = false;
  std::uint64_t seed = 0;
  // This process's name among several behind one proxy (IsShardName), put in front of the
  // ids of the rooms it creates; empty: bare ids.
  QString shard;
  // Room files are replaced by a thread of their own (the dedicated server); otherwise at once,
  // in the caller's thread.
  bool writeBehind = false;
};

class Hub;

// One race and the seats of its clients. The race runs here; every window operation goes to
// every connected client and into the log that brings a client who joins later up to date.
class Room final : public QObject, public RaceWindowOps {
 public:
  enum class Phase { Lobby, Race, Over };
  struct Slot {
    ClientMessage::SlotConfig::Who who = ClientMessage::SlotConfig::Who::Me;
    int level = 0;
    QString name;
    int seat = -1;  // the seat that plays it, -1: none yet
    bool given = false;  // a network slot the creator gave to a seat that plays another
  };
  struct Seat {
    QByteArray tokenHash;
    Peer* peer = nullptr;
    qint64 awayUntil = 0;  // ms on the hub's clock while away, 0 while connected
    bool computerTook = false;
  };

  Room(Hub& hub, QString id, QByteArray secretHash);

  const QString& Id() const { return id_; }
  const QByteArray& SecretHash() const { return secretHash_; }
  Phase CurrentPhase() const { return phase_; }
  const RaceState& State() const { return state_; }
  const History& Turns() const { return race_.Turns(); }
  const std::vector<Slot>& Slots() const { return slots_; }
  const std::vector<Seat>& Seats() const { return seats_; }

  void Configure(const ClientMessage& create);
  // Adds a seat; returns its index.
  int AddSeat(const QByteArray& tokenHash, Peer* peer);
  // A free network slot for a new seat, or -1.
  int FreeNetworkSlot() const;
  void GiveSlot(int slot, int seat, const QString& name);
  // Index of the seat with this token, -1 for none. Every seat is compared in full.
  int FindSeat(const QByteArray& tokenHash) const;

  // Welcomes the seat's client (the room as it stands), then counts it in.
  void Attach(int seat, Peer* peer, const QString& seatToken);
  void Detach(int seat, qint64 now);
  bool Start(int seat);  // false: not the creator (the caller closes the connection)
  void Key(int seat, int slot, int code);
  // A click on a node while the start positions are placed (x, y in twips): the slot's cursor
  // goes there as its keys would take it; `confirm` then places the slot there, as Enter does.
  void Place(int seat, int slot, std::int64_t x, std::int64_t y, bool confirm);
  // The creator gives a seat one more free network slot (`to`: a slot that seat plays), or
  // takes a given slot back, before the race starts. Nothing: the room did not fit the wish
  // (the slot taken meanwhile ...); the caller answers with the slots as they stand.
  enum class SeatChange { Done, Nothing, NotCreator, Started };
  SeatChange Give(int seat, int slot, int to);
  SeatChange TakeBack(int seat, int slot);
  // Sends a client the slots as they stand.
  void SendSlots(Peer* peer) const;
  // The turn time limit in seconds (0: none).
  int TurnLimit() const { return config_.turnLimit; }
  void Sweep(qint64 now);  // reconnection windows that ran out
  bool Empty() const;      // nobody connected
  // A tick of one of the race window's timers (a script's hub): does nothing while that timer
  // is stopped. 0 pause, 1 blink, 2 think, 3 the turn time limit (it runs out now).
  void Tick(int timer);

  // Sends a client the room as it stands: welcome, slots, the log.
  void Welcome(int seat, Peer* peer, const QString& seatToken, const QString& secret);
  void BroadcastSlots();

  // The room's file: the race file, then the room's own section.
  QByteArray ToFile() const;
  bool FromFile(QByteArrayView bytes, qint64 now);
  void Persist();

  // RaceWindowOps.
  Answer Message(const std::string& text, Icon icon, Buttons buttons,
                 const std::string& title) override;
  void SetBusy(bool) override {}
  void OpenWindow() override;
  void ShowWindow() override;
  void CloseWindow() override;
  TwipSize OuterSize() override { return {19200, 14400}; }
  void PlaceLabels() override {}
  void ShowOptions(bool) override {}
  void ClearPicture() override;
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink) override;
  void SetFillStyle(FillStyle style) override;
  void SetFillColor(Ink ink) override;
  void Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind kind) override;
  void SetTurnLabel(const std::string& text) override;
  void ShowTurnLabel(bool visible) override;
  void SetCommentary(const std::string& text) override;
  void SetSurvivors(const std::string& text) override;
  void SetCaption(const std::string& text) override;
  void SetPauseTimer(bool running) override;
  void SetBlinkTimer(bool running) override;
  void SetThinkTimer(bool running) override;
  void ComputerKey(int player, int code) override;
  void ShowTarg(std::int64_t left, std::int64_t top) override;
  void HideTarg() override;
  void ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) override;
  void ShowCursor(bool visible) override;
  void MoveCursor(std::int32_t left, std::int32_t top) override;
  void ShowField(const FieldRect& field) override;
  bool PictureToClipboard(std::string& error) override;
  void PlaySound(const std::string& file) override;
  double Random() override;

 private:
  void Emit(const QByteArray& op);
  void AfterEvent();  // after the race handled something: its end, the file
  QJsonObject SlotsJson() const;
  QByteArray TurnMessage() const;
  void SetComputer(int seat, bool computer);
  void SendYours(int seat);
  // The turn time limit: started for every turn a person is awaited for, stopped otherwise;
  // once it ran out the computer makes that one move (level 2) and hands the slot back.
  void UpdateLimit();
  void LimitRanOut();
  // What tells one awaited turn from the next: whose it is, the turns made, the placing.
  struct TurnId {
    int mover = 0;
    std::size_t done = 0;
    bool placed = false;
    int curg = 0;
    bool operator==(const TurnId&) const = default;
  };
  TurnId CurrentTurnId() const;
  // A key that came while the room's file after the last move was still being written: taken
  // once the file is in place (Hub::FileSettled).
  struct HeldKey {
    int seat = -1, slot = 0, code = 0;
  };
  std::optional<HeldKey> heldKey_;
  quint64 fileVersion_ = 0;  // of the room's last file written
  quint64 moveVersion_ = 0;  // of the first file that holds the last move
  void TakeHeldKey();
  friend class Hub;

  Hub& hub_;
  QString id_;
  QByteArray secretHash_;
  Phase phase_ = Phase::Lobby;
  int owner_ = 0;
  ClientMessage config_;
  std::vector<Slot> slots_;  // 0 is slot 1
  std::vector<Seat> seats_;
  RaceState state_;
  Race race_;
  players::ComputerPlayers computer_;
  std::mt19937_64 random_;
  QTimer pause_, blink_, think_;
  bool timerOn_[3] = {false, false, false};  // a script's hub: the timers' state
  std::vector<QByteArray> log_;
  qsizetype lastBlinkEnd_ = -1;
  QByteArray savedFile_;
  QByteArray lastTurn_;
  QTimer limit_;
  bool limitRunning_ = false;
  qint64 limitDeadline_ = 0;  // on the hub's clock
  TurnId limitTurn_;
  int limitSlot_ = 0;  // the slot the computer moves for since its time ran out, 0: none
};

// The room files of a state folder. Each is replaced whole (never half written, for any
// process, even if this one is killed) without waiting for the disk; a thread syncs the file
// system once a second at most, for all of them at once. With write-behind the replacing too is
// done by a thread of its own, so that a busy disk never holds up the rooms; SettledOrWatch
// tells when a room's latest file is in place.
class StateSync {
 public:
  // `settled` is called from the writer thread with the name of a file that SettledOrWatch
  // found not yet in place, once it is.
  StateSync(const QString& dir, bool writeBehind,
            std::function<void(const QString&)> settled = {});
  ~StateSync();  // writes what is waiting, and stores everything written

  // Files by their names in the folder. Each Write or Remove of a file has a version, counted
  // up from 1; Write returns it.
  quint64 Write(const QString& name, QByteArray bytes);
  void Remove(const QString& name);
  // True when the file holds at least that version (a later one will do: each holds the room
  // whole); else false, and `settled` is called once it does.
  bool SettledOrWatch(const QString& name, quint64 version);

 private:
  struct File {
    quint64 queued = 0;   // the version of `bytes`
    quint64 written = 0;  // the last version in place
    quint64 watched = 0;  // `settled` is called once this one is in place; 0: none
    bool waiting = false; // in `order_`
    bool urgent = false;  // in `urgent_` too
    std::optional<QByteArray> bytes;  // nothing: remove the file
  };
  void Run();
  void Sync();
  void Do(const QString& name, const std::optional<QByteArray>& bytes);
  quint64 Queue(const QString& name, std::optional<QByteArray> bytes);
  QString dir_;
  int dirFd_ = -1;
  bool writeBehind_ = false;
  std::atomic<bool> written_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<QString, File> files_;
  std::deque<QString> order_;  // files waiting, first come first written
  std::deque<QString> urgent_;  // those of them a key waits for, written before the others
  std::function<void(const QString&)> settled_;
  bool stop_ = false;
  std::thread thread_;  // the writer, with write-behind
  std::mutex syncMutex_;
  std::condition_variable syncWake_;
  bool syncStop_ = false;
  std::thread syncer_;
};

class Hub final : public QObject {
 public:
  explicit Hub(QString stateDir = {}, HubLimits limits = {});
  ~Hub() override;

  const HubLimits& Limits() const { return limits_; }
  const QString& StateDir() const { return stateDir_; }
  // A script's hub keeps its clock still: its reconnection windows show their full length.
  qint64 Now() const { return limits_.scripted ? 0 : clock_.elapsed(); }

  // Reads every room kept in the state folder; returns how many.
  int Restore();

  void Opened(Peer* peer);
  void Text(Peer* peer, QByteArrayView frame);
  void Binary(Peer* peer);
  void Closed(Peer* peer);
  // Closes connections whose hello is overdue and runs the rooms' reconnection windows.
  void Sweep();

  std::size_t RoomCount() const { return rooms_.size(); }
  std::size_t ConnectionCount() const { return conns_.size(); }
  Room* FindRoom(const QString& id) const;

 private:
  struct Conn {
    qint64 opened = 0;
    double allowance = 0;
    qint64 refilled = 0;
    Room* room = nullptr;
    int seat = -1;
  };
  void Fail(Peer* peer, int code, const QString& reason);
  void Create(Peer* peer, Conn& conn, const ClientMessage& m);
  void Join(Peer* peer, Conn& conn, const ClientMessage& m);
  void DropRoomIfDone(Room* room);
  QString RoomFile(const QString& id) const;  // its name in the state folder
  void FileSettled(const QString& name);

  QString stateDir_;
  HubLimits limits_;
  QElapsedTimer clock_;
  QTimer sweep_;
  std::map<Peer*, Conn> conns_;
  std::map<QString, std::unique_ptr<Room>> rooms_;
  QByteArray dummyHash_;  // compared against when no such room exists
  std::unique_ptr<StateSync> stateSync_;

  friend class Room;
};

}  // namespace shm::net
