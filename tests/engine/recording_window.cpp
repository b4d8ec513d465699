/*
 * Implements the test RecordingWindow and Fixture::Setup. Log writes each window call as one
 * "op(arg,...)" string in calls, and drawing calls also add an owner entry. Only and Messages
 * filter that log, while Yes/No boxes and random draws are answered from the answers and draws
 * queues.
 */
#include "recording_window.h"

#include <algorithm>

namespace shm::test {

// Arguments are joined with commas and no spaces: {"-150", "-150"} for "cursor" gives
// "cursor(-150,-150)", and no arguments gives "open()".
void RecordingWindow::Log(const std::string& op, std::initializer_list<std::string> args) {
  std::string call = op + "(";
  bool first = true;
  for (const std::string& a : args) {
    if (!first) call += ",";
    call += a;
    first = false;
  }
  calls.push_back(call + ")");
}

std::vector<std::string> RecordingWindow::Only(std::initializer_list<std::string> ops) const {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    // The op name is the text before the first parenthesis, so "field(1500,...)" matches "field".
    const std::string op = c.substr(0, c.find('('));
    if (std::find(ops.begin(), ops.end(), op) != ops.end()) out.push_back(c);
  }
  return out;
}

std::vector<std::string> RecordingWindow::Messages() const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind("msg(", 0) == 0) out.push_back(c.substr(c.find(',', c.find(',', 4) + 1) + 1, std::string::npos));
  for (std::string& m : out) m.pop_back();
  return out;
}

Answer RecordingWindow::Message(const std::string& text, Icon icon, Buttons buttons,
                                const std::string& title) {
  static const char* const icons[] = {"none", "information", "exclamation", "question",
                                      "critical"};
  Log("msg", {icons[static_cast<int>(icon)], buttons == Buttons::YesNo ? "yesno" : "ok",
              title.empty() ? text : title + "|" + text});
  // Ok boxes never consume a scripted answer; only Yes/No boxes take the next one, or No when the
  // queue is empty.
  if (buttons == Buttons::Ok) return Answer::Ok;
  Answer a = Answer::No;
  if (!answers.empty()) {
    a = answers.front();
    answers.pop_front();
  }
  return a;
}

void RecordingWindow::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                           Ink ink) {
  Log("line", {std::to_string(x1), std::to_string(y1), std::to_string(x2), std::to_string(y2),
               std::to_string(ink.colour)});
  owners.push_back("line " + std::to_string(ink.player));
}

void RecordingWindow::SetFillColor(Ink ink) {
  Log("fillcolor", {std::to_string(ink.colour)});
  owners.push_back("fill " + std::to_string(ink.player));
}

void RecordingWindow::SetFillStyle(FillStyle style) {
  Log("fillstyle", {style == FillStyle::Solid ? "solid" : "transparent"});
}

void RecordingWindow::Circle(std::int64_t x, std::int64_t y, int radius, Ink outline,
                             CircleKind kind) {
  Log("circle", {std::to_string(x), std::to_string(y), std::to_string(radius),
                 std::to_string(outline.colour)});
  owners.push_back(std::string(kind == CircleKind::Blink ? "blink " : "dot ") +
                   std::to_string(outline.player));
}

void RecordingWindow::ShowTarg(std::int64_t left, std::int64_t top) {
  Log("targ", {std::to_string(left), std::to_string(top)});
}

void RecordingWindow::MoveCursor(std::int32_t left, std::int32_t top) {
  Log("cursor", {std::to_string(left), std::to_string(top)});
}

void RecordingWindow::ShowField(const FieldRect& f) {
  static const char* const hatches[] = {"frame", "horizontal", "vertical"};
  Log("field", {std::to_string(f.left), std::to_string(f.top), std::to_string(f.width),
                std::to_string(f.height), hatches[static_cast<int>(f.hatch)]});
}

bool RecordingWindow::PictureToClipboard(std::string& error) {
  Log("clipboard", {});
  if (clipboardFails) error = "clipboard busy";
  return !clipboardFails;
}

double RecordingWindow::Random() {
  int k = 1;
  if (!draws.empty()) {
    k = draws.front();
    draws.pop_front();
  }
  // A scripted k of 1 to 8 becomes the bottom of the k-th eighth of [0, 1): 5 gives 0.5, and an
  // empty queue gives 0.
  return (k - 1) / 8.0;
}

void Fixture::Setup(int count, int mw, int mh) {
  state.GamerCount = static_cast<std::int16_t>(count);
  state.MW = static_cast<std::int16_t>(mw);
  state.MH = static_cast<std::int16_t>(mh);
  // Placed is set before ResetRace so every slot lands on its start node instead of -1. Keys are
  // unlocked and the log cleared afterwards, so a test sees only its own calls.
  state.Placed = true;
  for (int i = 1; i <= kMaxGamers; ++i) state.Gamers[static_cast<std::size_t>(i)].Name = "P" + std::to_string(i);
  race.OpenWindowIfClosed();
  race.ResetRace();
  state.Locked = false;
  window.Clear();
}

}  // namespace shm::test
