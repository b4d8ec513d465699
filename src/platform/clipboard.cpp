#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/platform_texts.h"

namespace shm {

bool QtClipboard::PutImage(const QImage& picture, std::string& error) {
  if (picture.isNull()) {
    error = platform_texts::kNoPicture;
    return false;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    error = platform_texts::kNoClipboard;
    return false;
  }
  clipboard->setImage(picture);
  // Qt reports no failure of its own; a clipboard that does not hold the picture afterwards
  // refused it.
  const QMimeData* held = clipboard->mimeData();
  if (held == nullptr || !held->hasImage()) {
    error = platform_texts::kClipboardRefused;
    return false;
  }
  return true;
}

}  // namespace shm
