#include "windows/frm_splash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QResource>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cmath>
#include <cstring>

#include "engine/texts.h"
#include "files/terminal.h"
#include "ui_frm_splash.h"
#include "windows/design_widgets.h"
#include "windows/option_texts.h"

namespace shm {

namespace {

constexpr int kSplashMilliseconds = 3000;

}  // namespace

frmSplash::frmSplash(QWidget* parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint), timer_(new QTimer(this)) {
  BuildControls();
  StartUp();
}

frmSplash::frmSplash(const SplashPicture& picture, QWidget* parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture_(picture.image),
      timer_(new QTimer(this)) {
  setFixedSize(picture.size);
  // The picture covers the whole window: nothing is painted under it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  StartUp();
}

void frmSplash::StartUp() {
  setAttribute(Qt::WA_DeleteOnClose);
  setCursor(Qt::WaitCursor);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  timer_->setInterval(kSplashMilliseconds);
  connect(timer_, &QTimer::timeout, this, &frmSplash::run);
  timer_->start();
}

void frmSplash::BuildControls() {
  ui_ = new Ui::frmSplash;
  ui_->setupUi(this);
  UseDesignFonts(this, {{"lblCompanyProduct", 13.5},
                        {"lblRegistered", 9.75},
                        {"lblProductName", 27.75},
                        {"lblNoNetwork", 13.5},
                        {"lblPlatform", 13.5}});
  setFixedSize(size());
  setWindowIcon(GameIcon());

  // Labels sized to their text, at their full width. The version label is right-aligned: it
  // grows to the left from the right edge it has with its designed text, so the longer version
  // text stays inside.
  for (QLabel* label :
       {ui_->lblCompanyProduct, ui_->lblProductName, ui_->lblPlatform, ui_->lblVersion}) {
    QFont font = label->font();
    font.setStretch(QFont::Unstretched);
    label->setFont(font);
    label->adjustSize();
  }
  const int versionRight = ui_->lblVersion->geometry().right();
  ui_->lblVersion->setText(Text(Tr(optiontexts::kSplashVersion1)) +
                           QString::number(texts::kVersionMajor) +
                           Text(Tr(optiontexts::kSplashVersion2)) + QString::number(texts::kRevision));
  ui_->lblVersion->adjustSize();
  QRect version = ui_->lblVersion->geometry();
  version.moveRight(versionRight);
  ui_->lblVersion->setGeometry(version);

  // The company name ends where its "®" begins; the product name stays inside the frame.
  QLabel* company = ui_->lblCompanyProduct;
  FitLabelText(company, ui_->lblRegistered->x() - company->x());
  company->adjustSize();
  constexpr int kInnerMargin = 6;
  QLabel* name = ui_->lblProductName;
  FitLabelText(name, ui_->Frame1->width() - kInnerMargin - name->x());
  name->adjustSize();

  connect(ui_->Frame1, &ClickFrame::clicked, this, &frmSplash::run);
}

void frmSplash::CompleteControls() {
  if (ui_ != nullptr) return;
  BuildControls();
  // Made after the window was shown, the controls are shown by hand.
  ui_->Frame1->show();
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  picture_ = QImage();
  update();
}

void frmSplash::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) {
    QFrame::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), picture_);
}

void frmSplash::mousePressEvent(QMouseEvent* event) {
  if (ui_ == nullptr) {
    // Shown as its picture: what a press means depends on the control under it (only the
    // frame's bare background closes the splash), so the controls are built now, and this
    // press and the rest of its click go to that control.
    CompleteControls();
    pressedControl_ = childAt(event->position().toPoint());
  }
  if (pressedControl_ == nullptr || passing_) {
    QFrame::mousePressEvent(event);
    return;
  }
  PassOn(*event);
}

void frmSplash::mouseReleaseEvent(QMouseEvent* event) {
  if (pressedControl_ == nullptr || passing_) {
    QFrame::mouseReleaseEvent(event);
    return;
  }
  PassOn(*event);
  // The click ends with its last button.
  if (event->buttons() == Qt::NoButton) pressedControl_ = nullptr;
}

void frmSplash::PassOn(const QMouseEvent& event) {
  // The window system gives the whole click to the window, which had no controls at its
  // press; the control has it at the same place on the screen.
  QWidget* control = pressedControl_;
  QMouseEvent moved(event.type(), control->mapFrom(this, event.position()), event.scenePosition(),
                    event.globalPosition(), event.button(), event.buttons(), event.modifiers(),
                    event.pointingDevice());
  // QApplication hands it on to the parents while a control ignores it, up to this window,
  // which then takes it as its own.
  passing_ = true;
  const QPointer<frmSplash> self = this;
  QCoreApplication::sendEvent(control, &moved);
  if (self != nullptr) passing_ = false;
}

QString frmSplash::LookKey() {
  // What the controls' pixels depend on besides the game itself: the style that draws the
  // frames, the colours it draws them and the texts in, and the font resolution.
  QString key = QApplication::style()->name() + QLatin1Char(';');
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    key += QString::number(screen->logicalDotsPerInchY()) + QLatin1Char(';');
  const QPalette palette = QApplication::palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const QPalette::ColorRole colorRole = static_cast<QPalette::ColorRole>(role);
      if (colorRole == QPalette::NoRole) continue;
      key += QString::number(palette.color(group, colorRole).rgba(), 16) + QLatin1Char(',');
    }
  }
  return key;
}

namespace {

// "SHMSPLSH", then little-endian 32-bit numbers: the ratio in hundredths, the window's width
// and height, the picture's width and height in pixels, the length of the look key in bytes;
// the look key (UTF-8); zero bytes up to a multiple of four from the start; the pixels, RGB32,
// row after row (aligned for 32-bit reads where the bytes are, so that a picture can show them
// where they lie).
constexpr char kMagic[] = "SHMSPLSH";
constexpr qsizetype kMagicBytes = 8;
constexpr int kFields = 6;
constexpr qsizetype kHeaderBytes = kMagicBytes + kFields * 4;
constexpr quint32 kMostPixels = 16384;
constexpr quint32 kLongestKey = 65536;

void Put(QByteArray& bytes, quint32 value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.append(static_cast<char>((value >> shift) & 0xFFu));
}

qsizetype PaddingAfterKey(qsizetype keyBytes) { return (4 - (kHeaderBytes + keyBytes) % 4) % 4; }

quint32 Get(QByteArrayView bytes, qsizetype at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<quint8>(bytes[at + i]);
  return value;
}

}  // namespace

QByteArray frmSplash::Encode(const SplashPicture& picture) {
  const QImage image = picture.image.convertToFormat(QImage::Format_RGB32);
  const QByteArray key = LookKey().toUtf8();
  QByteArray bytes(kMagic, kMagicBytes);
  Put(bytes, static_cast<quint32>(qRound(image.devicePixelRatio() * 100)));
  Put(bytes, static_cast<quint32>(picture.size.width()));
  Put(bytes, static_cast<quint32>(picture.size.height()));
  Put(bytes, static_cast<quint32>(image.width()));
  Put(bytes, static_cast<quint32>(image.height()));
  Put(bytes, static_cast<quint32>(key.size()));
  bytes.append(key);
  bytes.append(PaddingAfterKey(key.size()), '\0');
  const qsizetype row = qsizetype(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y)
    bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), row);
  return bytes;
}

SplashPicture frmSplash::Decode(QByteArrayView bytes) { return DecodePicture(bytes, false); }

SplashPicture frmSplash::DecodeLasting(QByteArrayView bytes) { return DecodePicture(bytes, true); }

SplashPicture frmSplash::DecodePicture(QByteArrayView bytes, bool lasting) {
  if (bytes.size() < kHeaderBytes || bytes.first(kMagicBytes) != QByteArrayView(kMagic))
    return {};
  const quint32 hundredths = Get(bytes, kMagicBytes);
  const quint32 width = Get(bytes, kMagicBytes + 4);
  const quint32 height = Get(bytes, kMagicBytes + 8);
  const quint32 pixelsWide = Get(bytes, kMagicBytes + 12);
  const quint32 pixelsHigh = Get(bytes, kMagicBytes + 16);
  const quint32 keyBytes = Get(bytes, kMagicBytes + 20);
  if (hundredths == 0 || hundredths > 1600 || width == 0 || height == 0 || width > kMostPixels ||
      height > kMostPixels || pixelsWide == 0 || pixelsHigh == 0 || pixelsWide > kMostPixels ||
      pixelsHigh > kMostPixels || keyBytes > kLongestKey)
    return {};
  const qint64 row = qint64(pixelsWide) * 4;
  const qsizetype padding = PaddingAfterKey(qsizetype(keyBytes));
  const qsizetype pixelsAt = kHeaderBytes + qsizetype(keyBytes) + padding;
  if (bytes.size() != pixelsAt + row * pixelsHigh) return {};
  // The picture is only good where the controls would look the same.
  if (bytes.sliced(kHeaderBytes, keyBytes) != LookKey().toUtf8()) return {};
  if (bytes.sliced(kHeaderBytes + keyBytes, padding) != QByteArray(padding, '\0')) return {};

  SplashPicture picture;
  picture.size = QSize(int(width), int(height));
  const char* pixels = bytes.data() + pixelsAt;
  if (lasting && reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0) {
    // Read-only: anything that would change the pixels copies them first.
    picture.image = QImage(reinterpret_cast<const uchar*>(pixels), int(pixelsWide),
                           int(pixelsHigh), row, QImage::Format_RGB32);
    if (picture.image.isNull()) return {};
  } else {
    picture.image = QImage(int(pixelsWide), int(pixelsHigh), QImage::Format_RGB32);
    if (picture.image.isNull()) return {};
    for (int y = 0; y < picture.image.height(); ++y)
      std::memcpy(picture.image.scanLine(y), pixels + row * y, static_cast<size_t>(row));
  }
  picture.image.setDevicePixelRatio(hundredths / 100.0);
  return picture;
}

SplashPicture frmSplash::Prepared(qreal devicePixelRatio) {
  const long hundredths = std::lround(devicePixelRatio * 100);
  if (hundredths <= 0 || std::abs(devicePixelRatio * 100 - double(hundredths)) > 0.01) return {};
  const QResource resource(QStringLiteral(":/splash/%1.picture").arg(hundredths));
  if (!resource.isValid()) return {};
  // Kept uncompressed (ratio 1), the resource's bytes lie in the program's file for the whole
  // run; otherwise they are unpacked into a buffer that goes at the end of this call.
  if (resource.compressionAlgorithm() == QResource::NoCompression)
    return DecodeLasting(QByteArrayView(reinterpret_cast<const char*>(resource.data()),
                                        resource.size()));
  return Decode(resource.uncompressedData());
}

frmSplash::~frmSplash() { delete ui_; }

void frmSplash::run() {
  if (ran_) return;
  ran_ = true;
  timer_->stop();
  emit handOver();
  close();
}

}  // namespace shm
