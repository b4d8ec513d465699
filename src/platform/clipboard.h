#pragma once

#include <string>

#include "platform/services.h"

namespace shm {

// The system clipboard through Qt.
class QtClipboard final : public Clipboard {
 public:
  bool PutImage(const QImage& picture, std::string& error) override;
};

}  // namespace shm
