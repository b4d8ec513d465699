#pragma once

#include "files/com_dlg.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

#include "engine/race.h"
#include "engine/window_ops.h"
#include "platform/preferences.h"
#include "platform/services.h"
#include "windows/frm_main.h"
#include "windows/race_window_links.h"

namespace shm {

// The race window as the rules see it: every operation of RaceWindowOps carried out on a real
// frmMain, and the window's keys, ticks, menu choices and close box handed to the Race.
// Message boxes, clipboard, sound and random numbers come from the services passed in.
class RaceWindowHost final : public QObject, public RaceWindowOps {
  Q_OBJECT
 public:
  using RaceWindowOps::Message;

  RaceWindowHost(MessageBoxes& messages, Clipboard& clipboard, Sound& sound,
                 RandomSource& random, QObject* parent = nullptr);
  ~RaceWindowHost() override;
  RaceWindowHost(const RaceWindowHost&) = delete;
  RaceWindowHost& operator=(const RaceWindowHost&) = delete;

  // The Race takes this host in its constructor, so it is set afterwards.
  void SetRace(Race* race);
  // Null until those windows exist: then the calls do nothing.
  void SetOptionsWindow(OptionsWindowLink* options) { options_ = options; }
  void SetMenuActions(RaceMenuActions* actions) { menu_ = actions; }
  // The save dialog of «Сервис» → "Сохранить поле как рисунок..."; none: the entry does nothing.
  void SetFileDialogs(FileDialogs* dialogs) { dialogs_ = dialogs; }
  // The board saved as a picture file: SVG for a name ending in ".svg", else PNG, at `zoom`.
  bool ExportBoard(const QString& path, double zoom, QString& error);
  // Where the board's zoom and palette are remembered; null: nothing is remembered.
  // The danger marks' switch is read from there at once.
  void SetPreferences(Preferences* preferences);
  // «Сервис» → "Отмечать опасные узлы": RaceState::DangerOn, remembered; the marks of a frame
  // that shows come or go at once.
  void SetDangerMarks(bool on);

  // The open race window, or null.
  frmMain* Window() const { return window_; }
  // The think timer: while it runs, each tick lets the computer press one key.
  QTimer* ThinkTimer() { return &think_; }

  // RaceWindowOps.
  Answer Message(const std::string& text, Icon icon, Buttons buttons,
                 const std::string& title) override;
  void SetBusy(bool busy) override;

  void OpenWindow() override;
  void ShowWindow() override;
  void CloseWindow() override;
  TwipSize OuterSize() override;
  void PlaceLabels() override;
  void ShowOptions(bool visible) override;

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

  void ShowTarg(std::int64_t left, std::int64_t top) override;
  void HideTarg() override;
  void ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) override;
  void ShowCursor(bool visible) override;
  void MoveCursor(std::int32_t left, std::int32_t top) override;
  void ShowField(const FieldRect& field) override;

  std::uint32_t MoveMark() override;
  bool BackToMark(std::uint32_t mark) override;

  bool PictureToClipboard(std::string& error) override;
  void PlaySound(const std::string& file) override;
  double Random() override;

 signals:
  // The race window has closed; the options window, when there is one, is back.
  void windowClosed();

 private:
  void OnKey(int code);
  void OnMenu(frmMain::MenuItem item);
  void OnCloseBox();
  void OnPlacementClick(std::int64_t x, std::int64_t y, bool twice);
  void Dispose();
  void ApplyPreferences(frmMain* window);
  void ReadDangerOn();
  // Remembers the language chosen in the menus (empty: the system's) for the next start.
  void ChooseLanguage(const QString& language);

  MessageBoxes& messages_;
  FileDialogs* dialogs_ = nullptr;
  Clipboard& clipboard_;
  Sound& sound_;
  RandomSource& random_;
  Race* race_ = nullptr;
  OptionsWindowLink* options_ = nullptr;
  RaceMenuActions* menu_ = nullptr;
  Preferences* preferences_ = nullptr;
  QPointer<frmMain> window_;
  QTimer think_;
};

}  // namespace shm
