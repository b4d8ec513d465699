#include "clipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QVariant>
#include <utility>

#include "platform/platform_texts.h"

namespace shm {

namespace {

const QString kPngFormat = QStringLiteral("image/png");
const QString kQtImageFormat = QStringLiteral("application/x-qt-image");

// The board's picture as the clipboard holds it: PNG bytes, encoded once when
// the picture is put there, and the picture itself for this program's own
// readers. Qt's image data would be offered in every format Qt can write, each
// encoded from the full picture when asked for; a desktop's clipboard manager
// asks for all of them when the program ends, and the program lived on for
// seconds while it did. One lossless, compact format every reader knows is
// enough.
class PictureMimeData final : public QMimeData {
public:
  PictureMimeData(QImage picture, QByteArray png)
      : picture_(std::move(picture)), png_(std::move(png)) {}

  QStringList formats() const override { return {kPngFormat}; }

  bool hasFormat(const QString &mimeType) const override {
    return mimeType == kPngFormat || mimeType == kQtImageFormat;
  }

protected:
  QVariant retrieveData(const QString &mimeType,
                        QMetaType type) const override {
    if (mimeType == kPngFormat) {
      return png_;
    }
    if (mimeType == kQtImageFormat) {
      if (type.id() == QMetaType::QByteArray) {
        return png_;
      }
      return picture_;
    }
    return {};
  }

private:
  QImage picture_;
  QByteArray png_;
};

} // namespace

bool QtClipboard::PutImage(const QImage &picture, std::string &error) {
  if (picture.isNull()) {
    error = Tr(platform_texts::kNoPicture);
    return false;
  }
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    error = Tr(platform_texts::kNoClipboard);
    return false;
  }
  QByteArray png;
  {
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
      error = Tr(platform_texts::kClipboardRefused);
      return false;
    }
  }
  clipboard->setMimeData(new PictureMimeData(picture, std::move(png)));
  // Qt reports no failure of its own; a clipboard that does not hold the
  // picture afterwards refused it.
  const QMimeData *held = clipboard->mimeData();
  if (held == nullptr || !held->hasImage()) {
    error = Tr(platform_texts::kClipboardRefused);
    return false;
  }
  return true;
}

} // namespace shm
