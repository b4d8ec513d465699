/*
 * Writes each RaceWindowOps call as one line on the output, so a transcript records everything the
 * race asks of its window. Texts pass through EscapeText to stay on one line. Yes/no messages and
 * Random take their values from the front of the answers and draws queues, with a default when a
 * queue is empty. drawn_ counts lines and circles, so MoveMark and BackToMark track the picture by
 * number alone.
 */
#include "script_window.h"

namespace shm {

// The backslash is doubled so an escaped CR or LF can be told from a literal backslash followed by
// r or n: a real LF prints as \n, while the two characters backslash and n print as \\n.
std::string EscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {
const char* IconName(Icon icon) {
  switch (icon) {
    case Icon::Information: return "information";
    case Icon::Exclamation: return "exclamation";
    case Icon::Question: return "question";
    case Icon::Critical: return "critical";
    // None, like any value not listed, gives "none".
    case Icon::None: break;
  }
  return "none";
}
}  // namespace

Answer ScriptWindow::Message(const std::string& text, Icon icon, Buttons buttons,
                             const std::string& /*title*/) {
  out_ << "message " << IconName(icon) << ' ' << (buttons == Buttons::YesNo ? "yesno" : "ok")
       << ' ' << EscapeText(text) << '\n';
  // Only yes/no messages consume an answer and print an answer line.
  if (buttons != Buttons::YesNo) return Answer::Ok;
  bool yes = false;
  // An empty queue answers no.
  if (!answers.empty()) {
    yes = answers.front();
    answers.pop_front();
  }
  out_ << "answer " << (yes ? "yes" : "no") << '\n';
  return yes ? Answer::Yes : Answer::No;
}

void ScriptWindow::CloseWindow() {
  shown = false;
  out_ << "window close\n";
}

void ScriptWindow::ClearPicture() {
  out_ << "picture clear\n";
  drawn_ = 0;
}

bool ScriptWindow::BackToMark(std::uint32_t mark) {
  out_ << "picture back " << mark << '\n';
  // Going back resets the count to the mark, so the next MoveMark returns it.
  drawn_ = mark;
  return true;
}

// The drawing lines print the palette index alone: whose mark it is shows in the script's
// context, and the transcripts stay as they were.
void ScriptWindow::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                        Ink ink) {
  // Every line and circle counts toward the mark; fills, labels and marks do not.
  ++drawn_;
  out_ << "line " << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2 << ' ' << ink.colour << '\n';
}

void ScriptWindow::SetFillStyle(FillStyle style) {
  out_ << "fillstyle " << (style == FillStyle::Solid ? "solid" : "transparent") << '\n';
}

void ScriptWindow::SetFillColor(Ink ink) { out_ << "fillcolor " << ink.colour << '\n'; }

void ScriptWindow::Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind) {
  ++drawn_;
  out_ << "circle " << x << ' ' << y << ' ' << radius << ' ' << outline.colour << '\n';
}

void ScriptWindow::SetTurnLabel(const std::string& text) {
  out_ << "turnlabel " << EscapeText(text) << '\n';
}

void ScriptWindow::ShowTurnLabel(bool visible) {
  out_ << "turnlabel " << (visible ? "show" : "hide") << '\n';
}

void ScriptWindow::SetCommentary(const std::string& text) {
  out_ << "commentary " << EscapeText(text) << '\n';
}

void ScriptWindow::SetSurvivors(const std::string& text) {
  out_ << "survivors " << EscapeText(text) << '\n';
}

void ScriptWindow::SetCaption(const std::string& text) {
  out_ << "caption " << EscapeText(text) << '\n';
}

void ScriptWindow::SetPauseTimer(bool running) {
  out_ << "pause " << (running ? "start" : "stop") << '\n';
}

void ScriptWindow::SetBlinkTimer(bool running) {
  out_ << "blink " << (running ? "start" : "stop") << '\n';
}

void ScriptWindow::SetThinkTimer(bool running) {
  out_ << "think " << (running ? "start" : "stop") << '\n';
}

void ScriptWindow::ComputerKey(int player, int code) {
  out_ << "computer " << player << " key " << code << '\n';
}

void ScriptWindow::ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) {
  out_ << "mark " << x << ' ' << y << ' ' << (kind == MarkKind::Doomed ? "doomed" : "crush") << '\n';
}

void ScriptWindow::ShowTarg(std::int64_t left, std::int64_t top) {
  out_ << "targ show " << left << ' ' << top << '\n';
}

void ScriptWindow::HideTarg() { out_ << "targ hide\n"; }

void ScriptWindow::ShowCursor(bool visible) {
  out_ << "cursor " << (visible ? "show" : "hide") << '\n';
}

void ScriptWindow::MoveCursor(std::int32_t left, std::int32_t top) {
  out_ << "cursor " << left << ' ' << top << '\n';
}

void ScriptWindow::ShowField(const FieldRect& f) {
  const char* fill = f.hatch == Hatch::Horizontal ? "horizontal"
                     : f.hatch == Hatch::Vertical ? "vertical"
                                                  : "frame";
  out_ << "field " << f.left << ' ' << f.top << ' ' << f.width << ' ' << f.height << ' ' << fill
       << '\n';
}

bool ScriptWindow::PictureToClipboard(std::string& /*error*/) {
  // Nothing is copied: the line is printed and success is returned.
  out_ << "clipboard\n";
  return true;
}

void ScriptWindow::PlaySound(const std::string& file) { out_ << "sound " << file << '\n'; }

// A draw k from 1 to 8 gives (k - 1) / 8, so 1 gives 0.0 and 8 gives 0.875. With no draw queued, k
// is 1, so the result is 0.0 and always below 1.
double ScriptWindow::Random() {
  int k = 1;
  if (!draws.empty()) {
    k = draws.front();
    draws.pop_front();
  }
  return (k - 1) / 8.0;
}

}  // namespace shm
