#pragma once

#include <QPointF>
#include <QSize>
#include <QSizeF>

namespace shm {

inline constexpr double kTwipsPerInch = 1440.0;

// Twips (1/1440 inch) to logical pixels and back at a screen's logical resolution:
// 15 twips to a pixel at 96 dpi.
class TwipScale {
 public:
  TwipScale() = default;
  TwipScale(double dpiX, double dpiY)
      : dpiX_(dpiX > 0 ? dpiX : 96.0), dpiY_(dpiY > 0 ? dpiY : 96.0) {}

  double X(double twips) const { return twips * dpiX_ / kTwipsPerInch; }
  double Y(double twips) const { return twips * dpiY_ / kTwipsPerInch; }
  QPointF Point(double x, double y) const { return {X(x), Y(y)}; }

  double TwipsX(double pixels) const { return pixels * kTwipsPerInch / dpiX_; }
  double TwipsY(double pixels) const { return pixels * kTwipsPerInch / dpiY_; }

  double DpiX() const { return dpiX_; }
  double DpiY() const { return dpiY_; }

 private:
  double dpiX_ = 96.0;
  double dpiY_ = 96.0;
};

}  // namespace shm
