#include "hub.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include "engine/keys.h"
#include "files/code_page.h"
#include "files/file_failure.h"
#include "files/race_file.h"
#include "files/race_history.h"
#include "files/terminal.h"

namespace shm::net {

Q_LOGGING_CATEGORY(lcNet, "shmyakalki.net")

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }
using Who = ClientMessage::SlotConfig::Who;

const char* WhoName(Who who) {
  switch (who) {
    case Who::Me: return "me";
    case Who::Network: return "network";
    case Who::Computer: return "computer";
  }
  return "me";
}

constexpr char kRoomExtension[] = ".room";
// Beside a room's file: the file being written, and the file it replaced while it is renamed.
constexpr char kBesideSuffix[] = ".new";
constexpr char kKeptSuffix[] = ".old";
// The largest room file read back: its history grows by about 16 bytes a turn, so this holds
// races of a million turns.
constexpr qint64 kMostRoomBytes = qint64{16} << 20;

// The room file's last line checks all before it (FNV-1a, 64 bits): a file that a power cut
// left cut short or mixed with what was there before is not taken for a room.
constexpr char kCheckKey[] = "\r\nCheck=";
QByteArray FileCheck(QByteArrayView bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  char hex[17];
  for (int i = 15; i >= 0; --i, h >>= 4) hex[i] = "0123456789abcdef"[h & 0xF];
  return QByteArray(hex, 16);
}

// True unless the bytes end with a check that does not hold (files written before there was
// one have none).
bool CheckHolds(QByteArrayView bytes) {
  const qsizetype at = bytes.lastIndexOf(QByteArrayView(kCheckKey));
  if (at < 0) return true;
  const QByteArrayView head = bytes.first(at + 2);
  return bytes.sliced(at + qsizetype(sizeof(kCheckKey)) - 1) == FileCheck(head) + "\r\n";
}

// The race a room's file gives, as far as its turns are checked against it: the board, the
// players and whose turn it is, as StartLoadedRace sets them.
RaceState LoadedState(const RaceFileValues& values) {
  RaceState s;
  s.MW = values.mw;
  s.MH = values.mh;
  s.GamerCount = values.gamerCount;
  for (int i = 1; i <= values.gamerCount; ++i) {
    const StoredGamer& from = values.gamers.at(static_cast<std::size_t>(i));
    Gamer& g = s.Gamers.at(static_cast<std::size_t>(i));
    g.Alive = from.alive;
    g.CX = from.cx;
    g.CY = from.cy;
    g.CVX = from.cvx;
    g.CVY = from.cvy;
  }
  s.Curg = (values.curg >= 1 && values.curg <= values.gamerCount) ? values.curg : std::int16_t{1};
  return s;
}

}  // namespace

// ---- Room ----------------------------------------------------------------------------------

Room::Room(Hub& hub, QString id, QByteArray secretHash)
    : hub_(hub), id_(std::move(id)), secretHash_(std::move(secretHash)), race_(state_, *this),
      computer_(hub.Limits().scripted ? hub.Limits().seed : QRandomGenerator::system()->generate64()),
      random_(hub.Limits().scripted ? hub.Limits().seed : QRandomGenerator::system()->generate64()) {
  race_.SetAdvisor(&computer_);
  // A network race is everyone's: no machine takes a move back on its own.
  race_.SetUndoAllowed(false);
  pause_.setSingleShot(true);
  pause_.setInterval(kPauseMs);
  blink_.setInterval(kBlinkMs);
  think_.setInterval(kThinkMs);
  connect(&pause_, &QTimer::timeout, this, [this] { race_.PauseTick(); AfterEvent(); });
  connect(&blink_, &QTimer::timeout, this, [this] { race_.BlinkTick(); });
  connect(&think_, &QTimer::timeout, this, [this] {
    race_.ThinkTick();  // the computer may move
    AfterEvent();
    moveVersion_ = fileVersion_;
  });
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, &Room::LimitRanOut);
}

void Room::Configure(const ClientMessage& create) {
  config_ = create;
  slots_.clear();
  for (const auto& c : create.slotConfigs) slots_.push_back({c.who, c.level, c.name, -1, false});
}

int Room::AddSeat(const QByteArray& tokenHash, Peer* peer) {
  seats_.push_back({tokenHash, peer, 0, false});
  return static_cast<int>(seats_.size()) - 1;
}

int Room::FreeNetworkSlot() const {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].who == Who::Network && slots_[i].seat < 0) return static_cast<int>(i) + 1;
  return -1;
}

void Room::GiveSlot(int slot, int seat, const QString& name) {
  Slot& s = slots_.at(static_cast<std::size_t>(slot - 1));
  s.seat = seat;
  if (phase_ == Phase::Lobby) {
    s.name = name;
  } else if (phase_ == Phase::Race) {
    // The computer kept the slot until someone came for it.
    Gamer& g = state_.Gamers.at(static_cast<std::size_t>(slot));
    g.Computer = 0;
    race_.PlayersChanged();
    AfterEvent();
  }
  Persist();
}

int Room::FindSeat(const QByteArray& tokenHash) const {
  int found = -1;
  for (std::size_t i = 0; i < seats_.size(); ++i)
    if (ConstantTimeEqual(seats_[i].tokenHash, tokenHash)) found = static_cast<int>(i);
  return found;
}

void Room::Attach(int seat, Peer* peer, const QString& seatToken) {
  Welcome(seat, peer, seatToken, {});
  Seat& s = seats_.at(static_cast<std::size_t>(seat));
  s.peer = peer;
  s.awayUntil = 0;
  if (s.computerTook) SetComputer(seat, false);
  BroadcastSlots();
}

void Room::Detach(int seat, qint64 now) {
  Seat& s = seats_.at(static_cast<std::size_t>(seat));
  s.peer = nullptr;
  s.awayUntil = now + hub_.Limits().awayMs;
  BroadcastSlots();
}

void Room::SetComputer(int seat, bool computer) {
  Seat& s = seats_.at(static_cast<std::size_t>(seat));
  s.computerTook = computer;
  if (phase_ != Phase::Race) return;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].seat == seat)
      state_.Gamers.at(i + 1).Computer = static_cast<std::int16_t>(computer ? 2 : 0);
  race_.PlayersChanged();
  AfterEvent();
}

void Room::Sweep(qint64 now) {
  bool changed = false;
  for (std::size_t i = 0; i < seats_.size(); ++i) {
    Seat& s = seats_[i];
    if (s.peer == nullptr && s.awayUntil != 0 && now >= s.awayUntil && !s.computerTook) {
      if (phase_ == Phase::Lobby) {
        // Before the race a seat that went away frees its network slots.
        for (Slot& slot : slots_)
          if (slot.seat == static_cast<int>(i) && slot.who == Who::Network) {
            slot.seat = -1;
            slot.given = false;
          }
        s.computerTook = true;
      } else {
        SetComputer(static_cast<int>(i), true);
      }
      changed = true;
    }
  }
  if (changed) BroadcastSlots();
}

bool Room::Empty() const {
  for (const Seat& s : seats_)
    if (s.peer != nullptr) return false;
  return true;
}

bool Room::Start(int seat) {
  if (seat != owner_) return false;
  if (phase_ != Phase::Lobby) return true;  // a second start does nothing
  NewRaceSettings n;
  n.gamerCount = static_cast<int>(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    n.names.at(i) = s.name.toStdString();
    // A network slot nobody took is the computer's, at level 2, until someone joins for it.
    n.computer.at(i) = s.who == Who::Computer ? s.level
                       : (s.who == Who::Network && s.seat < 0) ? 2 : 0;
  }
  n.columns = config_.columns;
  n.rows = config_.rows;
  n.xOn = config_.xOn;
  n.selTargOn = config_.selTargOn;
  n.soundOn = config_.soundOn;
  n.magnitOn = config_.magnitOn;
  n.advOn = config_.advOn;
  state_.AdvOn = config_.advOn;
  n.manual = config_.manual;
  n.maxMap = config_.maxMap;
  const BeginRaceResult r = race_.NewRace(n);
  if (r.started) {
    phase_ = Phase::Race;
    for (std::size_t i = 0; i < seats_.size(); ++i)
      if (seats_[i].computerTook) SetComputer(static_cast<int>(i), true);
    BroadcastSlots();
  }
  AfterEvent();
  return true;
}

void Room::Key(int seat, int slot, int code) {
  if (phase_ != Phase::Race || !RemoteSteeringKey(code)) return;
  if (slot < 1 || slot > static_cast<int>(slots_.size()) || slot > state_.GamerCount) return;
  if (slots_[static_cast<std::size_t>(slot - 1)].seat != seat) return;
  // Only on the slot's own turn, and never for a slot the computer plays.
  if (race_.Mover() != slot || race_.ComputersTurn()) return;
  // The room's file after the last move is in place before the next move is taken: a key that
  // comes earlier waits for it, without holding up the other rooms. The first such key counts.
  if (hub_.stateSync_ && !hub_.stateSync_->SettledOrWatch(hub_.RoomFile(id_), moveVersion_)) {
    if (!heldKey_) heldKey_ = HeldKey{seat, slot, code};
    return;
  }
  race_.KeyPress(code);
  AfterEvent();
  moveVersion_ = fileVersion_;
}

void Room::TakeHeldKey() {
  if (!heldKey_) return;
  const HeldKey k = *heldKey_;
  heldKey_.reset();
  Key(k.seat, k.slot, k.code);  // everything is checked again: the race may have gone on
}

void Room::Place(int seat, int slot, std::int64_t x, std::int64_t y, bool confirm) {
  if (phase_ != Phase::Race || state_.Placed || state_.Locked) return;
  if (slot < 1 || slot > static_cast<int>(slots_.size()) || slot > state_.GamerCount) return;
  if (slots_[static_cast<std::size_t>(slot - 1)].seat != seat) return;
  if (race_.Mover() != slot || race_.ComputersTurn() || !race_.Window().cursorVisible) return;
  race_.PlaceAt(x, y, confirm);
  AfterEvent();
  moveVersion_ = fileVersion_;
}

Room::SeatChange Room::Give(int seat, int slot, int to) {
  if (seat != owner_) return SeatChange::NotCreator;
  if (phase_ != Phase::Lobby) return SeatChange::Started;
  const auto count = static_cast<int>(slots_.size());
  if (slot < 1 || slot > count || to < 1 || to > count || slot == to) return SeatChange::Nothing;
  Slot& s = slots_[static_cast<std::size_t>(slot - 1)];
  const Slot& t = slots_[static_cast<std::size_t>(to - 1)];
  if (s.who != Who::Network || s.seat >= 0 || t.seat < 0) return SeatChange::Nothing;
  if (seats_.at(static_cast<std::size_t>(t.seat)).peer == nullptr) return SeatChange::Nothing;
  s.seat = t.seat;
  s.given = true;
  s.name = t.name;
  SendYours(t.seat);
  BroadcastSlots();
  Persist();
  return SeatChange::Done;
}

Room::SeatChange Room::TakeBack(int seat, int slot) {
  if (seat != owner_) return SeatChange::NotCreator;
  if (phase_ != Phase::Lobby) return SeatChange::Started;
  if (slot < 1 || slot > static_cast<int>(slots_.size())) return SeatChange::Nothing;
  const auto i = static_cast<std::size_t>(slot - 1);
  Slot& s = slots_[i];
  if (!s.given || s.seat < 0) return SeatChange::Nothing;
  const int from = s.seat;
  s.seat = -1;
  s.given = false;
  s.name = i < config_.slotConfigs.size() ? config_.slotConfigs[i].name : QString();
  SendYours(from);
  BroadcastSlots();
  Persist();
  return SeatChange::Done;
}

void Room::SendYours(int seat) {
  const Seat& s = seats_.at(static_cast<std::size_t>(seat));
  if (s.peer == nullptr) return;
  QJsonArray yours;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].seat == seat) yours.append(static_cast<int>(i) + 1);
  s.peer->Send(Encode("yours", {{L("slots"), yours}}));
}

void Room::SendSlots(Peer* peer) const { peer->Send(Encode("slots", SlotsJson())); }

Room::TurnId Room::CurrentTurnId() const {
  return {race_.Mover(), race_.Turns().Done(), state_.Placed, state_.Curg};
}

void Room::UpdateLimit() {
  const bool racing = phase_ == Phase::Race && race_.Window().open;
  // The computer's one move for a slot whose time ran out: once made, the slot is its
  // player's again (unless the player has gone meanwhile and the computer keeps it anyway).
  if (limitSlot_ != 0 && (!racing || CurrentTurnId() != limitTurn_)) {
    const auto i = static_cast<std::size_t>(limitSlot_);
    const Slot& slot = slots_.at(i - 1);
    const bool away = slot.seat >= 0 && seats_.at(static_cast<std::size_t>(slot.seat)).computerTook;
    if (racing && slot.seat >= 0 && !away) {
      state_.Gamers.at(i).Computer = 0;
      race_.PlayersChanged();
    }
    limitSlot_ = 0;
  }
  const bool limited = config_.turnLimit > 0 && racing && !state_.Locked &&
                       !race_.ComputersTurn() && limitSlot_ == 0;
  if (!limited) {
    limitRunning_ = false;
    limit_.stop();
    return;
  }
  const TurnId id = CurrentTurnId();
  if (limitRunning_ && id == limitTurn_) return;
  limitRunning_ = true;
  limitTurn_ = id;
  const int ms = config_.turnLimit * 1000;
  limitDeadline_ = hub_.Now() + ms;
  if (!hub_.Limits().scripted) limit_.start(ms);
}

void Room::LimitRanOut() {
  if (!limitRunning_ || phase_ != Phase::Race || !race_.Window().open) return;
  limitRunning_ = false;
  limit_.stop();
  const int mover = race_.Mover();
  if (mover < 1 || mover > static_cast<int>(slots_.size()) || race_.ComputersTurn()) return;
  limitSlot_ = mover;
  limitTurn_ = CurrentTurnId();
  state_.Gamers.at(static_cast<std::size_t>(mover)).Computer = 2;
  race_.PlayersChanged();
  AfterEvent();
}

void Room::AfterEvent() {
  if (phase_ == Phase::Race && !race_.Window().open) {
    phase_ = Phase::Over;
    BroadcastSlots();
  }
  UpdateLimit();
  const QByteArray turn = TurnMessage();
  if (turn != lastTurn_) {
    lastTurn_ = turn;
    for (const Seat& s : seats_)
      if (s.peer != nullptr) s.peer->Send(turn);
  }
  Persist();
}

// Whose key the race waits for, and whether it takes keys now (not during the pause between
// turns): a client presses its slots' keys when they are awaited.
QByteArray Room::TurnMessage() const {
  const bool racing = phase_ == Phase::Race && race_.Window().open;
  QJsonObject turn{{L("slot"), racing ? race_.Mover() : 0},
                   {L("placing"), racing && !state_.Placed},
                   {L("waiting"), racing && !state_.Locked && !race_.ComputersTurn()}};
  // A room with a turn time limit tells how long the awaited turn has left.
  if (config_.turnLimit > 0) {
    turn.insert(L("limitMs"), config_.turnLimit * 1000);
    if (limitRunning_)
      turn.insert(L("leftMs"), static_cast<double>(std::max<qint64>(0, limitDeadline_ - hub_.Now())));
  }
  return Encode("turn", turn);
}

QJsonObject Room::SlotsJson() const {
  QJsonArray list;
  const qint64 now = hub_.Now();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    QJsonObject o{{L("slot"), static_cast<int>(i) + 1},
                  {L("who"), QLatin1String(WhoName(s.who))},
                  {L("name"), phase_ == Phase::Lobby
                                  ? s.name
                                  : QString::fromStdString(state_.Gamers.at(i + 1).Name)},
                  {L("taken"), s.seat >= 0}};
    if (s.who == Who::Computer) o.insert(L("level"), s.level);
    if (s.given) o.insert(L("given"), true);
    if (s.seat >= 0) {
      const Seat& seat = seats_.at(static_cast<std::size_t>(s.seat));
      o.insert(L("connected"), seat.peer != nullptr);
      o.insert(L("computer"), seat.computerTook);
      if (seat.peer == nullptr && !seat.computerTook && seat.awayUntil > now)
        o.insert(L("awayMs"), static_cast<double>(seat.awayUntil - now));
    }
    list.append(o);
  }
  static const char* const kPhases[] = {"lobby", "race", "over"};
  return {{L("phase"), QLatin1String(kPhases[static_cast<int>(phase_)])}, {L("slots"), list}};
}

void Room::BroadcastSlots() {
  const QByteArray m = Encode("slots", SlotsJson());
  for (const Seat& s : seats_)
    if (s.peer != nullptr) s.peer->Send(m);
}

void Room::Welcome(int seat, Peer* peer, const QString& seatToken, const QString& secret) {
  QJsonArray yours;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].seat == seat) yours.append(static_cast<int>(i) + 1);
  QJsonObject w{{L("room"), id_},
                {L("seat"), seatToken},
                {L("yours"), yours},
                {L("creator"), seat == owner_},
                {L("log"), static_cast<double>(log_.size())}};
  if (!secret.isEmpty()) w.insert(L("secret"), secret);
  peer->Send(Encode("welcome", w));
  peer->Send(Encode("slots", SlotsJson()));
  for (const QByteArray& op : log_) peer->Send(op);
  peer->Send(TurnMessage());
}

void Room::Emit(const QByteArray& op) {
  if (static_cast<qsizetype>(log_.size()) < hub_.Limits().maxLog) log_.push_back(op);
  for (const Seat& s : seats_)
    if (s.peer != nullptr) s.peer->Send(op);
}

// ---- the room's file -------------------------------------------------------------------------

// Written after every move: appended in place, without a temporary for each value. The race
// part is the race file with its history (the turns after the designed lines), so that a
// restarted server draws the trails again, and the game opens it with them.
QByteArray Room::ToFile() const {
  QByteArray out = ToCodePage(RaceToText(state_));
  out += HistoryText(state_, race_.Turns()).toLatin1();
  out.reserve(out.size() + 1024);
  const auto number = [&out](std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end - digits);
  };
  const auto hex = [&out](QByteArrayView bytes) {
    static const char kDigits[] = "0123456789abcdef";
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      out += kDigits[b >> 4];
      out += kDigits[b & 0xF];
    }
  };
  const auto key = [&out](const char* name) {
    out += name;
    out += '=';
  };
  const auto end = [&out] { out += "\r\n"; };
  out += "\r\n[Room]\r\n";
  static const char* const kPhases[] = {"lobby", "race", "over"};
  key("Phase");
  out += kPhases[static_cast<int>(phase_)];
  end();
  key("SecretHash");
  hex(secretHash_);
  end();
  key("Board");
  number(config_.columns);
  out += ',';
  number(config_.rows);
  end();
  key("Options");
  for (const bool flag : {config_.xOn, config_.selTargOn, config_.soundOn, config_.magnitOn,
                          config_.advOn, config_.manual, config_.maxMap})
    out += flag ? '1' : '0';
  end();
  key("Slots");
  number(static_cast<std::int64_t>(slots_.size()));
  end();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    out += "Slot";
    number(static_cast<std::int64_t>(i) + 1);
    out += '=';
    out += WhoName(s.who);
    out += ',';
    number(s.level);
    out += ',';
    number(s.seat);
    out += ',';
    hex(s.name.toUtf8());
    if (s.given) out += ",given";
    end();
  }
  key("Seats");
  number(static_cast<std::int64_t>(seats_.size()));
  end();
  for (std::size_t i = 0; i < seats_.size(); ++i) {
    out += "Seat";
    number(static_cast<std::int64_t>(i) + 1);
    out += '=';
    hex(seats_[i].tokenHash);
    out += ',';
    out += seats_[i].computerTook ? '1' : '0';
    end();
  }
  key("Creator");
  number(owner_);
  end();
  if (config_.turnLimit > 0) {
    key("TurnLimit");
    number(config_.turnLimit);
    end();
  }
  const QByteArray check = FileCheck(out);
  out += kCheckKey + 2;
  out += check;
  end();
  return out;
}

bool Room::FromFile(QByteArrayView bytes, qint64 now) {
  if (!CheckHolds(bytes)) return false;
  std::vector<KeyRequest> keys{{L("Phase")}, {L("SecretHash")}, {L("Board")}, {L("Options")},
                               {L("Slots")}, {L("Seats")},      {L("Creator")}, {L("TurnLimit")}};
  for (int i = 1; i <= kMaxGamers; ++i) keys.push_back({L("Slot%1").arg(i)});
  for (int i = 1; i <= kMaxGamers + 1; ++i) keys.push_back({L("Seat%1").arg(i)});
  const std::vector<QString> v = ReadValuesFrom(bytes, L("Room"), KeySet(keys));
  const QString phase = v[0];
  if (phase != L("lobby") && phase != L("race") && phase != L("over")) return false;
  const QByteArray hash = QByteArray::fromHex(v[1].toLatin1());
  if (hash.size() != 32) return false;
  secretHash_ = hash;
  const QStringList board = v[2].split(u',');
  bool ok1 = false, ok2 = false;
  if (board.size() != 2) return false;
  config_.columns = static_cast<std::int16_t>(board[0].toShort(&ok1));
  config_.rows = static_cast<std::int16_t>(board[1].toShort(&ok2));
  if (!ok1 || !ok2 || v[3].size() != 7) return false;
  bool* flags[] = {&config_.xOn, &config_.selTargOn, &config_.soundOn, &config_.magnitOn,
                   &config_.advOn, &config_.manual, &config_.maxMap};
  for (int i = 0; i < 7; ++i) *flags[i] = v[3][i] == u'1';
  const int slotCount = v[4].toInt(&ok1);
  const int seatCount = v[5].toInt(&ok2);
  if (!ok1 || !ok2 || slotCount < 2 || slotCount > kMaxGamers || seatCount < 0 ||
      seatCount > kMaxGamers + 1)
    return false;
  seats_.clear();
  for (int i = 0; i < seatCount; ++i) {
    const QStringList f = v[8 + kMaxGamers + static_cast<std::size_t>(i)].split(u',');
    if (f.size() != 2) return false;
    const QByteArray token = QByteArray::fromHex(f[0].toLatin1());
    if (token.size() != 32) return false;
    // After a restart every seat is away: each gets its reconnection window again.
    seats_.push_back({token, nullptr, now + hub_.Limits().awayMs, f[1] == u'1'});
  }
  slots_.clear();
  for (int i = 0; i < slotCount; ++i) {
    const QStringList f = v[8 + static_cast<std::size_t>(i)].split(u',');
    if (f.size() != 4 && !(f.size() == 5 && f[4] == L("given"))) return false;
    Slot s;
    if (f[0] == L("me")) s.who = Who::Me;
    else if (f[0] == L("network")) s.who = Who::Network;
    else if (f[0] == L("computer")) s.who = Who::Computer;
    else return false;
    s.level = f[1].toInt(&ok1);
    s.seat = f[2].toInt(&ok2);
    if (!ok1 || !ok2 || s.level < 0 || s.level > kMaxComputerLevel || s.seat < -1 ||
        s.seat >= seatCount)
      return false;
    s.name = QString::fromUtf8(QByteArray::fromHex(f[3].toLatin1())).left(kMaxNameLength);
    s.given = f.size() == 5 && s.who == Who::Network && s.seat >= 0;
    slots_.push_back(s);
  }
  owner_ = v[6].toInt(&ok1);
  if (!ok1 || owner_ < 0 || (seatCount > 0 && owner_ >= seatCount)) return false;
  config_.turnLimit = 0;
  if (!v[7].isEmpty()) {
    const int limit = v[7].toInt(&ok1);
    if (!ok1 || limit < kMinTurnLimit || limit > kMaxTurnLimit) return false;
    config_.turnLimit = limit;
  }
  // The slots' first names, which a slot taken back gets again.
  config_.slotConfigs.clear();
  for (const Slot& s : slots_) config_.slotConfigs.push_back({s.who, s.level, s.name});

  if (phase == L("race")) {
    try {
      RaceFileValues values = ReadRaceText(bytes);
      // Turns that do not lead to the race kept beside them are left aside, said once with the
      // room's name; the race goes on without its trails (a file of an older server has none).
      if (values.history.present) {
        std::vector<Turn> turns;
        std::string why;
        if (!TurnsOfHistory(values.history, LoadedState(values), turns, why)) {
          qCWarning(lcNet, "room %s: its history is left aside: %s", qPrintable(id_),
                    why.c_str());
          values.history = StoredHistory{};
        }
      }
      state_.SoundOn = config_.soundOn;
      state_.MagnitOn = config_.magnitOn;
      state_.AdvOn = config_.advOn;
      LoadOptions options;
      options.xOn = config_.xOn;
      options.selTargOn = config_.selTargOn;
      StartLoadedRace(race_, *this, values, options);
      // A slot whose player is seated is the player's again, even if the computer was making
      // one move for it (its time had run out) when the room was kept.
      for (std::size_t i = 0; i < slots_.size() && i + 1 < state_.Gamers.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.who != Who::Computer && s.seat >= 0 &&
            !seats_.at(static_cast<std::size_t>(s.seat)).computerTook)
          state_.Gamers.at(i + 1).Computer = 0;
      }
      race_.PlayersChanged();
    } catch (const FileFailure&) {
      return false;
    }
    phase_ = race_.Window().open ? Phase::Race : Phase::Over;
  } else {
    phase_ = phase == L("lobby") ? Phase::Lobby : Phase::Over;
  }
  savedFile_ = bytes.toByteArray();
  return true;
}

void Room::Persist() {
  if (hub_.StateDir().isEmpty()) return;
  const QByteArray bytes = ToFile();
  if (bytes == savedFile_) return;
  fileVersion_ = hub_.stateSync_->Write(hub_.RoomFile(id_), bytes);
  savedFile_ = bytes;
}

// ---- the window as operations ----------------------------------------------------------------

Answer Room::Message(const std::string& text, Icon icon, Buttons buttons,
                     const std::string& title) {
  Emit(OpEncoder::Message(text, icon, title));
  // No question holds a network race up. The only one a room can meet is whether to watch
  // the computers race on once the people are out: it does.
  return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}
void Room::OpenWindow() {
  log_.clear();
  lastBlinkEnd_ = -1;
  Emit(OpEncoder::Open());
}
void Room::ShowWindow() { Emit(OpEncoder::Show()); }
void Room::CloseWindow() {
  timerOn_[0] = timerOn_[1] = timerOn_[2] = false;
  pause_.stop();
  blink_.stop();
  think_.stop();
  Emit(OpEncoder::Close());
}
void Room::ClearPicture() { Emit(OpEncoder::Clear()); }
void Room::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink) {
  Emit(OpEncoder::Line(x1, y1, x2, y2, ink));
}
void Room::SetFillStyle(FillStyle style) { Emit(OpEncoder::FillStyle(style)); }
void Room::SetFillColor(Ink ink) { Emit(OpEncoder::FillColor(ink)); }
void Room::Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind kind) {
  const auto size = static_cast<qsizetype>(log_.size());
  if (kind == CircleKind::Blink && lastBlinkEnd_ >= 2 && size == lastBlinkEnd_ + 1) {
    // The blink paints the same circle over and over: a client that joins later needs the
    // last one only, so the log keeps one fill colour and circle of a blink in a row.
    log_.erase(log_.begin() + (lastBlinkEnd_ - 2), log_.begin() + lastBlinkEnd_);
  }
  Emit(OpEncoder::Circle(x, y, radius, outline, kind));
  lastBlinkEnd_ = kind == CircleKind::Blink ? static_cast<qsizetype>(log_.size()) : -1;
}
void Room::SetTurnLabel(const std::string& text) { Emit(OpEncoder::Text("turnlabel", text)); }
void Room::ShowTurnLabel(bool visible) { Emit(OpEncoder::TurnLabelVisible(visible)); }
void Room::SetCommentary(const std::string& text) { Emit(OpEncoder::Text("commentary", text)); }
void Room::SetSurvivors(const std::string& text) { Emit(OpEncoder::Text("survivors", text)); }
void Room::SetCaption(const std::string& text) { Emit(OpEncoder::Text("caption", text)); }
void Room::SetPauseTimer(bool running) {
  timerOn_[0] = running;
  if (!hub_.Limits().scripted) running ? pause_.start() : pause_.stop();
}
void Room::SetBlinkTimer(bool running) {
  timerOn_[1] = running;
  if (!hub_.Limits().scripted) running ? blink_.start() : blink_.stop();
}
void Room::SetThinkTimer(bool running) {
  timerOn_[2] = running;
  if (!hub_.Limits().scripted) running ? think_.start() : think_.stop();
}
void Room::Tick(int timer) {
  if (timer == 3) return LimitRanOut();
  if (timer < 0 || timer > 2 || !timerOn_[timer]) return;
  if (timer == 0) {
    timerOn_[0] = false;  // the pause runs once
    race_.PauseTick();
  } else if (timer == 1) {
    race_.BlinkTick();
  } else {
    race_.ThinkTick();
  }
  AfterEvent();
}
void Room::ComputerKey(int player, int code) { Emit(OpEncoder::ComputerKey(player, code)); }
void Room::ShowTarg(std::int64_t left, std::int64_t top) { Emit(OpEncoder::Targ(left, top)); }
void Room::HideTarg() { Emit(OpEncoder::HideTarg()); }
void Room::ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) {
  Emit(OpEncoder::Mark(x, y, kind));
}
void Room::ShowCursor(bool visible) { Emit(OpEncoder::Cursor(visible)); }
void Room::MoveCursor(std::int32_t left, std::int32_t top) {
  Emit(OpEncoder::MoveCursor(left, top));
}
void Room::ShowField(const FieldRect& field) { Emit(OpEncoder::Field(field)); }
// The race copies its board as its window closes: each client copies its own picture.
bool Room::PictureToClipboard(std::string&) {
  Emit(OpEncoder::Copy());
  return true;
}
void Room::PlaySound(const std::string& file) { Emit(OpEncoder::Sound(file)); }
double Room::Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

// ---- StateSync -------------------------------------------------------------------------------

StateSync::StateSync(const QString& dir, bool writeBehind,
                     std::function<void(const QString&)> settled)
    : dir_(dir), writeBehind_(writeBehind), settled_(std::move(settled)) {
  dirFd_ = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0)
    qCWarning(lcNet, "the state folder cannot be opened to store the rooms: %s",
              std::strerror(errno));
  if (writeBehind_) thread_ = std::thread([this] { Run(); });
  if (dirFd_ >= 0) syncer_ = std::thread([this] { Sync(); });
}

StateSync::~StateSync() {
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  if (syncer_.joinable()) {
    {
      const std::lock_guard lock(syncMutex_);
      syncStop_ = true;
    }
    syncWake_.notify_one();
    syncer_.join();
  }
  if (dirFd_ >= 0) {
    if (written_.exchange(false)) ::syncfs(dirFd_);
    ::close(dirFd_);
  }
}

// A room's file is written under a name of its own beside it, then renamed over it: the
// rename replaces it whole for every reader, whatever happens to this process. The file it
// replaces is not let go: it keeps a second name while the rename is done, then becomes the
// file beside, which the next write fills again. A file let go and a new one made cost the disk
// work at every write (blocks freed, where a file system mounted with `discard` even waits for
// the disk, and new ones allocated and written out at the rename); a file filled again costs
// none until its pages are written back. Only this object writes the folder's room files, one
// at a time, so the names beside are the room's alone.
void StateSync::Do(const QString& name, const std::optional<QByteArray>& bytes) {
  if (dirFd_ < 0) {
    const QString path = dir_ + u'/' + name;
    if (!bytes) {
      QFile::remove(path);
      return;
    }
    const QString failure = ReplaceFileUnstored(FilePath(path), *bytes);
    if (!failure.isEmpty())
      qCWarning(lcNet, "%s: the room's file was not written: %s", qPrintable(name),
                qPrintable(failure));
    return;
  }
  const QByteArray target = QFile::encodeName(name);
  const QByteArray beside = target + kBesideSuffix;
  const QByteArray kept = target + kKeptSuffix;
  if (!bytes) {
    ::unlinkat(dirFd_, target.constData(), 0);
    ::unlinkat(dirFd_, beside.constData(), 0);
    return;
  }
  const char* failed = nullptr;
  int error = 0;
  const int fd = ::openat(dirFd_, beside.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          0600);
  if (fd < 0) {
    failed = "create";
    error = errno;
  } else {
    const char* p = bytes->constData();
    auto left = static_cast<std::size_t>(bytes->size());
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed = "write";
        error = n < 0 ? errno : ENOSPC;
        break;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    // What the file held before, past the new end, goes.
    if (failed == nullptr && ::ftruncate(fd, static_cast<off_t>(bytes->size())) != 0) {
      failed = "write";
      error = errno;
    }
    if (::close(fd) != 0 && failed == nullptr) {
      failed = "write";
      error = errno;
    }
    // The first file of a room replaces none.
    bool keeping = false;
    if (failed == nullptr) {
      keeping = ::linkat(dirFd_, target.constData(), dirFd_, kept.constData(), 0) == 0;
      if (!keeping && errno == EEXIST) {  // left by a process killed in the middle
        ::unlinkat(dirFd_, kept.constData(), 0);
        keeping = ::linkat(dirFd_, target.constData(), dirFd_, kept.constData(), 0) == 0;
      }
    }
    if (failed == nullptr && ::renameat(dirFd_, beside.constData(), dirFd_, target.constData()) != 0) {
      failed = "rename";
      error = errno;
    }
    if (failed != nullptr) ::unlinkat(dirFd_, beside.constData(), 0);
    if (keeping && (failed != nullptr ||
                    ::renameat(dirFd_, kept.constData(), dirFd_, beside.constData()) != 0))
      ::unlinkat(dirFd_, kept.constData(), 0);
  }
  if (failed != nullptr) {
    qCWarning(lcNet, "%s: the room's file was not written (%s: %s)", qPrintable(name), failed,
              std::strerror(error));
    return;
  }
  written_.store(true);
}

quint64 StateSync::Queue(const QString& name, std::optional<QByteArray> bytes) {
  quint64 version = 0;
  {
    const std::lock_guard lock(mutex_);
    File& f = files_[name];
    version = ++f.queued;
    f.bytes = std::move(bytes);
    if (!f.waiting) {
      f.waiting = true;
      order_.push_back(name);
    }
  }
  wake_.notify_one();
  return version;
}

quint64 StateSync::Write(const QString& name, QByteArray bytes) {
  if (writeBehind_) return Queue(name, std::move(bytes));
  Do(name, bytes);
  return 0;
}

void StateSync::Remove(const QString& name) {
  if (writeBehind_) {
    Queue(name, std::nullopt);
    return;
  }
  Do(name, std::nullopt);
}

bool StateSync::SettledOrWatch(const QString& name, quint64 version) {
  if (!writeBehind_ || version == 0) return true;
  const std::lock_guard lock(mutex_);
  File& f = files_[name];
  if (f.written >= version) return true;
  f.watched = std::max(f.watched, version);
  // A key waits for this file: it goes before the files nobody waits for, which at a thousand
  // rooms can be hundreds long (its place in `order_` is then passed over).
  if (f.waiting && !f.urgent) {
    f.urgent = true;
    urgent_.push_back(name);
  }
  return false;
}

// Writes the waiting files one at a time in the order they came (a file written again while
// it waits keeps its place and is written once, as it is then; one a key waits for goes
// first).
void StateSync::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !order_.empty(); });
    if (order_.empty()) break;  // told to stop, with nothing left to write
    std::deque<QString>& from = urgent_.empty() ? order_ : urgent_;
    const QString name = from.front();
    from.pop_front();
    const auto found = files_.find(name);
    if (found == files_.end() || !found->second.waiting) continue;  // written from the other queue
    File& f = found->second;
    f.waiting = false;
    f.urgent = false;
    const quint64 version = f.queued;
    const std::optional<QByteArray> bytes = std::move(f.bytes);
    f.bytes.reset();
    lock.unlock();
    Do(name, bytes);
    lock.lock();
    File& done = files_[name];
    done.written = version;
    const bool tell = done.watched != 0 && done.watched <= version;
    if (tell) done.watched = 0;
    // A removed file that nothing waits for is forgotten.
    if (!bytes && !done.waiting && done.watched == 0) files_.erase(name);
    if (tell && settled_) {
      lock.unlock();
      settled_(name);
      lock.lock();
    }
  }
}

// Syncs the file system once a second at most when anything was written, in a thread of its
// own: the pages of a second's files go to the disk while the next files are written.
void StateSync::Sync() {
  std::unique_lock lock(syncMutex_);
  while (!syncStop_) {
    syncWake_.wait_for(lock, std::chrono::seconds(1), [this] { return syncStop_; });
    if (syncStop_ || !written_.exchange(false)) continue;
    lock.unlock();
    if (::syncfs(dirFd_) != 0)
      qCWarning(lcNet, "the room files were not stored: %s", std::strerror(errno));
    lock.lock();
  }
}

// ---- Hub -------------------------------------------------------------------------------------

Hub::Hub(QString stateDir, HubLimits limits)
    : stateDir_(std::move(stateDir)), limits_(limits),
      dummyHash_(SecretHash(RandomHex(kSecretBytes))) {
  clock_.start();
  if (!stateDir_.isEmpty())
    stateSync_ = std::make_unique<StateSync>(stateDir_, limits_.writeBehind, [this](const QString& name) {
      // From the writer thread: the rooms are this thread's.
      QMetaObject::invokeMethod(this, [this, name] { FileSettled(name); }, Qt::QueuedConnection);
    });
  sweep_.setInterval(250);
  connect(&sweep_, &QTimer::timeout, this, &Hub::Sweep);
  if (!limits_.scripted) sweep_.start();
}

Hub::~Hub() = default;

int Hub::Restore() {
  if (stateDir_.isEmpty()) return 0;
  QDir dir(stateDir_);
  const QString extension = QLatin1String(kRoomExtension);
  int count = 0;
  const QStringList files = dir.entryList({L("*") + extension}, QDir::Files | QDir::NoSymLinks);
  for (const QString& name : files) {
    const QString id = name.chopped(extension.size());
    if (!IsRoomId(id)) continue;
    // The room's file; where it cannot be read (a power cut left it cut short or mixed), the
    // one it replaced, kept beside it (at most one of the two names is there).
    std::unique_ptr<Room> room;
    for (const QString& candidate : {name, name + QLatin1String(kKeptSuffix),
                                     name + QLatin1String(kBesideSuffix)}) {
      std::optional<QByteArray> bytes;
      try {
        bytes = ReadSmallFile(FilePath(dir.filePath(candidate)), kMostRoomBytes);
      } catch (const FileFailure&) {
        bytes.reset();
      }
      auto read = std::make_unique<Room>(*this, id, QByteArray());
      if (!bytes || !read->FromFile(*bytes, Now())) continue;
      // That one becomes the room's file again.
      if (candidate != name) {
        qCWarning(lcNet, "room %s: its file could not be read; the one before it was",
                  qPrintable(id));
        if (::rename(QFile::encodeName(dir.filePath(candidate)).constData(),
                     QFile::encodeName(dir.filePath(name)).constData()) != 0)
          qCWarning(lcNet, "room %s: the file before it could not take its place: %s",
                    qPrintable(id), std::strerror(errno));
      }
      room = std::move(read);
      break;
    }
    if (!room) {
      qCWarning(lcNet, "room %s: its file could not be read; left as it is", qPrintable(id));
      continue;
    }
    rooms_.emplace(id, std::move(room));
    ++count;
  }
  // What a killed server left beside the rooms' files: the files themselves are whole (or the
  // room was read from these), and these are not needed.
  for (const char* suffix : {kBesideSuffix, kKeptSuffix})
    for (const QString& name : dir.entryList({L("*") + extension + QLatin1String(suffix)},
                                             QDir::Files | QDir::NoSymLinks))
      dir.remove(name);
  return count;
}

void Hub::FileSettled(const QString& name) {
  if (!name.endsWith(QLatin1String(kRoomExtension))) return;
  if (Room* room = FindRoom(name.chopped(int(sizeof(kRoomExtension)) - 1))) room->TakeHeldKey();
}

QString Hub::RoomFile(const QString& id) const { return id + QLatin1String(kRoomExtension); }

Room* Hub::FindRoom(const QString& id) const {
  const auto it = rooms_.find(id);
  return it == rooms_.end() ? nullptr : it->second.get();
}

void Hub::Opened(Peer* peer) {
  const qint64 now = Now();
  conns_[peer] = Conn{now, static_cast<double>(limits_.messageBurst), now, nullptr, -1};
}

void Hub::Fail(Peer* peer, int code, const QString& reason) {
  Closed(peer);
  peer->Close(code, reason);
}

void Hub::Binary(Peer* peer) {
  if (conns_.count(peer) != 0) Fail(peer, kCloseBinary, L("only text frames"));
}

void Hub::Closed(Peer* peer) {
  const auto it = conns_.find(peer);
  if (it == conns_.end()) return;
  Room* room = it->second.room;
  const int seat = it->second.seat;
  conns_.erase(it);
  if (room != nullptr && seat >= 0 && room->Seats().at(static_cast<std::size_t>(seat)).peer == peer) {
    room->Detach(seat, Now());
    DropRoomIfDone(room);
  }
}

void Hub::DropRoomIfDone(Room* room) {
  if (room->CurrentPhase() != Room::Phase::Over || !room->Empty()) return;
  if (stateSync_) stateSync_->Remove(RoomFile(room->Id()));
  rooms_.erase(room->Id());
}

void Hub::Text(Peer* peer, QByteArrayView frame) {
  const auto it = conns_.find(peer);
  if (it == conns_.end()) return;
  Conn& conn = it->second;
  // The allowance refills steadily; each message takes one.
  const qint64 now = Now();
  conn.allowance = std::min<double>(
      limits_.messageBurst,
      conn.allowance + static_cast<double>(now - conn.refilled) * limits_.messagesPerSecond / 1000.0);
  conn.refilled = now;
  if (conn.allowance < 1.0) return Fail(peer, kCloseRate, L("too many messages"));
  conn.allowance -= 1.0;

  const ClientMessage m = ParseClientMessage(frame);
  if (m.error != 0) return Fail(peer, m.error, m.reason);
  using T = ClientMessage::Type;
  if (m.type == T::Ping) {
    peer->Send(Encode("pong", {{L("id"), static_cast<double>(m.id)}}));
    return;
  }
  if (conn.room == nullptr) {
    if (m.type == T::Create) return Create(peer, conn, m);
    if (m.type == T::Join) return Join(peer, conn, m);
    return Fail(peer, kCloseOrder, L("join or create a room first"));
  }
  switch (m.type) {
    case T::Create:
    case T::Join:
      return Fail(peer, kCloseOrder, L("already in a room"));
    case T::Start:
      if (!conn.room->Start(conn.seat)) Fail(peer, kCloseForbidden, L("only the creator starts"));
      return;
    case T::Key:
      conn.room->Key(conn.seat, m.slot, m.code);
      return;
    case T::Place:
      conn.room->Place(conn.seat, m.slot, m.x, m.y, m.confirm);
      return;
    case T::Give:
    case T::TakeBack: {
      const Room::SeatChange r = m.type == T::Give ? conn.room->Give(conn.seat, m.slot, m.to)
                                                   : conn.room->TakeBack(conn.seat, m.slot);
      if (r == Room::SeatChange::NotCreator)
        return Fail(peer, kCloseForbidden, L("only the creator gives slots"));
      if (r == Room::SeatChange::Started) return Fail(peer, kCloseOrder, L("the race has started"));
      if (r == Room::SeatChange::Nothing) conn.room->SendSlots(peer);
      return;
    }
    case T::Leave:
      return Fail(peer, kCloseNormal, L("left"));
    case T::Ping:
      return;
  }
}

void Hub::Create(Peer* peer, Conn& conn, const ClientMessage& m) {
  if (static_cast<int>(rooms_.size()) >= limits_.maxRooms)
    return Fail(peer, kCloseBusy, L("too many rooms"));
  QString id;
  const QString prefix = limits_.shard.isEmpty() ? QString() : limits_.shard + u'-';
  do id = prefix + RandomHex(kRoomIdBytes);
  while (rooms_.count(id) != 0);
  const QString secret = RandomHex(kSecretBytes);
  const QString token = RandomHex(kSecretBytes);
  auto room = std::make_unique<Room>(*this, id, SecretHash(secret));
  room->Configure(m);
  const int seat = room->AddSeat(SecretHash(token), peer);
  for (std::size_t i = 0; i < m.slotConfigs.size(); ++i)
    if (m.slotConfigs[i].who == ClientMessage::SlotConfig::Who::Me)
      room->GiveSlot(static_cast<int>(i) + 1, seat, m.slotConfigs[i].name);
  Room* r = room.get();
  rooms_.emplace(id, std::move(room));
  conn.room = r;
  conn.seat = seat;
  if (!limits_.scripted) qCInfo(lcNet, "room %s created", qPrintable(id));
  r->Persist();
  r->Welcome(seat, peer, token, secret);
}

void Hub::Join(Peer* peer, Conn& conn, const ClientMessage& m) {
  Room* room = IsRoomId(m.room) ? FindRoom(m.room) : nullptr;
  // The secret is compared the same way whether or not the room exists, and both failures
  // give the same answer.
  const bool match =
      ConstantTimeEqual(SecretHash(m.secret), room != nullptr ? room->SecretHash() : dummyHash_);
  if (room == nullptr || !match) return Fail(peer, kCloseRefused, L("refused"));
  // A seat cut off as the race ended comes back to see the end; nobody new joins then.
  if (room->CurrentPhase() == Room::Phase::Over && m.seat.isEmpty())
    return Fail(peer, kCloseRoomClosed, L("the race is over"));
  QString token;
  int seat = -1;
  if (!m.seat.isEmpty()) {
    seat = room->FindSeat(SecretHash(m.seat));
    if (seat < 0) return Fail(peer, kCloseRefused, L("refused"));
    Peer* old = room->Seats().at(static_cast<std::size_t>(seat)).peer;
    if (old != nullptr && old != peer) Fail(old, kCloseReplaced, L("joined again elsewhere"));
    token = m.seat;
  } else {
    const int slot = room->FreeNetworkSlot();
    if (slot < 0) return Fail(peer, kCloseFull, L("no free slot"));
    token = RandomHex(kSecretBytes);
    seat = room->AddSeat(SecretHash(token), nullptr);
    room->GiveSlot(slot, seat, m.name);
  }
  conn.room = room;
  conn.seat = seat;
  room->Attach(seat, peer, token);
  if (!limits_.scripted) qCInfo(lcNet, "room %s: seat %d joined", qPrintable(room->Id()), seat);
}

void Hub::Sweep() {
  const qint64 now = Now();
  std::vector<Peer*> late;
  for (const auto& [peer, conn] : conns_)
    if (conn.room == nullptr && now - conn.opened > limits_.helloMs) late.push_back(peer);
  for (Peer* peer : late) Fail(peer, kCloseTimeout, L("no join in time"));
  for (auto& [id, room] : rooms_) room->Sweep(now);
}

}  // namespace shm::net
