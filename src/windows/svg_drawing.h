#pragma once

// How the game draws its SVG pictures, shared by the windows and by the build step that draws
// some of them ahead of time (shm_option_pictures): the same calls give the same pixels.

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>

namespace shm::svg {

// A picture stretched to its place, whatever its own proportions (SvgPicture).
inline void DrawStretched(QPainter& painter, QSvgRenderer& renderer, const QRectF& place) {
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
  renderer.render(&painter, place);
}

// The pencil pointer: drawn at twice its size of 32 for sharp screens, on a clear background.
inline constexpr int kPointerSize = 32;
inline constexpr int kPointerScale = 2;

inline void DrawPointer(QPainter& painter, QSvgRenderer& renderer) {
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
}

}  // namespace shm::svg
