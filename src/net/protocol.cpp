/*
 * Turns client frames into checked ClientMessage values, writes and reads the window operations a
 * room sends, and builds and reads room invitations. Parse reads each field through helpers that
 * throw Bad with a close code and a reason, and ParseClientMessage turns that into the message's
 * error and reason. OpWriter writes most operations straight as text laid out as Encode would lay
 * them out; the OpEncoder functions fall back to Encode through Op when a text is not valid UTF-8.
 * ApplyOp reads an operation back and calls the matching RaceWindowOps method, or returns false.
 * The invitation, hex, hash and id helpers check and build the room ids and secrets that the
 * invitations carry.
 */
#include "protocol.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QRandomGenerator>

namespace shm::net {

namespace {

// A field that breaks the protocol: the message's reason.
struct Bad {
  // The close code, which ParseClientMessage copies into ClientMessage::error.
  int code;
  QString reason;
};

QString L(const char* text) { return QString::fromLatin1(text); }

// Whole numbers travel as JSON numbers; only those a double holds exactly are accepted.
constexpr double kMaxExact = 9007199254740992.0;  // 2^53

// Accepts only finite JSON numbers with no fraction and a magnitude of at most 2^53, so the cast
// cannot overflow: 3.0 gives 3, while 3.5, 1e300 and "3" give nothing.
std::optional<std::int64_t> Whole(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (!std::isfinite(d) || std::fabs(d) > kMaxExact || std::trunc(d) != d) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

// A missing key reads as undefined rather than as a number, so it fails like an out-of-range
// value. For example, "columns": 3 fails with "must be a whole number from 4 to 200".
std::int64_t Int(const QJsonObject& o, const char* key, std::int64_t lo, std::int64_t hi) {
  const auto value = Whole(o.value(QLatin1String(key)));
  if (!value || *value < lo || *value > hi)
    throw Bad{kCloseMalformed, L("field \"%1\" must be a whole number from %2 to %3")
                                   .arg(L(key)).arg(lo).arg(hi)};
  return *value;
}

// Only an absent key takes the fallback; a present value that is not a boolean, such as 1 or null,
// is rejected.
bool Flag(const QJsonObject& o, const char* key, bool fallback) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return fallback;
  if (!v.isBool()) throw Bad{kCloseMalformed, L("field \"%1\" must be true or false").arg(L(key))};
  return v.toBool();
}

// With required false, only a missing key is let through as an empty text; null or a number still
// throws. The length is counted in QString units (UTF-16).
QString Str(const QJsonObject& o, const char* key, qsizetype maxLength, bool required = true) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined() && !required) return {};
  if (!v.isString() || v.toString().size() > maxLength)
    throw Bad{kCloseMalformed,
              L("field \"%1\" must be a text of at most %2 characters").arg(L(key)).arg(maxLength)};
  return v.toString();
}

// A player's name: no control characters (it ends up on one label line).
QString Name(const QJsonObject& o, const char* key) {
  // Rejects only the C0 control characters and DEL; every other character passes.
  QString name = Str(o, key, kMaxNameLength);
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      throw Bad{kCloseMalformed, L("field \"%1\" must not hold control characters").arg(L(key))};
  return name;
}

void ParseCreate(const QJsonObject& o, ClientMessage& m) {
  m.name = Name(o, "name");
  // The range 4..200 fits std::int16_t, so the cast keeps the value.
  m.columns = static_cast<std::int16_t>(Int(o, "columns", 4, 200));
  m.rows = static_cast<std::int16_t>(Int(o, "rows", 4, 200));
  const QJsonValue slotList = o.value(QLatin1String("slots"));
  // The array must hold at least 2 and at most kMaxGamers slot objects.
  if (!slotList.isArray() || slotList.toArray().size() < 2 || slotList.toArray().size() > kMaxGamers)
    throw Bad{kCloseMalformed, L("field \"slots\" must be an array of 2 to 8 slots")};
  int mine = 0;
  for (const QJsonValue& s : slotList.toArray()) {
    if (!s.isObject()) throw Bad{kCloseMalformed, L("a slot must be an object")};
    const QJsonObject so = s.toObject();
    ClientMessage::SlotConfig c;
    // A level is read only for a computer slot, so a "level" given on a "me" or "network" slot is
    // ignored.
    const QString who = Str(so, "who", 16);
    if (who == L("me")) {
      c.who = ClientMessage::SlotConfig::Who::Me;
      ++mine;
    } else if (who == L("network")) {
      c.who = ClientMessage::SlotConfig::Who::Network;
    } else if (who == L("computer")) {
      c.who = ClientMessage::SlotConfig::Who::Computer;
      c.level = static_cast<int>(Int(so, "level", 1, kMaxComputerLevel));
    } else {
      throw Bad{kCloseMalformed, L("field \"who\" must be \"me\", \"network\" or \"computer\"")};
    }
    c.name = Name(so, "name");
    m.slotConfigs.push_back(c);
  }
  (void)mine;  // a room may be created by someone who only watches
  // When turnLimit is absent, ClientMessage's default stays. When it is present, it must first lie
  // in 0..kMaxTurnLimit; then any non-zero value below kMinTurnLimit is rejected, while 0 passes.
  const QJsonValue limit = o.value(QLatin1String("turnLimit"));
  if (!limit.isUndefined()) {
    m.turnLimit = static_cast<int>(Int(o, "turnLimit", 0, kMaxTurnLimit));
    if (m.turnLimit != 0 && m.turnLimit < kMinTurnLimit)
      throw Bad{kCloseMalformed, L("field \"turnLimit\" must be 0 or from %1 to %2")
                                     .arg(kMinTurnLimit).arg(kMaxTurnLimit)};
  }
  const QJsonValue options = o.value(QLatin1String("options"));
  // Each flag falls back to the value already in m, so an option left out keeps ClientMessage's
  // default.
  if (!options.isUndefined()) {
    if (!options.isObject()) throw Bad{kCloseMalformed, L("field \"options\" must be an object")};
    const QJsonObject op = options.toObject();
    m.xOn = Flag(op, "cross", m.xOn);
    m.selTargOn = Flag(op, "target", m.selTargOn);
    m.soundOn = Flag(op, "sound", m.soundOn);
    m.magnitOn = Flag(op, "field", m.magnitOn);
    m.advOn = Flag(op, "remarks", m.advOn);
    m.manual = Flag(op, "manual", m.manual);
    m.maxMap = Flag(op, "largest", m.maxMap);
  }
}

// The order of the checks decides the close code. The size is checked before any JSON is parsed,
// and the version before the type, so a frame with a wrong "v" gets kCloseVersion even when its
// type is unknown. "start" and "leave" carry no fields.
ClientMessage Parse(QByteArrayView frame) {
  ClientMessage m;
  if (frame.size() > kMaxMessageBytes)
    throw Bad{kCloseTooBig, L("message larger than %1 bytes").arg(kMaxMessageBytes)};
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(frame.toByteArray(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    throw Bad{kCloseMalformed, L("a message must be one JSON object")};
  const QJsonObject o = doc.object();
  const auto version = Whole(o.value(QLatin1String("v")));
  // A missing or non-whole "v" also gets kCloseVersion.
  if (!version || *version != kProtocolVersion)
    throw Bad{kCloseVersion, L("field \"v\" must be %1").arg(kProtocolVersion)};
  const QJsonValue typeValue = o.value(QLatin1String("type"));
  if (!typeValue.isString()) throw Bad{kCloseMalformed, L("field \"type\" must be a text")};
  const QString type = typeValue.toString();
  if (type == L("create")) {
    m.type = ClientMessage::Type::Create;
    ParseCreate(o, m);
  } else if (type == L("join")) {
    m.type = ClientMessage::Type::Join;
    m.room = Str(o, "room", 64);
    m.secret = Str(o, "secret", 64);
    // Optional: an absent "seat" leaves an empty text.
    m.seat = Str(o, "seat", 64, false);
    m.name = Name(o, "name");
  } else if (type == L("start")) {
    m.type = ClientMessage::Type::Start;
  } else if (type == L("key")) {
    m.type = ClientMessage::Type::Key;
    m.slot = static_cast<int>(Int(o, "slot", 1, kMaxGamers));
    m.code = static_cast<int>(Int(o, "code", 0, 65535));
  } else if (type == L("ping")) {
    m.type = ClientMessage::Type::Ping;
    m.id = Int(o, "id", 0, 2147483647);
  } else if (type == L("leave")) {
    m.type = ClientMessage::Type::Leave;
  } else if (type == L("give")) {
    m.type = ClientMessage::Type::Give;
    m.slot = static_cast<int>(Int(o, "slot", 1, kMaxGamers));
    m.to = static_cast<int>(Int(o, "to", 1, kMaxGamers));
  } else if (type == L("takeback")) {
    m.type = ClientMessage::Type::TakeBack;
    m.slot = static_cast<int>(Int(o, "slot", 1, kMaxGamers));
  } else if (type == L("place")) {
    m.type = ClientMessage::Type::Place;
    m.slot = static_cast<int>(Int(o, "slot", 1, kMaxGamers));
    constexpr std::int64_t kMaxTwips = 1'000'000;  // beyond the largest board
    // Both coordinates must be from 0 to kMaxTwips.
    m.x = Int(o, "x", 0, kMaxTwips);
    m.y = Int(o, "y", 0, kMaxTwips);
    m.confirm = Flag(o, "confirm", false);
  } else {
    throw Bad{kCloseUnknown, L("unknown message type")};
  }
  return m;
}

// The general path through QJsonObject and Encode, which the OpEncoder functions use when a text
// is not valid UTF-8.
QByteArray Op(const char* op, QJsonObject fields = {}) {
  fields.insert(QLatin1String("op"), QLatin1String(op));
  return Encode("op", std::move(fields));
}

// An operation of numbers, flags and fixed words, written straight into its text: a room sends
// several a move to every client, and a QJsonObject for each was a good part of the server's
// time. The text is the same, byte for byte, as Encode writes: keys in order, whole numbers
// that a double holds exactly as integers, any other number as the shortest double.
class OpWriter {
 public:
  // Every operation carries these three fields; where they are added does not matter, because Text
  // sorts the keys.
  explicit OpWriter(const char* op) {
    Word("op", op);
    Word("type", "op");
    Int("v", kProtocolVersion);
  }
  // Values within ±2^53 are written as decimal digits; int64's 20 digits fit the 32-byte buffer.
  // Larger values are written as the shortest double, as QJsonDocument writes them, clipped to 32
  // bytes.
  OpWriter& Int(const char* key, std::int64_t v) {
    Field& f = Add(key);
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    if (v >= -kExact && v <= kExact) {
      f.size = static_cast<int>(std::to_chars(f.value, f.value + sizeof f.value, v).ptr - f.value);
    } else {
      const QByteArray d =
          QByteArray::number(static_cast<double>(v), 'g', QLocale::FloatingPointShortest);
      f.size = static_cast<int>(std::min<qsizetype>(d.size(), sizeof f.value));
      std::memcpy(f.value, d.constData(), static_cast<std::size_t>(f.size));
    }
    return *this;
  }
  OpWriter& Bool(const char* key, bool v) { return Word(key, v ? "true" : "false", false); }
  // A text, valid UTF-8 (Writable): kept by reference until Text().
  OpWriter& String(const char* key, std::string_view text) {
    Field& f = Add(key);
    f.text = text;
    f.isText = true;
    return *this;
  }
  // Whether the text comes out of this writer as QJsonDocument writes it: valid UTF-8 goes
  // through QString and back unchanged; anything else would be mended there first.
  static bool Writable(std::string_view text) {
    return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
  }
  // A colour is written as two fields, "c" for the colour and "p" for the player, which OpInk
  // reads back.
  OpWriter& Ink(shm::Ink ink) { return Int("c", ink.colour).Int("p", ink.player); }
  // A fixed ASCII word without quotes or backslashes (an operation's or a hatch's name).
  OpWriter& Word(const char* key, const char* word, bool quoted = true) {
    Field& f = Add(key);
    const std::size_t n = std::min(std::strlen(word), sizeof f.value - 2);
    std::size_t at = 0;
    if (quoted) f.value[at++] = '"';
    std::memcpy(f.value + at, word, n);
    at += n;
    if (quoted) f.value[at++] = '"';
    f.size = static_cast<int>(at);
    return *this;
  }
  // QJsonObject keeps its keys sorted, and for these ASCII keys strcmp gives the same order. For
  // example, OpWriter("targ").Int("left", 5).Int("top", 7) gives
  // {"left":5,"op":"targ","top":7,"type":"op","v":...}.
  QByteArray Text() {
    std::sort(fields_.begin(), fields_.begin() + count_,
              [](const Field& a, const Field& b) { return std::strcmp(a.key, b.key) < 0; });
    QByteArray out;
    out.reserve(160);
    out += '{';
    for (std::size_t i = 0; i < count_; ++i) {
      if (i > 0) out += ',';
      out += '"';
      out += fields_[i].key;
      out += "\":";
      if (fields_[i].isText)
        Escaped(out, fields_[i].text);
      else
        out.append(fields_[i].value, fields_[i].size);
    }
    out += '}';
    return out;
  }

 private:
  // value holds the finished JSON of a number, flag or word; for a text, text is used instead and
  // value stays unused.
  struct Field {
    const char* key = "";
    char value[32] = {};
    int size = 0;
    std::string_view text;
    bool isText = false;
  };
  // As QJsonDocument escapes: the quote, the backslash and the control characters; every
  // other character as its UTF-8.
  static void Escaped(QByteArray& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x20 && u != '"' && u != '\\') {
        out += c;
        continue;
      }
      out += '\\';
      switch (u) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '\b': out += 'b'; break;
        case '\f': out += 'f'; break;
        case '\n': out += 'n'; break;
        case '\r': out += 'r'; break;
        case '\t': out += 't'; break;
        default:
          out += "u00";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
      }
    }
    out += '"';
  }
  // at() throws std::out_of_range past 12 fields. The largest operations here, line, circle and
  // field, use nine.
  Field& Add(const char* key) {
    Field& f = fields_.at(count_++);
    f.key = key;
    return f;
  }
  std::array<Field, 12> fields_;
  std::size_t count_ = 0;
};

// Indexed by the Icon and Hatch enum values. OpName reads the names back through the same tables,
// so each name returns to its value.
const char* const kIcons[] = {"none", "information", "exclamation", "question", "critical"};
const char* const kHatches[] = {"frame", "horizontal", "vertical"};

// The reading side of ApplyOp: a field that is not there or out of range ends the reading.
struct BadOp {};

// Works like Int, but any failure throws the bare BadOp.
std::int64_t OpInt(const QJsonObject& o, const char* key, std::int64_t lo, std::int64_t hi) {
  const auto value = Whole(o.value(QLatin1String(key)));
  if (!value || *value < lo || *value > hi) throw BadOp{};
  return *value;
}
constexpr std::int64_t kCoord = std::int64_t{1} << 40;  // beyond any board's twips
std::int64_t Coord(const QJsonObject& o, const char* key) { return OpInt(o, key, -kCoord, kCoord); }
// The text comes back as UTF-8 through QString.
std::string OpText(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isString()) throw BadOp{};
  return v.toString().toStdString();
}
bool OpFlag(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isBool()) throw BadOp{};
  return v.toBool();
}
// The colour must be 0..15 and the player 0..kMaxGamers.
Ink OpInk(const QJsonObject& o) {
  return {static_cast<int>(OpInt(o, "c", 0, 15)), static_cast<int>(OpInt(o, "p", 0, kMaxGamers))};
}
// Returns the name's index in the table. A value that is not a string reads as an empty text,
// which matches none of these names, so it throws.
template <std::size_t N>
int OpName(const QJsonObject& o, const char* key, const char* const (&names)[N]) {
  const QJsonValue v = o.value(QLatin1String(key));
  for (std::size_t i = 0; i < N; ++i)
    if (v.toString() == QLatin1String(names[i])) return static_cast<int>(i);
  throw BadOp{};
}

}  // namespace

// On success, error keeps ClientMessage's default. On a bad frame, the returned message holds only
// the code and the reason.
ClientMessage ParseClientMessage(QByteArrayView frame) {
  try {
    return Parse(frame);
  } catch (const Bad& bad) {
    ClientMessage m;
    m.error = bad.code;
    m.reason = bad.reason;
    return m;
  }
}

// "v" and "type" are inserted last, so they replace any fields of the caller with those names.
QByteArray Encode(const char* type, QJsonObject fields) {
  fields.insert(QLatin1String("v"), kProtocolVersion);
  fields.insert(QLatin1String("type"), QLatin1String(type));
  return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

QByteArray OpEncoder::Open() { return OpWriter("open").Text(); }
QByteArray OpEncoder::Show() { return OpWriter("show").Text(); }
QByteArray OpEncoder::Close() { return OpWriter("close").Text(); }
QByteArray OpEncoder::Clear() { return OpWriter("clear").Text(); }
QByteArray OpEncoder::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                           Ink ink) {
  return OpWriter("line").Ink(ink).Int("x1", x1).Int("y1", y1).Int("x2", x2).Int("y2", y2).Text();
}
QByteArray OpEncoder::FillStyle(shm::FillStyle style) {
  return OpWriter("fillstyle").Bool("solid", style == shm::FillStyle::Solid).Text();
}
QByteArray OpEncoder::FillColor(Ink ink) { return OpWriter("fillcolor").Ink(ink).Text(); }
QByteArray OpEncoder::Circle(std::int64_t x, std::int64_t y, int radius, Ink outline,
                             CircleKind kind) {
  return OpWriter("circle")
      .Ink(outline)
      .Int("x", x)
      .Int("y", y)
      .Int("r", radius)
      .Bool("blink", kind == CircleKind::Blink)
      .Text();
}
// A valid UTF-8 text takes the fast writer. Any other text goes through QString::fromStdString,
// which replaces bad sequences with U+FFFD, so the client receives the mended text.
QByteArray OpEncoder::Text(const char* op, const std::string& text) {
  if (OpWriter::Writable(text)) return OpWriter(op).String("text", text).Text();
  return Op(op, {{QLatin1String("text"), QString::fromStdString(text)}});
}
QByteArray OpEncoder::TurnLabelVisible(bool visible) {
  return OpWriter("turnlabelvisible").Bool("visible", visible).Text();
}
QByteArray OpEncoder::Targ(std::int64_t left, std::int64_t top) {
  return OpWriter("targ").Int("left", left).Int("top", top).Text();
}
QByteArray OpEncoder::HideTarg() { return OpWriter("hidetarg").Text(); }
QByteArray OpEncoder::Mark(std::int64_t x, std::int64_t y, MarkKind kind) {
  return OpWriter("mark").Int("x", x).Int("y", y).Bool("crush", kind == MarkKind::Crush).Text();
}
QByteArray OpEncoder::Cursor(bool visible) {
  return OpWriter("cursor").Bool("visible", visible).Text();
}
QByteArray OpEncoder::MoveCursor(std::int32_t left, std::int32_t top) {
  return OpWriter("movecursor").Int("left", left).Int("top", top).Text();
}
QByteArray OpEncoder::Field(const FieldRect& f) {
  return OpWriter("field")
      .Int("left", f.left)
      .Int("top", f.top)
      .Int("width", f.width)
      .Int("height", f.height)
      .Bool("visible", f.visible)
      .Word("hatch", kHatches[static_cast<int>(f.hatch)])
      .Text();
}
// Both texts must be valid UTF-8 for the fast path. No buttons are sent; ApplyOp always shows
// Buttons::Ok.
QByteArray OpEncoder::Message(const std::string& text, Icon icon, const std::string& title) {
  if (OpWriter::Writable(text) && OpWriter::Writable(title))
    return OpWriter("message")
        .String("text", text)
        .Word("icon", kIcons[static_cast<int>(icon)])
        .String("title", title)
        .Text();
  return Op("message", {{QLatin1String("text"), QString::fromStdString(text)},
                        {QLatin1String("icon"), QLatin1String(kIcons[static_cast<int>(icon)])},
                        {QLatin1String("title"), QString::fromStdString(title)}});
}
QByteArray OpEncoder::Sound(const std::string& file) {
  if (OpWriter::Writable(file)) return OpWriter("sound").String("file", file).Text();
  return Op("sound", {{QLatin1String("file"), QString::fromStdString(file)}});
}
QByteArray OpEncoder::Copy() { return OpWriter("copy").Text(); }
QByteArray OpEncoder::ComputerKey(int player, int code) {
  return OpWriter("computerkey").Int("player", player).Int("code", code).Text();
}

// Returns false for an unknown or missing "op" and for any missing or out-of-range field. All of a
// call's arguments are read before the call is made, so a bad field never leads to a partial call
// on w.
bool ApplyOp(const QJsonObject& o, RaceWindowOps& w) {
  try {
    const QString op = o.value(QLatin1String("op")).toString();
    if (op == L("open")) w.OpenWindow();
    else if (op == L("show")) w.ShowWindow();
    else if (op == L("close")) w.CloseWindow();
    else if (op == L("clear")) w.ClearPicture();
    else if (op == L("line"))
      w.Line(Coord(o, "x1"), Coord(o, "y1"), Coord(o, "x2"), Coord(o, "y2"), OpInk(o));
    else if (op == L("fillstyle"))
      w.SetFillStyle(OpFlag(o, "solid") ? FillStyle::Solid : FillStyle::Transparent);
    else if (op == L("fillcolor")) w.SetFillColor(OpInk(o));
    else if (op == L("circle"))
      w.Circle(Coord(o, "x"), Coord(o, "y"), static_cast<int>(OpInt(o, "r", 0, 100000)), OpInk(o),
               OpFlag(o, "blink") ? CircleKind::Blink : CircleKind::Dot);
    else if (op == L("turnlabel")) w.SetTurnLabel(OpText(o, "text"));
    else if (op == L("turnlabelvisible")) w.ShowTurnLabel(OpFlag(o, "visible"));
    else if (op == L("commentary")) w.SetCommentary(OpText(o, "text"));
    else if (op == L("survivors")) w.SetSurvivors(OpText(o, "text"));
    else if (op == L("caption")) w.SetCaption(OpText(o, "text"));
    else if (op == L("targ")) w.ShowTarg(Coord(o, "left"), Coord(o, "top"));
    else if (op == L("hidetarg")) w.HideTarg();
    else if (op == L("mark"))
      w.ShowMark(Coord(o, "x"), Coord(o, "y"), OpFlag(o, "crush") ? MarkKind::Crush : MarkKind::Doomed);
    else if (op == L("cursor")) w.ShowCursor(OpFlag(o, "visible"));
    else if (op == L("movecursor"))
      w.MoveCursor(static_cast<std::int32_t>(OpInt(o, "left", INT32_MIN, INT32_MAX)),
                   static_cast<std::int32_t>(OpInt(o, "top", INT32_MIN, INT32_MAX)));
    else if (op == L("field")) {
      FieldRect f;
      f.left = static_cast<std::int32_t>(OpInt(o, "left", INT32_MIN, INT32_MAX));
      f.top = static_cast<std::int32_t>(OpInt(o, "top", INT32_MIN, INT32_MAX));
      // Width and height must not be negative.
      f.width = static_cast<std::int32_t>(OpInt(o, "width", 0, INT32_MAX));
      f.height = static_cast<std::int32_t>(OpInt(o, "height", 0, INT32_MAX));
      f.visible = OpFlag(o, "visible");
      f.hatch = static_cast<Hatch>(OpName(o, "hatch", kHatches));
      w.ShowField(f);
    } else if (op == L("message"))
      w.Message(OpText(o, "text"), static_cast<Icon>(OpName(o, "icon", kIcons)), Buttons::Ok,
                OpText(o, "title"));
    else if (op == L("sound")) w.PlaySound(OpText(o, "file"));
    else if (op == L("copy")) {
      std::string error;  // a copy that fails is the client's own matter
      w.PictureToClipboard(error);
    }
    else if (op == L("computerkey"))
      w.ComputerKey(static_cast<int>(OpInt(o, "player", 1, kMaxGamers)),
                    static_cast<int>(OpInt(o, "code", 0, 65535)));
    else
      return false;
    return true;
  } catch (const BadOp&) {
    return false;
  }
}

namespace {

// Any colon marks an IPv6 address, which is put in brackets: host "::1" with port 8080 gives
// "[::1]:8080".
QString HostPort(const Invitation& v) {
  const bool ipv6 = v.host.contains(u':');
  return (ipv6 ? u'[' + v.host + u']' : v.host) + u':' + QString::number(v.port);
}

// A bracketed host must parse as an IPv6 address. Any other host may hold only ASCII letters,
// digits, dots and dashes, and must be 1 to 253 characters long.
bool ValidHost(const QString& host, bool bracketed) {
  if (host.isEmpty() || host.size() > 253) return false;
  if (bracketed) return QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
  for (const QChar c : host)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u'-') return false;
  return true;
}

}  // namespace

// Has no "//" after "wss:". With TLS, host h, port 443, room R and secret S, this gives
// "wss:h:443/R/S"; without TLS it is plain "h:443/R/S".
QString InvitationText(const Invitation& v) {
  return (v.tls ? QStringLiteral("wss:") : QString()) + HostPort(v) + u'/' + v.room + u'/' +
         v.secret;
}

// TLS is shown as a trailing "?tls=1", which ParseInvitation looks for only in this link form.
QString InvitationLink(const Invitation& v) {
  return QStringLiteral("shmyakalki://") + HostPort(v) + u'/' + v.room + u'/' + v.secret +
         (v.tls ? QStringLiteral("?tls=1") : QString());
}

// The socket address: ws or wss, then host and port, then the room's path, /r/<room>.
QString InvitationUrl(const Invitation& v) {
  return (v.tls ? QStringLiteral("wss://") : QStringLiteral("ws://")) + HostPort(v) +
         RoomPath(v.room);
}

// Reads the three forms written above. Only the link prefix is matched case-insensitively.
// "?tls=1" must come last, since the trailing slash is chopped only after it has been removed. For
// example, "wss:h:443/R/S" gives tls, host h, port 443, room R and secret S.
std::optional<Invitation> ParseInvitation(QStringView input) {
  QString text = input.trimmed().toString();
  Invitation v;
  if (text.startsWith(QLatin1String("shmyakalki://"), Qt::CaseInsensitive)) {
    text = text.mid(13);
    if (text.endsWith(QLatin1String("?tls=1"))) {
      v.tls = true;
      text.chop(6);
    }
    if (text.endsWith(u'/')) text.chop(1);  // some programs add one to a link
  } else if (text.startsWith(QLatin1String("wss:"))) {
    v.tls = true;
    text = text.mid(4);
  }
  const QStringList parts = text.split(u'/');
  if (parts.size() != 3) return std::nullopt;
  const QString& hostPort = parts[0];
  // The last colon separates the port, so a bracketed IPv6 host keeps its own colons. A colon at
  // index 0 means an empty host, which is rejected. An unbracketed "::1:80" yields host "::1",
  // which ValidHost rejects.
  const qsizetype colon = hostPort.lastIndexOf(u':');
  if (colon <= 0) return std::nullopt;
  QString host = hostPort.left(colon);
  bool bracketed = false;
  if (host.startsWith(u'[') && host.endsWith(u']')) {
    host = host.mid(1, host.size() - 2);
    bracketed = true;
  }
  bool ok = false;
  const uint port = hostPort.mid(colon + 1).toUInt(&ok);
  if (!ok || port < 1 || port > 65535 || !ValidHost(host, bracketed)) return std::nullopt;
  // The secret must be exactly 2 * kSecretBytes lowercase hex characters.
  if (!IsRoomId(parts[1]) || !IsHex(parts[2], 2 * kSecretBytes)) return std::nullopt;
  v.host = host;
  v.port = static_cast<quint16>(port);
  v.room = parts[1];
  v.secret = parts[2];
  return v;
}

// Draws the bytes from the system generator. toHex writes lowercase, 2 * bytes characters, which
// is what IsHex accepts.
QString RandomHex(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  auto* gen = QRandomGenerator::system();
  for (int i = 0; i < bytes; ++i) raw[i] = static_cast<char>(gen->bounded(256));
  return QString::fromLatin1(raw.toHex());
}

// A 32-byte SHA-256 of the secret's UTF-8 bytes.
QByteArray SecretHash(QStringView secret) {
  return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
}

// For equal lengths, every byte is compared, so the time does not depend on where the inputs
// differ; different lengths return false at once.
bool ConstantTimeEqual(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

// Only lowercase hex is accepted; "AB" fails.
bool IsHex(QStringView text, qsizetype chars) {
  if (text.size() != chars) return false;
  for (const QChar c : text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  return true;
}

// Accepts 1 to kMaxShardLength lowercase ASCII letters and digits.
bool IsShardName(QStringView text) {
  if (text.isEmpty() || text.size() > kMaxShardLength) return false;
  for (const QChar c : text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))) return false;
  return true;
}

// Split at the first dash: "eu1-<hex>" needs the shard name "eu1" and 2 * kRoomIdBytes hex
// characters after it. Without a dash, the whole text must be that hex.
bool IsRoomId(QStringView text) {
  const qsizetype dash = text.indexOf(u'-');
  if (dash < 0) return IsHex(text, 2 * kRoomIdBytes);
  return IsShardName(text.left(dash)) && IsHex(text.mid(dash + 1), 2 * kRoomIdBytes);
}

// An empty room gives the root path "/".
QString RoomPath(const QString& room) {
  return room.isEmpty() ? QStringLiteral("/") : QStringLiteral("/r/") + room;
}

}  // namespace shm::net
