#pragma once
// What the build's drawing steps share: they draw as the game's windows draw at a device pixel
// ratio of 1, whatever the shell of the build sets.

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>

namespace shm::buildstep {

// Before the application object: the offscreen platform, with no scaling from the shell.
inline void DrawOffscreenAtRatioOne() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                           "QT_USE_PHYSICAL_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                           "QT_QPA_PLATFORMTHEME", "QT_AUTO_SCREEN_SCALE_FACTOR"})
    qunsetenv(name);
}

// After it: false, with the step's name on stderr, when the screen is not at ratio 1 after all.
inline bool AtRatioOne(const QGuiApplication& app, const char* step) {
  if (qFuzzyCompare(app.devicePixelRatio(), 1.0)) return true;
  std::fprintf(stderr, "%s: the offscreen screen is not at ratio 1\n", step);
  return false;
}

}  // namespace shm::buildstep
