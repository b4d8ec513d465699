#pragma once

#include <cstdint>
#include <string>

#include "canvas.h"
#include "computer.h"

namespace shm {

enum class Icon { None, Information, Exclamation, Question, Critical };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };
enum class Hatch { Frame, Horizontal, Vertical };

struct TwipSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The magnetic field's rectangle as the race window shows it, in twips.
struct FieldRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 1200;
  std::int32_t height = 2400;
  bool visible = false;
  Hatch hatch = Hatch::Frame;
};

// The race window's timers, wherever a race runs.
inline constexpr int kPauseMs = 1000;  // the turn change, once
inline constexpr int kBlinkMs = 400;   // the blink of the current player's dot
inline constexpr int kThinkMs = 400;   // the computer's key: slow enough for people to follow

// Modal message boxes and the pointer: what the rules and the file flows need to talk to the
// players. A box without a title carries the application title.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Answer Message(const std::string& text, Icon icon, Buttons buttons,
                         const std::string& title) = 0;
  Answer Message(const std::string& text, Icon icon, Buttons buttons = Buttons::Ok) {
    return Message(text, icon, buttons, std::string());
  }
  // The busy pointer over the race window (or the options window, where the caller says so).
  virtual void SetBusy(bool busy) = 0;
};

// Everything the rules ask of the race window: the retained board picture is its Canvas.
// Colours are palette indices 0 to 15, with the player they mark; coordinates are twips on the
// board picture. Coordinates of lines and of the target frame
// are 64-bit because a loaded race may hold any 32-bit positions and velocities.
class RaceWindowOps : public MessageBoxes, public Canvas {
 public:
  using MessageBoxes::Message;

  // Life of the window.
  virtual void OpenWindow() = 0;    // creates a fresh, hidden race window at its maximised size
  virtual void ShowWindow() = 0;    // makes it visible
  virtual void CloseWindow() = 0;   // closes it; the rules run the closing sequence themselves
  virtual TwipSize OuterSize() = 0; // outer width and height of the race window
  virtual void PlaceLabels() = 0;   // moves the three labels to the bottom of the window
  virtual void ShowOptions(bool visible) = 0;  // shows or hides the options window

  // Labels and caption.
  virtual void SetTurnLabel(const std::string& text) = 0;
  virtual void ShowTurnLabel(bool visible) = 0;
  virtual void SetCommentary(const std::string& text) = 0;
  virtual void SetSurvivors(const std::string& text) = 0;
  virtual void SetCaption(const std::string& text) = 0;

  // Timers: Pause (kPauseMs, once) and TargTimer (kBlinkMs).
  virtual void SetPauseTimer(bool running) = 0;
  virtual void SetBlinkTimer(bool running) = 0;
  // The think timer (kThinkMs, repeating) that runs while the race waits for a key of a
  // player the computer plays.
  virtual void SetThinkTimer(bool running) = 0;
  // The computer has chosen `code` for `player`; the key's own operations follow.
  virtual void ComputerKey(int player, int code) = 0;

  // Overlay shapes above the picture.
  virtual void ShowTarg(std::int64_t left, std::int64_t top) = 0;  // 600 x 600 frame
  virtual void HideTarg() = 0;   // hides the danger marks with the frame
  // A danger mark on a node of the target frame just shown (nodes in twips).
  virtual void ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) = 0;
  virtual void ShowCursor(bool visible) = 0;
  virtual void MoveCursor(std::int32_t left, std::int32_t top) = 0;
  virtual void ShowField(const FieldRect& field) = 0;

  // Undo: where a move's drawing begins in the retained picture, and the picture taken back to
  // such a place. A window that keeps no list of its drawing takes the defaults: BackToMark
  // answers false and the race draws the board again from its history.
  virtual std::uint32_t MoveMark() { return 0; }
  virtual bool BackToMark(std::uint32_t mark) {
    (void)mark;
    return false;
  }

  // Services.
  virtual bool PictureToClipboard(std::string& error) = 0;
  virtual void PlaySound(const std::string& file) = 0;
  virtual double Random() = 0;  // uniform in [0, 1)
};

}  // namespace shm
