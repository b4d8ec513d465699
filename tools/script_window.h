#pragma once

#include <deque>
#include <ostream>
#include <string>

#include "engine/window_ops.h"

namespace shm {

// Writes a text for one output line: CR, LF and backslash escaped.
std::string EscapeText(const std::string& text);

// The race window as text: every operation becomes one line on the output. Message answers
// and random draws come from queues the script fills.
class ScriptWindow final : public RaceWindowOps {
 public:
  explicit ScriptWindow(std::ostream& out) : out_(out) {}

  std::deque<bool> answers;   // true for Yes
  std::deque<int> draws;      // 1 to 8
  TwipSize outer{19200, 14400};

  Answer Message(const std::string& text, Icon icon, Buttons buttons,
                 const std::string& title) override;
  void SetBusy(bool) override {}

  // Whether the race window is on screen: created hidden, shown once a race starts or loads.
  // A hidden window (a start refused before any race was shown) takes no keys and no clicks.
  bool shown = false;

  void OpenWindow() override { shown = false; }
  void ShowWindow() override { shown = true; }
  void CloseWindow() override;
  TwipSize OuterSize() override { return outer; }
  void PlaceLabels() override {}
  void ShowOptions(bool) override {}

  void ClearPicture() override;
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
            Ink ink) override;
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
  void ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) override;

  void ShowTarg(std::int64_t left, std::int64_t top) override;
  void HideTarg() override;
  void ShowCursor(bool visible) override;
  void MoveCursor(std::int32_t left, std::int32_t top) override;
  void ShowField(const FieldRect& field) override;

  // A move's mark is the count of lines and circles drawn since the picture was cleared; going
  // back to it prints one line.
  std::uint32_t MoveMark() override { return drawn_; }
  bool BackToMark(std::uint32_t mark) override;

  bool PictureToClipboard(std::string& error) override;
  void PlaySound(const std::string& file) override;
  double Random() override;

 private:
  std::ostream& out_;
  std::uint32_t drawn_ = 0;
};

}  // namespace shm
