#pragma once

#include <string>

#include "engine/window_ops.h"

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

 private:
  bool busy_ = false;
};

}  // namespace shm
