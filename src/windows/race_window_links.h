#pragma once

namespace shm {

// The options window as the race window sees it: hidden while a race begins, shown again when
// the race window closes.
class OptionsWindowLink {
 public:
  virtual ~OptionsWindowLink() = default;
  virtual void ShowOptions(bool visible) = 0;
};

// The race window's menu entries that lead to other windows and to the race file.
class RaceMenuActions {
 public:
  virtual ~RaceMenuActions() = default;
  virtual void SaveRace() = 0;     // "Сохранить гонку..."
  virtual void LoadRace() = 0;     // "Загрузить гонку..."
  virtual void ShowHelp() = 0;     // "&Содержание"
  virtual void ShowAbout() = 0;    // "О программе..."
  virtual void ReplayRace() {}     // "Просмотр гонки...": a saved race played in a window of its own
};

}  // namespace shm
