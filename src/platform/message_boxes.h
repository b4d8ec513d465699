#pragma once

#include <memory>
#include <string>

#include "engine/window_ops.h"

class QTimer;

namespace shm {

// Message boxes and the busy pointer, as Qt shows them. A box is owned by the active window.
class QtMessageBoxes final : public MessageBoxes {
 public:
  using MessageBoxes::Message;

  QtMessageBoxes() = default;
  ~QtMessageBoxes() override;
  QtMessageBoxes(const QtMessageBoxes&) = delete;
  QtMessageBoxes& operator=(const QtMessageBoxes&) = delete;

  Answer Message(const std::string& text, Icon icon, Buttons buttons,
                 const std::string& title) override;
  void SetBusy(bool busy) override;

  // From now on the busy pointer comes only once the program has stayed busy for `ms` with
  // its event loop running; below zero (the default) it comes at once. A busy spell that
  // ends before the event loop runs again (the settings file read at start-up) never shows
  // it: it would come and go faster than a person sees, and the pointer theme it loads is a
  // large part of the start-up's work.
  void DelayBusyPointer(int ms);

 private:
  void ShowBusyPointer();

  bool busy_ = false;
  bool pointerShown_ = false;
  int delayMs_ = -1;
  std::unique_ptr<QTimer> delay_;
};

}  // namespace shm
