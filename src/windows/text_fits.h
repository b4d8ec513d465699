#pragma once

#include <QByteArray>
#include <QString>

// Texts fitted to their places (a font narrowed until a text fits a width) remembered between
// runs: finding the width loads the face at every width tried on the way, where a remembered
// fit loads only the final one, which the paint needs anyway. A remembered fit is used only
// when the text measured in its final font is what it was when it was found, so a changed
// font is fitted again.
namespace shm {

// The file the fits are kept in, in the per-user cache folder.
QString TextFitsFilePath();

// Fits are remembered in `path` from now on (read once, at the first fit). An empty path:
// nothing is remembered, every text is fitted from scratch (the default).
void UseTextFitsFile(const QString& path);

// Writes the fits to the file, atomically, if any was found since it was read; false if the
// writing failed.
bool SaveTextFits();

// How the fits of this run went, for tests.
struct TextFitCounts {
  int remembered = 0;  // taken from the file
  int found = 0;       // fitted from scratch: none remembered
  int stale = 0;       // fitted from scratch: the remembered one no longer measures the same
};
TextFitCounts TextFitCountsSoFar();

namespace text_fits {

// The kinds of measure a fit is for: a label's advance and margins, a button's advance or ink.
enum class Measure { kLabel = 1, kButton = 2 };

struct Fit {
  int stretch = 0;  // the final font's stretch (0: left as it was)
  int measure = 0;  // the width the text needs in the final font
};

// Whether fits are remembered in this run.
bool On();
// What a fit is of: a text in a font (QFont::toString()) to a width, by a kind of measure.
QByteArray Key(Measure measure, const QString& font, const QString& text, int width);
// The remembered fit for a key, if any (kept in the file when it is written again).
bool Find(const QByteArray& key, Fit& fit);
// Remembers a fit found from scratch; `stale` when a remembered one did not measure the same.
void Store(const QByteArray& key, Fit fit, bool stale);
// Counts a remembered fit used.
void Remembered();

}  // namespace text_fits
}  // namespace shm
