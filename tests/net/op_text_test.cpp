// The operations' text written directly (OpEncoder) is the text QJsonDocument writes for the
// same fields, byte for byte: keys in order, whole numbers as integers, numbers beyond what a
// double holds exactly as the shortest double, every hatch and flag, texts with every control
// character, quotes, Cyrillic and four-byte characters, and texts that are not UTF-8.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include <QJsonDocument>
#include <QJsonObject>

#include "net/protocol.h"
#include "net_helpers.h"

namespace shm::test {
namespace {

// Checks that each operation text written directly by net::OpEncoder equals, byte for byte, what
// net::Encode writes for a QJsonObject holding the same fields. Each row pairs a direct lambda
// with a reference lambda, and the single parameterized test runs both and compares the bytes. The
// row builders feed the same captured arguments to both sides, so a row can only fail on encoding.
// N casts a 64-bit integer to double, so the reference side holds the nearest double, and any
// value past 2^53 is rounded the way a JSON number is.
QJsonValue N(std::int64_t v) { return QJsonValue(static_cast<double>(v)); }
// Takes the object by value and returns the copy with the ink's colour under "c" and its player
// under "p", so nested calls can build a reference object in one expression.
QJsonObject WithInk(QJsonObject o, Ink ink) {
  o.insert(QStringLiteral("c"), ink.colour);
  o.insert(QStringLiteral("p"), ink.player);
  return o;
}
// QJsonObject keeps its keys sorted, so inserting "op" last still puts it in key order in the
// written text; the direct encoder must match that order.
QByteArray Reference(const char* op, QJsonObject fields = {}) {
  fields.insert(QStringLiteral("op"), QLatin1String(op));
  return net::Encode("op", fields);
}

// Both sides are deferred so they run inside the test body, where a mismatch is reported under the
// row's name.
struct OpTextRow {
  std::string name;
  std::function<QByteArray()> direct;
  std::function<QByteArray()> reference;
};
class OpText : public ::testing::TestWithParam<OpTextRow> {};

// Comparing QByteArrays means a failure prints both texts, which shows the first differing byte.
TEST_P(OpText, SameBytesAsTheJsonDocument) {
  EXPECT_EQ(GetParam().direct(), GetParam().reference());
}

// 2^53 is 9007199254740992, the edge of the range where every integer has an exact double; kExact
// + 1 becomes kExact again as a double, so rows on either side of it test the rounding.
constexpr std::int64_t kExact = std::int64_t{1} << 53;
using E = net::OpEncoder;

// Captures by value, because the row outlives the call that built it and the lambdas run later.
OpTextRow LineRow(std::string name, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                  std::int64_t y2, Ink ink) {
  return {std::move(name), [=] { return E::Line(x1, y1, x2, y2, ink); }, [=] {
            return Reference("line", WithInk({{QStringLiteral("x1"), N(x1)},
                                              {QStringLiteral("y1"), N(y1)},
                                              {QStringLiteral("x2"), N(x2)},
                                              {QStringLiteral("y2"), N(y2)}},
                                             ink));
          }};
}
// QString::fromStdString decodes UTF-8 and replaces malformed sequences, so the rows with bad
// bytes pass only if the direct encoder replaces them the same way.
OpTextRow TextRow(std::string name, const char* op, std::string text) {
  return {std::move(name), [=] { return E::Text(op, text); },
          [=] { return Reference(op, {{QStringLiteral("text"), QString::fromStdString(text)}}); }};
}
// Builds all 32 C0 control bytes, then DEL, quote, backslash and slash, so characters JSON must
// escape sit beside ones it may leave as they are.
std::string Controls() {
  std::string all;
  for (int c = 0; c < 0x20; ++c) all += static_cast<char>(c);
  return all + "\x7f\"\\/";
}
// kIcon is indexed by the enum's integer value, so it assumes Icon runs from None at 0 to Critical
// at 4 in this order; for example, Icon::Question picks "question" at index 3.
OpTextRow MessageRow(std::string name, std::string text, Icon icon, std::string title) {
  static const char* const kIcon[] = {"none", "information", "exclamation", "question",
                                      "critical"};
  return {std::move(name), [=] { return E::Message(text, icon, title); }, [=] {
            return Reference("message",
                             {{QStringLiteral("text"), QString::fromStdString(text)},
                              {QStringLiteral("icon"), QLatin1String(kIcon[static_cast<int>(icon)])},
                              {QStringLiteral("title"), QString::fromStdString(title)}});
          }};
}

// FieldRect's coordinates go in without N, and the hatch table relies on Frame, Horizontal and
// Vertical being 0, 1 and 2.
OpTextRow FieldRow(std::string name, FieldRect f) {
  static const char* const kHatch[] = {"frame", "horizontal", "vertical"};
  return {std::move(name), [=] { return E::Field(f); }, [=] {
            return Reference("field", {{QStringLiteral("left"), f.left},
                                       {QStringLiteral("top"), f.top},
                                       {QStringLiteral("width"), f.width},
                                       {QStringLiteral("height"), f.height},
                                       {QStringLiteral("visible"), f.visible},
                                       {QStringLiteral("hatch"),
                                        QLatin1String(kHatch[static_cast<int>(f.hatch)])}});
          }};
}

// The rows cover every operation at least once, with the limits of each numeric field and every
// enum value that has a text.
const OpTextRow kRows[] = {
    {"open", [] { return E::Open(); }, [] { return Reference("open"); }},
    {"show", [] { return E::Show(); }, [] { return Reference("show"); }},
    {"close", [] { return E::Close(); }, [] { return Reference("close"); }},
    {"clear", [] { return E::Clear(); }, [] { return Reference("clear"); }},
    {"hidetarg", [] { return E::HideTarg(); }, [] { return Reference("hidetarg"); }},
    {"copy", [] { return E::Copy(); }, [] { return Reference("copy"); }},
    LineRow("line_grid", 0, 300, 9000, 300, {7, 0}),
    LineRow("line_player", 1500, 1800, 1650, 1950, {12, 8}),
    LineRow("line_negative", -150, -1, -kExact, 0, {0, 0}),
    LineRow("line_exact_limits", kExact, -kExact, kExact - 1, 1, {15, 1}),
    LineRow("line_beyond_exact", kExact + 1, -kExact - 1, INT64_MAX, INT64_MIN, {1, 2}),
    {"circle_dot", [] { return E::Circle(600, 900, 60, {14, 3}, CircleKind::Dot); },
     [] {
       // Only the int64 coordinates go through N; the radius is passed as a plain int, as the
       // encoder receives it.
       return Reference("circle", WithInk({{QStringLiteral("x"), N(600)},
                                           {QStringLiteral("y"), N(900)},
                                           {QStringLiteral("r"), 60},
                                           {QStringLiteral("blink"), false}},
                                          {14, 3}));
     }},
    {"circle_blink", [] { return E::Circle(-5, 1 << 30, 0, {4, 0}, CircleKind::Blink); },
     [] {
       // 1 << 30 is 1073741824, large enough to need every digit written out rather than an
       // exponent.
       return Reference("circle", WithInk({{QStringLiteral("x"), N(-5)},
                                           {QStringLiteral("y"), N(1 << 30)},
                                           {QStringLiteral("r"), 0},
                                           {QStringLiteral("blink"), true}},
                                          {4, 0}));
     }},
    {"fillstyle_solid", [] { return E::FillStyle(FillStyle::Solid); },
     [] { return Reference("fillstyle", {{QStringLiteral("solid"), true}}); }},
    {"fillstyle_transparent", [] { return E::FillStyle(FillStyle::Transparent); },
     [] { return Reference("fillstyle", {{QStringLiteral("solid"), false}}); }},
    {"fillcolor", [] { return E::FillColor({9, 5}); },
     [] { return Reference("fillcolor", WithInk({}, {9, 5})); }},
    {"turnlabelvisible", [] { return E::TurnLabelVisible(true); },
     [] { return Reference("turnlabelvisible", {{QStringLiteral("visible"), true}}); }},
    {"targ", [] { return E::Targ(4350, -75); },
     [] { return Reference("targ", {{QStringLiteral("left"), N(4350)}, {QStringLiteral("top"), N(-75)}}); }},
    {"mark_crush", [] { return E::Mark(300, 600, MarkKind::Crush); },
     [] {
       // MarkKind::Crush is written as crush true; the next row checks that Doomed gives false.
       return Reference("mark", {{QStringLiteral("x"), N(300)},
                                 {QStringLiteral("y"), N(600)},
                                 {QStringLiteral("crush"), true}});
     }},
    {"mark_doomed", [] { return E::Mark(0, 0, MarkKind::Doomed); },
     [] {
       return Reference("mark", {{QStringLiteral("x"), N(0)},
                                 {QStringLiteral("y"), N(0)},
                                 {QStringLiteral("crush"), false}});
     }},
    {"cursor_hidden", [] { return E::Cursor(false); },
     [] { return Reference("cursor", {{QStringLiteral("visible"), false}}); }},
    {"movecursor_limits", [] { return E::MoveCursor(INT32_MIN, INT32_MAX); },
     [] {
       // The extremes of a 32-bit int, -2147483648 and 2147483647, must come out as plain integers
       // on both sides.
       return Reference("movecursor", {{QStringLiteral("left"), INT32_MIN},
                                       {QStringLiteral("top"), INT32_MAX}});
     }},
    FieldRow("field_frame", {0, 0, 1200, 2400, false, Hatch::Frame}),
    FieldRow("field_horizontal", {-300, 450, 0, INT32_MAX, true, Hatch::Horizontal}),
    FieldRow("field_vertical", {INT32_MIN, INT32_MAX, 7, 9, true, Hatch::Vertical}),
    TextRow("turnlabel_cyrillic", "turnlabel", "Ход игрока 3: Боря"),
    TextRow("commentary_empty", "commentary", ""),
    TextRow("survivors_controls", "survivors", Controls()),
    TextRow("caption_four_byte", "caption", "\xF0\x9F\x98\x80 \xE2\x82\xAC \xEF\xBF\xBF"),
    TextRow("caption_not_utf8", "caption", "a\xFF\xC3(b"),
    TextRow("caption_encoded_surrogate", "caption", "\xED\xA0\x80x"),
    TextRow("caption_overlong", "caption", "\xC0\xAF"),
    MessageRow("message_crash", "Шмяк!\nВрезались \"оба\"", Icon::Exclamation, ""),
    MessageRow("message_titled", "win", Icon::Information, "Шмякалки"),
    MessageRow("message_each_icon", "?", Icon::Question, "t\tx"),
    MessageRow("message_critical_bad_title", "x", Icon::Critical, "\xFE"),
    MessageRow("message_none", "", Icon::None, ""),
    {"sound", [] { return E::Sound("crash.wav"); },
     [] { return Reference("sound", {{QStringLiteral("file"), QStringLiteral("crash.wav")}}); }},
    {"computerkey", [] { return E::ComputerKey(8, 65535); },
     [] {
       // 65535 is the top of an unsigned 16-bit key code.
       return Reference("computerkey", {{QStringLiteral("player"), 8},
                                        {QStringLiteral("code"), 65535}});
     }},
};
// ValuesIn makes one test instance per row, and ByName() supplies each instance's name.
INSTANTIATE_TEST_SUITE_P(Rows, OpText, ::testing::ValuesIn(kRows), ByName());

}  // namespace
}  // namespace shm::test
