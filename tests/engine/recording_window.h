#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/race.h"

namespace shm::test {

// A race window that writes down every call in order and answers from a script.
// Calls are recorded as "op(arg,arg,...)"; texts are recorded as they are.
class RecordingWindow final : public RaceWindowOps {
 public:
  std::vector<std::string> calls;
  // Whose mark each drawing call draws, one entry per line, fill colour or circle: "line 3",
  // "fill 0", "dot 2", "blink 0" (the player, 0 for nobody).
  std::vector<std::string> owners;
  std::deque<Answer> answers;  // answers of Yes/No boxes; No when empty
  std::deque<int> draws;       // results 1 to 8 of the next random draws; 1 when empty
  TwipSize outer{19200, 14400};
  bool clipboardFails = false;

  // Calls whose op name is one of `ops`, in order.
  std::vector<std::string> Only(std::initializer_list<std::string> ops) const;
  // The texts of every message box, in order.
  std::vector<std::string> Messages() const;
  void Clear() {
    calls.clear();
    owners.clear();
  }

  Answer Message(const std::string& text, Icon icon, Buttons buttons,
                 const std::string& title) override;
  void SetBusy(bool busy) override { Log("busy", {busy ? "1" : "0"}); }
  void OpenWindow() override { Log("open", {}); }
  void ShowWindow() override { Log("show", {}); }
  void CloseWindow() override { Log("close", {}); }
  TwipSize OuterSize() override { return outer; }
  void PlaceLabels() override { Log("labels", {}); }
  void ShowOptions(bool visible) override { Log("options", {visible ? "1" : "0"}); }
  void ClearPicture() override { Log("cls", {}); }
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
            Ink ink) override;
  void SetFillStyle(FillStyle style) override;
  void SetFillColor(Ink ink) override;
  void Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind kind) override;
  void SetTurnLabel(const std::string& text) override { Log("lbl", {text}); }
  void ShowTurnLabel(bool visible) override { Log("lblvisible", {visible ? "1" : "0"}); }
  void SetCommentary(const std::string& text) override { Log("lblMes", {text}); }
  void SetSurvivors(const std::string& text) override { Log("lblPovr", {text}); }
  void SetCaption(const std::string& text) override { Log("caption", {text}); }
  void SetPauseTimer(bool running) override { Log("pause", {running ? "1" : "0"}); }
  void SetBlinkTimer(bool running) override { Log("blink", {running ? "1" : "0"}); }
  void SetThinkTimer(bool running) override { Log("think", {running ? "1" : "0"}); }
  void ComputerKey(int player, int code) override {
    Log("computer", {std::to_string(player), std::to_string(code)});
  }
  void ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) override {
    Log("mark", {std::to_string(x), std::to_string(y), kind == MarkKind::Doomed ? "doomed" : "crush"});
  }
  void ShowTarg(std::int64_t left, std::int64_t top) override;
  void HideTarg() override { Log("hidetarg", {}); }
  void ShowCursor(bool visible) override { Log("cursorvisible", {visible ? "1" : "0"}); }
  void MoveCursor(std::int32_t left, std::int32_t top) override;
  void ShowField(const FieldRect& field) override;
  bool PictureToClipboard(std::string& error) override;
  void PlaySound(const std::string& file) override { Log("sound", {file}); }
  double Random() override;

 private:
  void Log(const std::string& op, std::initializer_list<std::string> args);
};

// A race with its own state and recording window.
struct Fixture {
  RaceState state;
  RecordingWindow window;
  Race race{state, window};

  // Puts a race of `count` players on a board of mw x mh into an open window, without drawing:
  // everybody alive, at rest, names "P1".."P8", Curg 1, keys unlocked.
  void Setup(int count, int mw = 22, int mh = 19);
};

}  // namespace shm::test
