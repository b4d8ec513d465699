#pragma once

#include <cstdint>
#include <string>

#include "engine/window_ops.h"

namespace shm::test {

// A race window that shows nothing: every box is answered at once (OK, or No to a question),
// the clipboard always takes the picture, and draws come from a small fixed generator.
// For tests, benchmarks and fuzz targets that only care about the race state.
class QuietWindow : public RaceWindowOps {
 public:
  TwipSize outer{19200, 14400};
  int messages = 0;            // boxes shown so far
  std::uint32_t seed = 2092;   // of the draws

  Answer Message(const std::string&, Icon, Buttons buttons, const std::string&) override {
    ++messages;
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
  }
  void SetBusy(bool) override {}
  void OpenWindow() override {}
  void ShowWindow() override {}
  void CloseWindow() override {}
  TwipSize OuterSize() override { return outer; }
  void PlaceLabels() override {}
  void ShowOptions(bool) override {}
  void ClearPicture() override {}
  void Line(std::int64_t, std::int64_t, std::int64_t, std::int64_t, Ink) override {}
  void SetFillStyle(FillStyle) override {}
  void SetFillColor(Ink) override {}
  void Circle(std::int64_t, std::int64_t, int, Ink, CircleKind) override {}
  void SetTurnLabel(const std::string&) override {}
  void ShowTurnLabel(bool) override {}
  void SetCommentary(const std::string&) override {}
  void SetSurvivors(const std::string&) override {}
  void SetCaption(const std::string&) override {}
  void SetPauseTimer(bool) override {}
  void SetBlinkTimer(bool) override {}
  void SetThinkTimer(bool) override {}
  void ComputerKey(int, int) override {}
  void ShowMark(std::int64_t, std::int64_t, MarkKind) override {}
  void ShowTarg(std::int64_t, std::int64_t) override {}
  void HideTarg() override {}
  void ShowCursor(bool) override {}
  void MoveCursor(std::int32_t, std::int32_t) override {}
  void ShowField(const FieldRect&) override {}
  bool PictureToClipboard(std::string&) override { return true; }
  void PlaySound(const std::string&) override {}
  double Random() override {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  }
};

}  // namespace shm::test
