#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include "engine/race_state.h"
#include "engine/window_ops.h"

// The network protocol: versioned JSON messages, one per WebSocket text frame. docs/protocol.md
// describes it for people who write clients; the names here are the ones used there.
namespace shm::net {

inline constexpr int kProtocolVersion = 1;
// No message either way is larger than this many bytes.
inline constexpr qsizetype kMaxMessageBytes = 4096;
// Longest player name, in UTF-16 code units (the name box's length).
inline constexpr qsizetype kMaxNameLength = 20;
// Bytes of secure randomness in a room's secret and in a seat's token (hex: twice as many
// characters).
inline constexpr int kSecretBytes = 16;
inline constexpr int kRoomIdBytes = 8;
// The turn time limit a room may have, in seconds (0: none).
inline constexpr int kMinTurnLimit = 5;
inline constexpr int kMaxTurnLimit = 3600;

// Close codes of the protocol (RFC 6455 leaves 4000 to 4999 to applications).
enum CloseCode : int {
  kCloseNormal = 1000,
  kCloseBinary = 1003,      // a binary frame
  kCloseTooBig = 1009,      // a message larger than kMaxMessageBytes
  kCloseMalformed = 4000,   // no JSON object, a field missing, of the wrong type or out of range
  kCloseVersion = 4001,     // "v" is not a version this server speaks
  kCloseUnknown = 4002,     // an unknown "type"
  kCloseOrder = 4003,       // a message that does not belong at this point of the session
  kCloseRefused = 4004,     // no such room, or a wrong secret (the same answer for both)
  kCloseFull = 4005,        // the room has no free network slot
  kCloseTimeout = 4006,     // no "join" or "create" in time
  kCloseRate = 4007,        // too many messages
  kCloseRoomClosed = 4008,  // the room has ended
  kCloseBusy = 4009,        // too many connections (from this address, or in all) or rooms
  kCloseForbidden = 4010,   // only the room's creator may do that
  kCloseReplaced = 4011,    // the same seat joined again on another connection
};

// A message from a client, checked against the protocol. `error` is 0 for a valid message,
// else the close code, with `reason` the close reason.
struct ClientMessage {
  enum class Type { Create, Join, Start, Key, Ping, Leave, Give, TakeBack, Place };
  Type type = Type::Ping;

  // create
  struct SlotConfig {
    enum class Who { Me, Network, Computer };
    Who who = Who::Me;
    int level = 0;  // 1 to 3 for a computer slot
    QString name;
  };
  std::int16_t columns = 22;
  std::int16_t rows = 19;
  std::vector<SlotConfig> slotConfigs;
  bool xOn = true, selTargOn = true, soundOn = true, magnitOn = true, advOn = false,
       manual = false, maxMap = false;
  // Seconds a person has for a turn before the computer moves for them; 0: no limit.
  int turnLimit = 0;

  // join (name also for create)
  QString room;
  QString secret;
  QString seat;  // empty: a new seat
  QString name;

  // key, give, takeback, place
  int slot = 0;
  int code = 0;
  // give: a slot the machine that gets `slot` already plays
  int to = 0;
  // place: the node clicked, in twips; confirm: the click confirms it (a double click)
  std::int64_t x = 0, y = 0;
  bool confirm = false;

  // ping
  qint64 id = 0;

  int error = 0;
  QString reason;
};

ClientMessage ParseClientMessage(QByteArrayView frame);

// Builds a message: {"v":1,"type":type} and the fields.
QByteArray Encode(const char* type, QJsonObject fields = {});

// One race-window operation as an "op" message, and back: ApplyOp performs an "op" message's
// operation on a window, and returns false (doing nothing) for one that is not valid.
class OpEncoder {
 public:
  static QByteArray Open();
  static QByteArray Show();
  static QByteArray Close();
  static QByteArray Clear();
  static QByteArray Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                         Ink ink);
  static QByteArray FillStyle(shm::FillStyle style);
  static QByteArray FillColor(Ink ink);
  static QByteArray Circle(std::int64_t x, std::int64_t y, int radius, Ink outline,
                           CircleKind kind);
  static QByteArray Text(const char* op, const std::string& text);
  static QByteArray TurnLabelVisible(bool visible);
  static QByteArray Targ(std::int64_t left, std::int64_t top);
  static QByteArray HideTarg();
  static QByteArray Mark(std::int64_t x, std::int64_t y, MarkKind kind);
  static QByteArray Cursor(bool visible);
  static QByteArray MoveCursor(std::int32_t left, std::int32_t top);
  static QByteArray Field(const FieldRect& field);
  static QByteArray Message(const std::string& text, Icon icon, const std::string& title);
  static QByteArray Sound(const std::string& file);
  static QByteArray ComputerKey(int player, int code);
  static QByteArray Copy();
};
bool ApplyOp(const QJsonObject& message, RaceWindowOps& window);

// What a friend needs to join a room: where it is, which room, and its secret. As text,
// "HOST:PORT/ROOM/SECRET" ("wss:" in front for a server with TLS; an IPv6 host in brackets);
// as a link, "shmyakalki://HOST:PORT/ROOM/SECRET" ("?tls=1" after it for TLS).
struct Invitation {
  QString host;
  quint16 port = 0;
  QString room;
  QString secret;
  bool tls = false;
};
QString InvitationText(const Invitation& invitation);
QString InvitationLink(const Invitation& invitation);
// Reads either form (blanks around it are ignored); nothing for anything else.
std::optional<Invitation> ParseInvitation(QStringView text);
// The WebSocket address of the invitation's room on its server (RoomPath).
QString InvitationUrl(const Invitation& invitation);

// Hex text of `bytes` bytes from the system's secure random source.
QString RandomHex(int bytes);
// SHA-256 of a secret, the form in which secrets are kept.
QByteArray SecretHash(QStringView secret);
// Compares two byte strings in time that depends on their lengths alone.
bool ConstantTimeEqual(QByteArrayView a, QByteArrayView b);
// Whether the text is `chars` lowercase hex digits.
bool IsHex(QStringView text, qsizetype chars);

// A room's id: 16 lowercase hex digits, with the name of the server process that holds it in
// front when that process has one ("eu1-0123456789abcdef"), so that a reverse proxy in front
// of several processes can send each connection to the room's process by its path alone.
inline constexpr qsizetype kMaxShardLength = 16;
// 1 to 16 lowercase letters and digits.
bool IsShardName(QStringView text);
bool IsRoomId(QStringView text);
// The path of a room on its server: "/r/" and the room's id. Creating a room (no id yet) uses
// "/".
QString RoomPath(const QString& room);

}  // namespace shm::net
