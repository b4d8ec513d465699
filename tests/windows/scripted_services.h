#pragma once

#include <QImage>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/window_ops.h"
#include "platform/services.h"
#include "windows/race_window_links.h"

namespace shm::test {

// One message box as the rules asked for it.
struct ShownMessage {
  std::string text;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  std::string title;
};

// Message boxes answered from a script: Yes/No boxes take the next answer (No when the script
// is empty), OK boxes return OK. `onMessage` runs while the box "is open".
class ScriptedMessages final : public MessageBoxes {
 public:
  using MessageBoxes::Message;

  std::vector<ShownMessage> shown;
  std::deque<Answer> answers;
  std::vector<bool> busy;
  std::function<void(const ShownMessage&)> onMessage;

  Answer Message(const std::string& text, Icon icon, Buttons buttons,
                 const std::string& title) override;
  void SetBusy(bool on) override { busy.push_back(on); }

  std::vector<std::string> Texts() const;
  int Count(const std::string& text) const;
};

// Random draws from a script; 0 when the script is empty.
class ScriptedRandom final : public RandomSource {
 public:
  std::deque<double> draws;
  double Next() override;
};

class RecordingSound final : public Sound {
 public:
  std::vector<std::string> played;
  void Play(const std::string& file) override { played.push_back(file); }
};

// Keeps what it is given instead of touching the system clipboard, or fails when told to.
class RecordingClipboard final : public Clipboard {
 public:
  int calls = 0;
  QImage last;
  bool fail = false;
  std::string failure = "Буфер занят другой программой.";
  bool PutImage(const QImage& picture, std::string& error) override;
};

class RecordingOptions final : public OptionsWindowLink {
 public:
  std::vector<bool> shown;
  void ShowOptions(bool visible) override { shown.push_back(visible); }
};

class RecordingMenu final : public RaceMenuActions {
 public:
  std::vector<std::string> calls;
  void SaveRace() override { calls.emplace_back("save"); }
  void LoadRace() override { calls.emplace_back("load"); }
  void ShowHelp() override { calls.emplace_back("help"); }
  void ShowAbout() override { calls.emplace_back("about"); }
};

}  // namespace shm::test
