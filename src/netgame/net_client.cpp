#include "netgame/net_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "engine/keys.h"
#include "net/protocol.h"

namespace shm {

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// The keys a room takes; anything else is not sent at all.
bool RoomKey(int code) { return (code >= '1' && code <= '9') || code == 13 || code == 32; }

}  // namespace

NetRaceClient::NetRaceClient(RaceWindowHost& window, QObject* parent)
    : QObject(parent), window_(window) {
  socket_.setMaxAllowedIncomingMessageSize(static_cast<quint64>(net::kMaxMessageBytes));
  connect(&socket_, &QWebSocket::connected, this, [this] { socket_.sendTextMessage(QString::fromUtf8(hello_)); });
  // A connection that fails or ends: Qt may report it as an error, as a disconnection or as
  // both; it is handled once.
  connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
    if (socket_.error() == QAbstractSocket::ConnectionRefusedError) ++refused_;
    QueueBroken();
  });
  connect(&socket_, &QWebSocket::textMessageReceived, this, &NetRaceClient::OnText);
  socket_.setParent(this);  // reachable as the client's child (the tests drop it)
  clock_.start();
  connect(&socket_, &QWebSocket::disconnected, this, &NetRaceClient::QueueBroken);
  countdown_ = new QTimer(this);
  countdown_->setInterval(250);
  connect(countdown_, &QTimer::timeout, this, &NetRaceClient::ShowTimeLeft);
}

void NetRaceClient::Send(const QByteArray& message) {
  socket_.sendTextMessage(QString::fromUtf8(message));
}

bool NetRaceClient::Place(std::int64_t x, std::int64_t y, bool twice) {
  const bool ours = std::find(yours_.begin(), yours_.end(), turnSlot_) != yours_.end();
  if (!welcomed_ || !waiting_ || !placing_ || !ours || x < 0 || y < 0) {
    ++dropped_;
    return false;
  }
  Send(net::Encode("place", QJsonObject{{L("slot"), turnSlot_},
                                        {L("x"), static_cast<double>(x)},
                                        {L("y"), static_cast<double>(y)},
                                        {L("confirm"), twice}}));
  return true;
}

void NetRaceClient::Give(int slot, int to) {
  if (welcomed_ && creator_) Send(net::Encode("give", QJsonObject{{L("slot"), slot}, {L("to"), to}}));
}

void NetRaceClient::TakeBack(int slot) {
  if (welcomed_ && creator_) Send(net::Encode("takeback", QJsonObject{{L("slot"), slot}}));
}

qint64 NetRaceClient::TimeLeftMs() const {
  if (deadline_ < 0) return -1;
  return std::max<qint64>(0, deadline_ - clock_.elapsed());
}

QString NetRaceClient::TimeLeftText() const {
  const qint64 left = TimeLeftMs();
  if (left < 0) return {};
  // Whole seconds, rounded up: "0" only once the time is out.
  return tr("на ход осталось %1 с").arg((left + 999) / 1000);
}

// The time left of a timed turn goes after the window's caption, on every machine alike.
void NetRaceClient::ShowTimeLeft() {
  frmMain* w = window_.Window();
  if (deadline_ < 0) countdown_->stop();
  if (w == nullptr) return;
  const QString left = TimeLeftText();
  const QString title = left.isEmpty() ? caption_ : tr("%1 — %2").arg(caption_, left);
  if (w->windowTitle() != title) w->setWindowTitle(title);
}

void NetRaceClient::QueueBroken() {
  // No key goes out until the room has taken the seat back.
  if (socket_.state() == QAbstractSocket::UnconnectedState) {
    welcomed_ = false;
    waiting_ = false;
  }
  if (brokenQueued_) return;
  brokenQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    brokenQueued_ = false;
    if (ended_ || socket_.state() != QAbstractSocket::UnconnectedState || retrying_) return;
    if (TryRejoin()) return;
    ended_ = true;
    const int code = static_cast<int>(socket_.closeCode());
    QString reason = leaving_ ? QString() : socket_.closeReason();
    // Never connected at all: what the network said.
    if (!leaving_ && reason.isEmpty() && !welcomed_ && seat_.isEmpty()) reason = socket_.errorString();
    emit ended(code, reason);
  });
}

NetRaceClient::~NetRaceClient() {
  socket_.disconnect(this);
  socket_.abort();
}

void NetRaceClient::SetRejoin(const QString& secret, const QString& name) {
  rejoinSecret_ = secret;
  rejoinName_ = name;
}

bool NetRaceClient::TryRejoin() {
  // Only a connection that broke: the room's own close codes (4000 on, and those of a bad
  // message) are answers, and a normal close from the room comes only after a "leave".
  const int code = static_cast<int>(socket_.closeCode());
  const bool answered = (code >= 4000 && code <= 4999) || code == QWebSocketProtocol::CloseCodeDatatypeNotSupported ||
                        code == QWebSocketProtocol::CloseCodeTooMuchData || !socket_.closeReason().isEmpty();
  const bool broke = !answered;
  // Nobody listens any more (a host who has quit): a few tries are enough.
  constexpr int kRefusedTries = 3;
  if (refused_ >= kRefusedTries) return false;
  if (leaving_ || !broke || seat_.isEmpty() || rejoinSecret_.isEmpty() || phase_ == L("over"))
    return false;
  const qint64 now = clock_.elapsed();
  if (droppedAt_ < 0) droppedAt_ = now;
  // The room keeps the seat for a minute; then the computer plays it, and a later join still
  // takes it back, but a machine that has been away so long gives up.
  constexpr qint64 kGiveUpMs = 60000;
  if (now - droppedAt_ > kGiveUpMs) return false;
  ++reconnections_;
  welcomed_ = false;  // no keys go out until the room has taken the seat back
  waiting_ = false;
  hello_ = net::Encode("join", QJsonObject{{L("room"), room_},
                                           {L("secret"), rejoinSecret_},
                                           {L("seat"), seat_},
                                           {L("name"), rejoinName_}});
  const int wait = std::min(5000, 250 * reconnections_);
  retrying_ = true;
  QTimer::singleShot(wait, this, [this] {
    retrying_ = false;
    if (!leaving_) socket_.open(url_);
  });
  return true;
}

void NetRaceClient::Open(const QUrl& url, const QByteArray& hello) {
  url_ = url;
  hello_ = hello;
  socket_.open(url);
}

void NetRaceClient::Start() {
  if (welcomed_ && creator_) socket_.sendTextMessage(QString::fromUtf8(net::Encode("start")));
}

void NetRaceClient::Leave() {
  leaving_ = true;
  if (welcomed_) socket_.sendTextMessage(QString::fromUtf8(net::Encode("leave")));
  socket_.close();
  window_.CloseWindow();
}

bool NetRaceClient::Key(int code) {
  if (code == kKeyEsc) {
    emit leaveAsked();
    return false;
  }
  const bool ours = std::find(yours_.begin(), yours_.end(), turnSlot_) != yours_.end();
  if (!welcomed_ || !waiting_ || !ours || !RoomKey(code)) {
    ++dropped_;
    return false;
  }
  socket_.sendTextMessage(QString::fromUtf8(
      net::Encode("key", QJsonObject{{L("slot"), turnSlot_}, {L("code"), code}})));
  return true;
}

void NetRaceClient::OnText(const QString& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) return;
  const QJsonObject o = doc.object();
  const QString type = o.value(L("type")).toString();
  if (type == L("welcome")) {
    welcomed_ = true;
    droppedAt_ = -1;
    reconnections_ = 0;
    refused_ = 0;
    room_ = o.value(L("room")).toString();
    // A room made on this connection was asked for at "/": the way back names it, so that a
    // proxy in front of several servers finds the one that holds it.
    if (net::IsRoomId(room_)) url_.setPath(net::RoomPath(room_));
    seat_ = o.value(L("seat")).toString();
    creator_ = o.value(L("creator")).toBool();
    if (o.contains(L("secret"))) secret_ = o.value(L("secret")).toString();
    yours_.clear();
    for (const QJsonValue v : o.value(L("yours")).toArray()) {
      const int slot = v.toInt();
      if (slot >= 1 && slot <= kMaxGamers) yours_.push_back(slot);
    }
    emit welcomed();
  } else if (type == L("slots")) {
    phase_ = o.value(L("phase")).toString();
    slots_ = o.value(L("slots")).toArray();
    // A seat may be given slots after its welcome (the creator's, as the race begins).
    emit slotsChanged();
  } else if (type == L("yours")) {
    yours_.clear();
    for (const QJsonValue v : o.value(L("slots")).toArray()) {
      const int slot = v.toInt();
      if (slot >= 1 && slot <= kMaxGamers) yours_.push_back(slot);
    }
    emit slotsChanged();
  } else if (type == L("turn")) {
    turnSlot_ = std::clamp(o.value(L("slot")).toInt(), 0, kMaxGamers);
    waiting_ = o.value(L("waiting")).toBool();
    placing_ = o.value(L("placing")).toBool();
    limitMs_ = std::clamp(o.value(L("limitMs")).toInt(), 0, net::kMaxTurnLimit * 1000);
    const QJsonValue left = o.value(L("leftMs"));
    if (left.isDouble() && limitMs_ > 0) {
      deadline_ = clock_.elapsed() + std::clamp<qint64>(left.toInteger(), 0, limitMs_);
      countdown_->start();
    } else {
      deadline_ = -1;
    }
    ShowTimeLeft();
    emit turnChanged();
  } else if (type == L("op")) {
    OnOp(o);
  }
}

void NetRaceClient::OnOp(const QJsonObject& message) {
  const QString op = message.value(L("op")).toString();
  if (op == L("message")) {
    // Shown on every machine, answered by nobody: the room goes on meanwhile.
    emit raceMessage(message.value(L("text")).toString(), message.value(L("title")).toString());
    return;
  }
  if (op == L("open") || op == L("clear")) boardW_ = boardH_ = 0;
  if (!net::ApplyOp(message, window_)) return;
  if (op == L("open")) HookWindow();
  if (op == L("caption") && window_.Window() != nullptr) {
    caption_ = window_.Window()->windowTitle();
    ShowTimeLeft();
  }
  // The picture's size follows what is drawn on it: the grid comes first and spans the board.
  if (op == L("line")) {
    GrowBoard(std::max(message.value(L("x1")).toInteger(), message.value(L("x2")).toInteger()),
              std::max(message.value(L("y1")).toInteger(), message.value(L("y2")).toInteger()));
  }
}

void NetRaceClient::GrowBoard(std::int64_t x, std::int64_t y) {
  constexpr std::int64_t kLimit = 1'000'000;  // ApplyOp has checked the ranges; keep it sane
  x = std::clamp<std::int64_t>(x, 0, kLimit);
  y = std::clamp<std::int64_t>(y, 0, kLimit);
  if (x <= boardW_ && y <= boardH_) return;
  boardW_ = std::max(boardW_, x);
  boardH_ = std::max(boardH_, y);
  if (frmMain* w = window_.Window()) w->Board()->SetBoardTwips(boardW_, boardH_);
}

void NetRaceClient::HookWindow() {
  frmMain* w = window_.Window();
  if (w == nullptr) return;
  // The window's keys and close box are this machine's: its own slots only, and a question
  // before leaving instead of a race that ends.
  QObject::disconnect(w, &frmMain::closeBoxPressed, &window_, nullptr);
  connect(w, &frmMain::keyCode, this, [this](int code) { Key(code); });
  // The window's own placement by the mouse is for a race it runs: here a click goes to the
  // room, which moves the cursor for every machine.
  QObject::disconnect(w, &frmMain::placementClick, &window_, nullptr);
  connect(w, &frmMain::placementClick, this,
          [this](std::int64_t x, std::int64_t y, bool twice) { Place(x, y, twice); });
  connect(w, &frmMain::closeBoxPressed, this, &NetRaceClient::leaveAsked);
  // Menu entries that act on a race of this machine have nothing to act on here.
  for (QAction* a : {w->UndoAction(), w->RedoAction()})
    if (a != nullptr) a->setEnabled(false);
}

}  // namespace shm
