#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include "net/hub.h"
#include "net/protocol.h"

namespace shm::test {

inline QString L(const char* text) { return QString::fromUtf8(text); }

// Names the rows of a parameter table after their `name` field.
struct ByName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return done();
}

inline QJsonObject Json(const QByteArray& message) {
  return QJsonDocument::fromJson(message).object();
}

inline QByteArray Msg(const char* type, QJsonObject fields = {}) {
  return net::Encode(type, std::move(fields));
}

// A create message: `who` has one letter per slot: m(e), n(etwork), 1-3 (computer level).
inline QByteArray CreateMsg(const std::string& who, int columns = 22, int rows = 19) {
  QJsonArray slotList;
  int i = 0;
  for (char c : who) {
    QJsonObject s{{L("name"), L("Игрок%1").arg(++i)}};
    if (c == 'm') s.insert(L("who"), L("me"));
    else if (c == 'n') s.insert(L("who"), L("network"));
    else {
      s.insert(L("who"), L("computer"));
      s.insert(L("level"), c - '0');
    }
    slotList.append(s);
  }
  return Msg("create", {{L("name"), L("Хозяин")},
                        {L("columns"), columns},
                        {L("rows"), rows},
                        {L("slots"), slotList},
                        {L("options"), QJsonObject{{L("sound"), false}}}});
}

// What a client of the protocol keeps: the race's operations as they came, whose turn it is,
// its slots. With `keys` it presses the next of them whenever one of its slots is awaited
// (then the last one again).
class Recorder {
 public:
  std::vector<QByteArray> ops;
  QJsonObject welcome, turn, slotsMsg;
  std::vector<int> keys{'5'};
  std::size_t next = 0;
  int closeCode = -1;
  QString closeReason;
  std::function<void(const QByteArray&)> send;

  std::vector<int> Yours() const {
    std::vector<int> v;
    for (const auto& s : welcome.value(L("yours")).toArray()) v.push_back(s.toInt());
    return v;
  }
  QString Phase() const { return slotsMsg.value(L("phase")).toString(); }

  void Receive(const QByteArray& message) {
    const QJsonObject m = Json(message);
    const QString type = m.value(L("type")).toString();
    if (type == L("op")) ops.push_back(message);
    else if (type == L("welcome")) welcome = m;
    else if (type == L("yours")) welcome.insert(L("yours"), m.value(L("slots")));
    else if (type == L("slots")) slotsMsg = m;
    else if (type == L("turn")) {
      turn = m;
      const int slot = m.value(L("slot")).toInt();
      const auto yours = Yours();
      if (send && m.value(L("waiting")).toBool() &&
          std::find(yours.begin(), yours.end(), slot) != yours.end()) {
        const int key = keys.at(std::min(next, keys.size() - 1));
        ++next;
        send(Msg("key", {{L("slot"), slot}, {L("code"), key}}));
      }
    }
  }
};

// The board as a client paints it from the operations it received: every line and circle on a
// raster of 10 twips a pixel (a dot is 4 pixels across its radius), the later over the earlier
// as the window's retained picture keeps them, and the labels and frame beside it. Two clients
// see the same board when every pixel and all of these are the same, however differently the
// operations came (a race followed move by move, or drawn again in one go).
class PaintedBoard final : public RaceWindowOps {
 public:
  static constexpr int kTwipsPerPixel = 10;
  static constexpr std::int64_t kMargin = 1200;  // twips around the window: a crash leaves it
  static constexpr std::int64_t kWidth = (19200 + 2 * kMargin) / kTwipsPerPixel;
  static constexpr std::int64_t kHeight = (14400 + 2 * kMargin) / kTwipsPerPixel;
  static constexpr std::uint8_t kBlank = 255;

  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, kBlank);
  std::string turnLabel, survivors, caption;
  bool open = false, turnVisible = false, targVisible = false;
  std::int64_t targLeft = 0, targTop = 0;

  static PaintedBoard Of(const std::vector<QByteArray>& ops) {
    PaintedBoard b;
    for (const QByteArray& op : ops) EXPECT_TRUE(net::ApplyOp(Json(op), b)) << op.toStdString();
    return b;
  }
  bool operator==(const PaintedBoard& o) const {
    return pixels == o.pixels && turnLabel == o.turnLabel && survivors == o.survivors &&
           caption == o.caption && open == o.open && turnVisible == o.turnVisible &&
           targVisible == o.targVisible && (!targVisible || (targLeft == o.targLeft &&
                                                             targTop == o.targTop));
  }
  // How many pixels differ, for a failure's message.
  std::size_t Differing(const PaintedBoard& o) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) n += pixels[i] != o.pixels[i] ? 1 : 0;
    return n;
  }

  Answer Message(const std::string&, Icon, Buttons, const std::string&) override {
    return Answer::Ok;
  }
  void SetBusy(bool) override {}
  void OpenWindow() override { *this = PaintedBoard(); open = true; }
  void ShowWindow() override {}
  void CloseWindow() override { open = false; }
  TwipSize OuterSize() override { return {19200, 14400}; }
  void PlaceLabels() override {}
  void ShowOptions(bool) override {}
  void ClearPicture() override { std::fill(pixels.begin(), pixels.end(), kBlank); }
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink) override {
    // Bresenham's line between the two pixels, both ends drawn.
    std::int64_t x = Px(x1), y = Px(y1);
    const std::int64_t tx = Px(x2), ty = Px(y2);
    const std::int64_t dx = std::abs(tx - x), dy = -std::abs(ty - y);
    const std::int64_t sx = x < tx ? 1 : -1, sy = y < ty ? 1 : -1;
    std::int64_t err = dx + dy;
    for (;;) {
      Set(x, y, ink.colour);
      if (x == tx && y == ty) break;
      const std::int64_t e2 = 2 * err;
      if (e2 >= dy) { err += dy; x += sx; }
      if (e2 <= dx) { err += dx; y += sy; }
    }
  }
  void SetFillStyle(FillStyle style) override { solid_ = style == FillStyle::Solid; }
  void SetFillColor(Ink ink) override { fill_ = ink.colour; }
  void Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind) override {
    const std::int64_t cx = Px(x), cy = Px(y);
    const double r = static_cast<double>(radius) / kTwipsPerPixel;
    const auto reach = static_cast<std::int64_t>(r) + 1;
    for (std::int64_t py = cy - reach; py <= cy + reach; ++py)
      for (std::int64_t px = cx - reach; px <= cx + reach; ++px) {
        const double d = std::hypot(static_cast<double>(px - cx), static_cast<double>(py - cy));
        if (std::abs(d - r) < 0.5) Set(px, py, outline.colour);
        else if (d < r && solid_) Set(px, py, fill_);
      }
  }
  void SetTurnLabel(const std::string& t) override { turnLabel = t; }
  void ShowTurnLabel(bool v) override { turnVisible = v; }
  // The commentary is left out: its remark is drawn at random when a turn is shown.
  void SetCommentary(const std::string&) override {}
  void SetSurvivors(const std::string& t) override { survivors = t; }
  void SetCaption(const std::string& t) override { caption = t; }
  void SetPauseTimer(bool) override {}
  void SetBlinkTimer(bool) override {}
  void SetThinkTimer(bool) override {}
  void ComputerKey(int, int) override {}
  void ShowTarg(std::int64_t l, std::int64_t t) override {
    targVisible = true;
    targLeft = l;
    targTop = t;
  }
  void HideTarg() override { targVisible = false; }
  void ShowMark(std::int64_t, std::int64_t, MarkKind) override {}
  void ShowCursor(bool) override {}
  void MoveCursor(std::int32_t, std::int32_t) override {}
  void ShowField(const FieldRect&) override {}
  bool PictureToClipboard(std::string&) override { return false; }
  void PlaySound(const std::string&) override {}
  double Random() override { return 0; }

 private:
  static std::int64_t Px(std::int64_t twips) {
    const std::int64_t t = std::clamp<std::int64_t>(twips, -kMargin, 19200 + kMargin) + kMargin;
    return (t + kTwipsPerPixel / 2) / kTwipsPerPixel;
  }
  void Set(std::int64_t x, std::int64_t y, int colour) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    pixels[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(colour);
  }
  bool solid_ = true;
  int fill_ = 0;
};

// The lines of the players' moves among a client's operations since the race window opened, in
// order: every move draws one (the grid's lines are nobody's), whether it is followed as it is
// made or drawn again from the race's history.
inline std::vector<QByteArray> MoveLines(const std::vector<QByteArray>& ops) {
  std::vector<QByteArray> lines;
  for (const QByteArray& op : ops) {
    const QJsonObject o = Json(op);
    const QString name = o.value(L("op")).toString();
    if (name == L("open")) lines.clear();
    if (name != L("line") || o.value(L("p")).toInt() == 0) continue;
    lines.push_back(QByteArray::number(o.value(L("p")).toInt()) + ' ' +
                    QByteArray::number(o.value(L("x1")).toInteger()) + ',' +
                    QByteArray::number(o.value(L("y1")).toInteger()) + ' ' +
                    QByteArray::number(o.value(L("x2")).toInteger()) + ',' +
                    QByteArray::number(o.value(L("y2")).toInteger()));
  }
  return lines;
}

// A peer of the hub without a socket.
class FakePeer final : public net::Peer {
 public:
  explicit FakePeer(net::Hub& hub) : hub_(hub) { hub_.Opened(this); }
  ~FakePeer() override { hub_.Closed(this); }
  void Send(const QByteArray& message) override {
    sent.push_back(message);
    rec.Receive(message);
  }
  void Close(int code, const QString& reason) override {
    rec.closeCode = code;
    rec.closeReason = reason;
  }
  void Text(const QByteArray& m) { hub_.Text(this, m); }
  void Autoplay(std::vector<int> keys) {
    rec.keys = std::move(keys);
    rec.send = [this](const QByteArray& m) { pending.push_back(m); };
  }
  // Keys chosen while the hub was sending are sent once it is done.
  void Flush() {
    auto p = std::move(pending);
    pending.clear();
    for (const auto& m : p) Text(m);
  }

  std::vector<QByteArray> sent;
  std::vector<QByteArray> pending;
  Recorder rec;

 private:
  net::Hub& hub_;
};

// A real WebSocket client.
class WsClient {
 public:
  explicit WsClient(const QUrl& url) {
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
      rec.Receive(text.toUtf8());
    });
    QObject::connect(&socket, &QWebSocket::disconnected, [this] {
      if (rec.closeCode < 0) {
        rec.closeCode = socket.closeCode();
        rec.closeReason = socket.closeReason();
      }
    });
    rec.send = [this](const QByteArray& m) { socket.sendTextMessage(QString::fromUtf8(m)); };
    socket.open(url);
  }
  bool Connected(int ms = 5000) {
    return WaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, ms);
  }
  void Text(const QByteArray& m) { socket.sendTextMessage(QString::fromUtf8(m)); }

  QWebSocket socket;
  Recorder rec;
};

}  // namespace shm::test
