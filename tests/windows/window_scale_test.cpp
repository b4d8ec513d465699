// The options window and the field dialog drawn at the scale the test runs with
// (QT_SCALE_FACTOR 1, 1.5 and 2 in CTest), the texts also in the help and about windows: every
// text whole inside its control, every control whole at its designed place and in its designed
// colour.
#include <memory>

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

#include "options_fixture.h"
#include "windows/frm_about.h"
#include "windows/frm_help.h"
#include "windows/frm_more.h"

using namespace shm;
using namespace shm::test;

namespace {

// Where the ink (the glyphs' own pixels) of a one-line text stands inside `area` when it is drawn with `alignment`.
QRect InkRect(const QFontMetrics& fm, const QString& text, const QRect& area,
              Qt::Alignment alignment) {
  const QSize line(fm.horizontalAdvance(text), fm.height());
  const QRect lineRect = QStyle::alignedRect(Qt::LeftToRight, alignment, line, area);
  const QRect ink = fm.tightBoundingRect(text);  // relative to the start of the baseline
  return ink.translated(lineRect.left(), lineRect.top() + fm.ascent());
}

// A widget drawn as it shows, in device pixels.
QImage Picture(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The control as the window shows it, in device pixels.
QImage Shown(QWidget* window, QWidget* control) {
  const QImage image = Picture(window);
  const qreal ratio = image.devicePixelRatio();
  const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
  return image.copy(QRect((r.topLeft() * ratio), r.size() * ratio));
}

QString Describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

}  // namespace

class WindowScaleTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OptionsFixture> f;
  QWidget* Window(const QString& which) {
    if (which == QStringLiteral("options")) return &f->options;
    QWidget* window = nullptr;
    if (which == QStringLiteral("help"))
      window = new frmHelp;
    else if (which == QStringLiteral("about"))
      window = new frmAbout;
    else
      window = new frmMore(f->state);
    window->show();
    return window;
  }

 private slots:
  void initTestCase() {
    // Run with a font configuration that hides every condensed face: the texts must stay
    // whole with the wider plain faces too.
    if (qEnvironmentVariableIsSet("SHM_NO_CONDENSED_FACE")) {
      QFont condensed(QStringLiteral("DejaVu Sans"));
      condensed.setStretch(QFont::Condensed);
      const QString style = QFontInfo(condensed).styleName();
      QVERIFY2(!style.contains(QStringLiteral("Condensed"), Qt::CaseInsensitive),
               qPrintable(QStringLiteral("a condensed face is still here: ") + style));
      QVERIFY(!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Condensed")));
    }
  }
  void init() {
    f = std::make_unique<OptionsFixture>();
    f->options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f->options));
  }
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmMore*>(w) || qobject_cast<frmHelp*>(w) || qobject_cast<frmAbout*>(w))
        delete w;
    f.reset();
    DeleteClosedWindows();
  }

  void textsWhole_data();
  void textsWhole();
  void labelsApart();
  void magnitColour();
  void bottomButtonsApart();
  void moreButtonInsideItsFrame();
  void fieldFramesAsDesigned_data();
  void fieldFramesAsDesigned();
};

// Every one-line text of both windows fits its control: the line inside the control's height,
// the ink inside its rectangle.
void WindowScaleTest::textsWhole_data() {
  QTest::addColumn<QString>("window");
  QTest::newRow("options") << QStringLiteral("options");
  QTest::newRow("field dialog") << QStringLiteral("more");
  QTest::newRow("help") << QStringLiteral("help");
  QTest::newRow("about") << QStringLiteral("about");
}

void WindowScaleTest::textsWhole() {
  QFETCH(QString, window);
  QWidget* w = Window(window);
  QStringList problems;
  const auto report = [&problems](QWidget* control, const QRect& ink) {
    problems << QStringLiteral("%1: ink %2,%3 %4x%5 in %6x%7")
                    .arg(control->objectName())
                    .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                    .arg(control->width()).arg(control->height());
  };
  for (QLabel* label : w->findChildren<QLabel*>()) {
    if (label->wordWrap() || label->text().isEmpty()) continue;
    const QRect ink = InkRect(label->fontMetrics(), label->text(), label->contentsRect(),
                              label->alignment());
    if (!label->rect().contains(ink)) report(label, ink);
  }
  for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    if (!check && !radio) {
      const QRect area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option,
                                                         button);
      const QRect ink = InkRect(button->fontMetrics(), button->text(), area, Qt::AlignCenter);
      if (!area.contains(ink)) report(button, ink);
      continue;
    }
    const QRect indicator = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
    if (!button->rect().contains(indicator))
      problems << button->objectName() + QStringLiteral(": indicator ") + Describe(indicator);
    // The one text designed to wrap over several lines.
    if (button->objectName() == QStringLiteral("opAppear_1")) continue;
    const QRect area = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    const QRect ink = InkRect(button->fontMetrics(), button->text(), area,
                              Qt::AlignLeft | Qt::AlignVCenter);
    if (!button->rect().contains(ink) || ink.right() > area.right() + 1) report(button, ink);
  }
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// Labels whose places overlap (the banner's) keep their texts apart: no glyph of one touches
// a glyph of another.
void WindowScaleTest::labelsApart() {
  QStringList problems;
  const auto labels = f->options.findChildren<QLabel*>();
  const auto inkOf = [](QLabel* label) {
    return InkRect(label->fontMetrics(), label->text(), label->contentsRect(), label->alignment())
        .translated(label->pos());
  };
  for (qsizetype i = 0; i < labels.size(); ++i) {
    for (qsizetype j = i + 1; j < labels.size(); ++j) {
      QLabel* a = labels[i];
      QLabel* b = labels[j];
      if (a->wordWrap() || b->wordWrap() || a->text().isEmpty() || b->text().isEmpty()) continue;
      if (!a->geometry().intersects(b->geometry())) continue;
      // A pixel of air between the two.
      if (inkOf(a).adjusted(-1, -1, 1, 1).intersects(inkOf(b)))
        problems << QStringLiteral("%1 %2 and %3 %4")
                        .arg(a->objectName(), Describe(inkOf(a)), b->objectName(),
                             Describe(inkOf(b)));
    }
  }
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// "Включить магнитное поле" sits on light grey (224, 224, 224) across its whole place.
void WindowScaleTest::magnitColour() {
  auto* check = f->Control<QCheckBox>("chkMagnit");
  const QImage shown = Shown(&f->options, check);
  const qreal ratio = Picture(check).devicePixelRatio();
  // The far right of the place holds no text: its colour is the background's.
  const int x = shown.width() - static_cast<int>(2 * ratio);
  for (int y = 1; y < shown.height() - 1; ++y)
    QCOMPARE(QColor(At(shown, x, y)), QColor(224, 224, 224));
}

// "Новая гонка" and "Загрузить гонку...": the designed places share one pixel column; the
// faces stand apart, with the window's white between them.
void WindowScaleTest::bottomButtonsApart() {
  auto* start = f->Control<QPushButton>("cmdStart");
  auto* load = f->Control<QPushButton>("cmdLoad");
  QCOMPARE(start->geometry().right(), load->geometry().left());
  const QImage image = Picture(&f->options);
  const qreal ratio = image.devicePixelRatio();
  const int top = static_cast<int>(start->y() * ratio);
  const int bottom = static_cast<int>((start->geometry().bottom() + 1) * ratio) - 1;
  const int from = static_cast<int>(std::floor((load->x() - 1) * ratio));
  const int to = static_cast<int>(std::ceil((load->x() + 2) * ratio));
  bool apart = false;
  for (int x = from; x <= to && !apart; ++x) {
    int white = 0;
    for (int y = top + static_cast<int>(4 * ratio); y <= bottom - static_cast<int>(4 * ratio); ++y)
      white += At(image, x, y) == 0xFFFFFFFF ? 1 : 0;
    apart = white == bottom - top + 1 - 2 * static_cast<int>(4 * ratio);
  }
  QVERIFY2(apart, "no white column between the two buttons");
}

// "Настроить..." ends on the bottom line of the game parameters' frame: the line runs whole
// under it, and the button's face stands whole above the line.
void WindowScaleTest::moreButtonInsideItsFrame() {
  auto* more = f->Control<QPushButton>("cmdMore");
  auto* frame = f->Control<QFrame>("shpGame");
  QCOMPARE(more->geometry().bottom(), frame->geometry().bottom());
  const QImage image = Picture(&f->options);
  const qreal ratio = image.devicePixelRatio();
  const QImage frameAlone = Picture(frame);
  const int lineY = frameAlone.height() - 1;
  const QRgb lineColour = At(frameAlone, frameAlone.width() / 2, lineY);
  const int y = static_cast<int>(frame->y() * ratio) + lineY;
  for (int x = static_cast<int>(more->x() * ratio);
       x < static_cast<int>((more->geometry().right() + 1) * ratio); ++x)
    QVERIFY2(At(image, x, y) == lineColour, qPrintable(QStringLiteral("x %1").arg(x)));
  // Nothing of the frame is drawn over the face.
  const QImage alone = Picture(more);
  const QImage shown = Shown(&f->options, more);
  const int edge = static_cast<int>(std::ceil(ratio));
  const QRect face = alone.rect().adjusted(edge, edge, -edge, -edge);
  QCOMPARE(shown.copy(face), alone.copy(face));
}

// The field dialog's frames at their designed places: the caption stands on the frame's top
// line, and every option button lies inside the frame's box, below that line, at its designed
// place.
void WindowScaleTest::fieldFramesAsDesigned_data() {
  // Places in twips, 15 to a pixel; those of the option buttons inside their frame.
  using Places = QList<QPair<QString, QRect>>;
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<Places>("options");
  QTest::newRow("Размеры") << QStringLiteral("Frame1") << QStringLiteral("Размеры")
                           << QRect(120, 480, 4455, 975)
                           << Places{{QStringLiteral("opSize_0"), QRect(240, 240, 2175, 255)},
                                     {QStringLiteral("opSize_1"), QRect(240, 600, 4095, 255)}};
  QTest::newRow("Ориентация") << QStringLiteral("Frame2") << QStringLiteral("Ориентация")
                              << QRect(120, 1560, 4455, 1335)
                              << Places{{QStringLiteral("opOrient_0"), QRect(240, 240, 4095, 375)},
                                        {QStringLiteral("opOrient_1"), QRect(240, 720, 3975, 495)}};
  QTest::newRow("Внешний вид") << QStringLiteral("Frame3") << QStringLiteral("Внешний вид")
                               << QRect(4680, 480, 2295, 2415)
                               << Places{{QStringLiteral("opAppear_0"), QRect(120, 360, 2055, 375)},
                                         {QStringLiteral("opAppear_1"), QRect(120, 720, 2055, 1575)}};
}

void WindowScaleTest::fieldFramesAsDesigned() {
  using Places = QList<QPair<QString, QRect>>;
  QFETCH(QString, frame);
  QFETCH(QString, caption);
  QFETCH(QRect, place);
  QFETCH(Places, options);
  const auto px = [](const QRect& t) {
    return QRect(t.x() / 15, t.y() / 15, t.width() / 15, t.height() / 15);
  };
  QWidget* more = Window(QStringLiteral("more"));
  QVERIFY(QTest::qWaitForWindowExposed(more));
  auto* box = more->findChild<QGroupBox*>(frame);
  QVERIFY(box != nullptr);
  // The designed caption, in the language the test runs in.
  QCOMPARE(box->title(), QCoreApplication::translate("frmMore", caption.toUtf8().constData()));
  QCOMPARE(box->geometry(), px(place));
  for (const auto& [name, twips] : options) {
    auto* option = box->findChild<QRadioButton*>(name);
    QVERIFY(option != nullptr);
    QCOMPARE(option->geometry(), px(twips));
  }
  const QImage image = Picture(box);
  const qreal ratio = image.devicePixelRatio();
  // The top line: the first row, from the left, that carries the frame's line colour at the
  // far right of the frame.
  const int right = image.width() - 1 - static_cast<int>(ratio);
  const int background = qGray(At(image, right, 0));
  int lineY = -1;
  for (int y = 0; y < image.height() / 2 && lineY < 0; ++y)
    if (qGray(At(image, right, y)) < background - 20) lineY = y;
  QVERIFY(lineY >= 0);
  const int half = box->fontMetrics().height() / 2;
  QVERIFY2(lineY <= static_cast<int>((half + 1) * ratio),
           qPrintable(QStringLiteral("top line at %1, caption half height %2").arg(lineY).arg(half)));
  for (QRadioButton* option : box->findChildren<QRadioButton*>()) {
    QVERIFY2(static_cast<int>(option->y() * ratio) > lineY, qPrintable(option->objectName()));
    QVERIFY(box->rect().contains(option->geometry()));
  }
}

QTEST_MAIN(WindowScaleTest)
#include "window_scale_test.moc"
