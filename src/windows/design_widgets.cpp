#include "windows/design_widgets.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QDialog>
#include <QResource>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>
#include <qdrawutil.h>

#include "windows/svg_drawing.h"
#include "windows/text_fits.h"

namespace shm {

namespace {

// Nearest available families, best first. The condensed DejaVu comes before the plain one:
// it is about as wide as the old bitmap sans, so the texts fit their designed places.
QStringList SansFamilies() {
  return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
          QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial"),
          QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"),
          QStringLiteral("DejaVu Sans")};
}

QStringList ArialFamilies() {
  return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
          QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
}

// Narrows a font (its height stays) until the width a text needs in it fits `width`. A few
// steps are enough: the advance shrinks almost in proportion to the stretch.
template <class Needed>
QFont NarrowedFromScratch(QFont font, int width, const Needed& needed, int& measure,
                          bool measureFinal) {
  bool measured = false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    measure = needed(QFontMetrics(font));
    measured = true;
    if (measure <= width) break;
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    const int narrower = std::max(50, stretch * width / measure - (attempt > 0 ? 1 : 0));
    if (narrower >= stretch) break;
    font.setStretch(narrower);
    measured = false;
  }
  if (measureFinal && !measured) measure = needed(QFontMetrics(font));
  return font;
}

// The same, with the fit remembered from an earlier run where there is one: each step loads
// the face at another stretch, a remembered fit only the final one. It is taken only if the
// text measures in the final font what it measured when it was found, and fits.
template <class Needed>
QFont Narrowed(QFont font, int width, text_fits::Measure kind, const QString& measured,
               const Needed& needed) {
  if (!text_fits::On()) {
    int measure = 0;
    return NarrowedFromScratch(std::move(font), width, needed, measure, false);
  }
  const QByteArray key = text_fits::Key(
      kind, font.families().join(QLatin1Char(',')) + QLatin1Char(';') + font.toString(),
      measured, width);
  text_fits::Fit fit;
  bool stale = false;
  if (text_fits::Find(key, fit)) {
    QFont fitted = font;
    if (fit.stretch != fitted.stretch()) fitted.setStretch(fit.stretch);
    const int measure = needed(QFontMetrics(fitted));
    if (measure == fit.measure && measure <= width) {
      text_fits::Remembered();
      return fitted;
    }
    stale = true;
  }
  QFont narrowed = NarrowedFromScratch(std::move(font), width, needed, fit.measure, true);
  fit.stretch = narrowed.stretch();
  text_fits::Store(key, fit, stale);
  return narrowed;
}

// The application's style, with indicators no higher than the control that shows them.
class FittedIndicatorStyle : public QProxyStyle {
 public:
  FittedIndicatorStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return widget != nullptr && widget->height() > 0 ? std::min(size, widget->height()) : size;
      default: return size;
    }
  }
};
// The first of the families that is installed, looked up once per run: a font naming only
// that family is matched at once, where a list of absent ones sends every metrics query and
// every fitting step through the font database again.
QString FirstInstalled(const QStringList& families) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families)
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  return families.back();
}

const QString& SansFamily() {
  static const QString family = FirstInstalled(SansFamilies());
  return family;
}

const QString& ArialFamily() {
  static const QString family = FirstInstalled(ArialFamilies());
  return family;
}

// The nearest available family in place of a designed one; false for a font of another family.
bool ToNearestFamily(QFont& font) {
  const QString family = font.families().value(0, font.family());
  if (family == QLatin1String("MS Sans Serif"))
    font.setFamilies({SansFamily()});
  else if (family == QLatin1String("Arial"))
    font.setFamilies({ArialFamily()});
  else
    return false;
  font.setStyleHint(QFont::SansSerif);
  return true;
}

void UseNearestFamily(QWidget* widget) {
  QFont font = widget->font();
  if (ToNearestFamily(font)) widget->setFont(font);
}

// A window's font: its family the nearest available one, at the designed 8.25 points, which
// reach every control without a font of its own.
QFont DesignWindowFont(const QWidget* window) {
  QFont font = window->font();
  ToNearestFamily(font);
  font.setPointSizeF(8.25);
  return font;
}

}  // namespace

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent) {}

SvgPicture::~SvgPicture() = default;

void SvgPicture::setSource(const QString& source) {
  source_ = source;
  if (renderer_ != nullptr) renderer_->load(source);
  update();
}

QSvgRenderer& SvgPicture::Renderer() const {
  if (renderer_ == nullptr) {
    auto* self = const_cast<SvgPicture*>(this);
    renderer_ = new QSvgRenderer(self);
    if (!source_.isEmpty()) renderer_->load(source_);
  }
  return *renderer_;
}

bool SvgPicture::isValid() const { return Renderer().isValid(); }

void SvgPicture::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

bool SvgPicture::ShowsPicture() const {
  return !picture_.isNull() && picture_.size() == size() && qFuzzyCompare(devicePixelRatioF(), 1.0);
}

void SvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (ShowsPicture()) {
    painter.drawImage(QPoint(0, 0), picture_);
    return;
  }
  svg::DrawStretched(painter, Renderer(), QRectF(rect()));
}

QImage DrawnPicture(const QString& name, QSize size) {
  const QResource resource(QStringLiteral(":/images/drawn/") + name);
  const qsizetype row = qsizetype(size.width()) * 4;
  // Kept uncompressed, the pixels are shown where they lie in the program's file (read-only:
  // anything that would change them copies them first).
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression &&
      !size.isEmpty() && resource.size() == row * size.height() &&
      reinterpret_cast<quintptr>(resource.data()) % alignof(quint32) == 0)
    return QImage(resource.data(), size.width(), size.height(), row,
                  QImage::Format_ARGB32_Premultiplied);
  const QByteArray pixels = resource.uncompressedData();
  if (size.isEmpty() || pixels.size() != row * size.height()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  for (int y = 0; y < size.height(); ++y)
    std::memcpy(image.scanLine(y), pixels.constData() + row * y, static_cast<size_t>(row));
  return image;
}

void WrappingRadioButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString text = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_RadioButton, option);

  option.text = text;
  QRect textRect = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
  textRect.setTop(0);
  textRect.setBottom(height() - 1);
  textRect.setRight(width() - 1);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = painter.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter |
                                                    Qt::TextWordWrap, text)
                     .adjusted(-1, 0, 1, 0);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

bool WrappingRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

int CaptionFrame::TopLineY() const { return fontMetrics().height() / 2; }

void CaptionFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // An etched box from the middle of the caption's line down to the bottom of the place.
  qDrawShadeRect(&painter, rect().adjusted(0, TopLineY(), 0, 0), palette(), true, 1, 0);

  const QString caption = title();
  if (caption.isEmpty()) return;
  // The caption interrupts the line: its own background behind it, a little air either side.
  const QFontMetrics fm = fontMetrics();
  const int air = fm.horizontalAdvance(QLatin1Char(' ')) / 2 + 1;
  const int textWidth = fm.horizontalAdvance(caption);
  const QRect textRect(8, 0, std::min(textWidth, width() - 16), fm.height());
  painter.fillRect(textRect.adjusted(-air, 0, air, 0), palette().brush(QPalette::Window));
  style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(),
                        caption, QPalette::WindowText);
}

void FaceButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.rect = rect().adjusted(1, 1, -1, -1);
  painter.drawControl(QStyle::CE_PushButton, option);
}

void ClickFrame::mousePressEvent(QMouseEvent* event) {
  // A press that a child ignored comes here too; only the bare background counts.
  pressedOnBackground_ = event->button() == Qt::LeftButton &&
                         childAt(event->position().toPoint()) == nullptr;
  QFrame::mousePressEvent(event);
}

void ClickFrame::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressedOnBackground_ && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint()) &&
                     childAt(event->position().toPoint()) == nullptr;
  pressedOnBackground_ = false;
  QFrame::mouseReleaseEvent(event);
  if (click) emit clicked();
}

DesignFontWhileBuilding::DesignFontWhileBuilding(QWidget* window) : window_(window) {
  window_->installEventFilter(this);
}

DesignFontWhileBuilding::~DesignFontWhileBuilding() { window_->removeEventFilter(this); }

bool DesignFontWhileBuilding::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::FontChange && !applying_) {
    const QFont font = DesignWindowFont(window_);
    if (font != window_->font()) {
      applying_ = true;
      window_->setFont(font);
      applying_ = false;
    }
  }
  return QObject::eventFilter(watched, event);
}

void UseDesignFonts(QWidget* window,
                    std::initializer_list<std::pair<const char*, double>> pointSizes) {
  // In one step: a line box lays its text out again at every change of its font.
  const QFont windowFont = DesignWindowFont(window);
  if (windowFont != window->font()) window->setFont(windowFont);
  const auto children = window->findChildren<QWidget*>();
  for (QWidget* child : children) {
    if (child->testAttribute(Qt::WA_SetFont)) UseNearestFamily(child);
  }
  for (const auto& [name, size] : pointSizes) {
    QWidget* child = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (child == nullptr) continue;
    QFont font = child->font();
    font.setPointSizeF(size);
    child->setFont(font);
  }
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->wordWrap()) FitLabelText(label, label->width());
  }
}

void FitLabelText(QLabel* label, int width) {
  const QString text = label->text();
  if (text.isEmpty() || width <= 0) return;
  const int margins = 2 * label->margin() + 1;
  // The margins are part of what is measured, so of what a fit is remembered for.
  const QString measured = QString::number(margins) + QLatin1Char('\x1f') + text;
  label->setFont(Narrowed(label->font(), width, text_fits::Measure::kLabel, measured,
                          [&](const QFontMetrics& fm) {
    return fm.horizontalAdvance(text) + margins;
  }));
}

void FitIndicators(QWidget* window) {
  FittedIndicatorStyle* fitted = nullptr;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    if (!check && qobject_cast<QRadioButton*>(button) == nullptr) continue;
    const int size = button->style()->pixelMetric(
        check ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight);
    if (button->height() >= size) continue;
    if (fitted == nullptr) {
      fitted = new FittedIndicatorStyle;
      fitted->setParent(window);
    }
    button->setStyle(fitted);
  }
}

void FitButtonText(QAbstractButton* button) {
  const QString text = button->text();
  if (text.isEmpty()) return;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
  const int width =
      button->style()
          ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                           &option, button)
          .width();
  if (width <= 0) return;
  // The ink may reach a pixel past the advance.
  button->setFont(Narrowed(button->font(), width, text_fits::Measure::kButton, text,
                           [&](const QFontMetrics& fm) {
    return std::max(fm.horizontalAdvance(text), fm.tightBoundingRect(text).right() + 1);
  }));
}

void FitPushButtonText(QPushButton* button) {
  const QString text = button->text();
  if (text.isEmpty()) return;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  const int width =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  if (width <= 0) return;
  // Mnemonic marks take no room; the ink may reach a pixel past the advance.
  const QString shown = QString(text).remove(QLatin1Char('&'));
  button->setFont(Narrowed(button->font(), width, text_fits::Measure::kButton, shown,
                           [&](const QFontMetrics& fm) {
    return std::max(fm.horizontalAdvance(shown), fm.tightBoundingRect(shown).right() + 1);
  }));
}

void FitButtonTexts(QWidget* window) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // A text designed to wrap has the room of two lines or more.
    if (qobject_cast<WrappingRadioButton*>(button) != nullptr &&
        button->height() >= 2 * button->fontMetrics().height())
      continue;
    if (qobject_cast<QCheckBox*>(button) != nullptr ||
        qobject_cast<QRadioButton*>(button) != nullptr)
      FitButtonText(button);
    else if (auto* push = qobject_cast<QPushButton*>(button))
      FitPushButtonText(push);
  }
}

QRect LabelInk(const QLabel* label) {
  const QFontMetrics fm = label->fontMetrics();
  const QString text = label->text();
  const QSize line(fm.horizontalAdvance(text), fm.height());
  const QRect lineRect =
      QStyle::alignedRect(label->layoutDirection(), label->alignment(), line, label->contentsRect());
  return fm.tightBoundingRect(text).translated(lineRect.left(), lineRect.top() + fm.ascent());
}

void KeepTextBelow(const QLabel* upper, QLabel* lower) {
  const int upperBottom = LabelInk(upper).translated(upper->pos()).bottom();
  lower->setAlignment((lower->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
  lower->setContentsMargins(0, 0, 0, 0);
  const QRect ink = LabelInk(lower).translated(lower->pos());
  const int wanted = upperBottom + 2 - ink.top();
  const int room = lower->geometry().bottom() - ink.bottom();
  lower->setContentsMargins(0, std::clamp(wanted, 0, std::max(0, room)), 0, 0);
}

QString ExactCaption(QString caption) {
  // "[*]" cannot overlap itself: doubled, every run of marks is even, and Qt shows an even
  // run at half its length.
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return caption;
}

QCursor PencilPointer() {
  // Drawn at twice the size for sharp screens; the tip is the hot spot. The build drew it
  // ahead of time; without those pixels it is drawn from the SVG here, the same way.
  constexpr int kSide = svg::kPointerSize * svg::kPointerScale;
  const QImage drawn = DrawnPicture(QStringLiteral("pointer.argb"), QSize(kSide, kSide));
  QPixmap pixmap;
  if (!drawn.isNull()) {
    pixmap = QPixmap::fromImage(drawn);
  } else {
    pixmap = QPixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/images/pointer.svg"));
    QPainter painter(&pixmap);
    svg::DrawPointer(painter, renderer);
  }
  pixmap.setDevicePixelRatio(svg::kPointerScale);
  return QCursor(pixmap, 1, 1);
}

QIcon GameIcon() {
  // At ratio 1 the X window system is given the icon at 16, 32, 64 and 128 pixels: the build
  // drew it from the SVG at these sizes and keeps the pixels, so a window's icon needs no SVG
  // parsed and drawn, nor an image decoded. At other ratios, or without the pixels, the SVG is
  // drawn at the sizes asked.
  constexpr int kSizes[] = {16, 32, 64, 128};
  if (qFuzzyCompare(qApp->devicePixelRatio(), 1.0)) {
    QIcon icon;
    for (const int size : kSizes) {
      const QResource resource(QStringLiteral(":/images/icon/%1.argb").arg(size));
      const qsizetype row = qsizetype(size) * 4;
      // Kept uncompressed, the pixels are read where they lie in the program's file.
      if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression &&
          resource.size() == row * size &&
          reinterpret_cast<quintptr>(resource.data()) % alignof(quint32) == 0) {
        icon.addPixmap(QPixmap::fromImage(QImage(resource.data(), size, size, row,
                                                 QImage::Format_ARGB32_Premultiplied)));
        continue;
      }
      const QByteArray pixels = resource.uncompressedData();
      if (pixels.size() != row * size) return QIcon(QStringLiteral(":/images/icon.svg"));
      QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
      if (image.isNull()) return QIcon(QStringLiteral(":/images/icon.svg"));
      for (int y = 0; y < size; ++y)
        std::memcpy(image.scanLine(y), pixels.constData() + row * y, static_cast<size_t>(row));
      icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
  }
  return QIcon(QStringLiteral(":/images/icon.svg"));
}

void FinishSmallWindow(QDialog* window) {
  FitButtonTexts(window);
  window->setFixedSize(window->size());
  window->setWindowIcon(GameIcon());
  window->setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace shm
