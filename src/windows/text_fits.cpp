#include "windows/text_fits.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QtGlobal>
#include <utility>

namespace shm {

namespace {

// Bounds: a file beyond them is not read (a fresh one replaces it), fits beyond them are not
// written (the ones used in this run go first).
constexpr int kMaxFits = 512;
constexpr qint64 kMaxFileBytes = 256 * 1024;
constexpr qsizetype kMaxKeyBytes = 1024;
constexpr int kMaxStretch = 4000;
constexpr int kMaxMeasure = 1000000;

// A fit depends on the fonts' resolution and on Qt's text measuring; the file says for which
// ones it holds, and a file for others is not read.
QByteArray Header() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 0.0;
  return QByteArrayLiteral("shm-text-fits 1 ") + QByteArray(qVersion()) + ' ' +
         QByteArray::number(dpi, 'f', 2);
}

struct Entry {
  text_fits::Fit fit;
  bool used = false;  // found or used in this run
};

struct FitStore {
  QString path;
  bool loaded = false;
  bool changed = false;
  QByteArray header;
  QHash<QByteArray, Entry> entries;
  QList<QByteArray> order;  // as read, then as found
  TextFitCounts counts;
};

FitStore& TheStore() {
  static FitStore store;
  return store;
}

bool ParseNumber(const QByteArray& field, int low, int high, int& value) {
  bool ok = false;
  const int parsed = field.toInt(&ok);
  if (!ok || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// The fits in the file: one a line, "stretch measure key" with the key in Base64, after the
// header line. Anything else in it and none is taken.
void Load(FitStore& store) {
  store.loaded = true;
  store.header = Header();
  if (store.path.isEmpty()) return;
  QFile file(store.path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes) return;
  const QList<QByteArray> lines = bytes.split('\n');
  // Ends with a line break: the last piece is empty.
  if (lines.size() < 2 || lines.constFirst() != store.header || !lines.constLast().isEmpty() ||
      lines.size() - 2 > kMaxFits)
    return;
  QHash<QByteArray, Entry> entries;
  QList<QByteArray> order;
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const QList<QByteArray> fields = lines.at(i).split(' ');
    Entry entry;
    if (fields.size() != 3 || !ParseNumber(fields.at(0), 0, kMaxStretch, entry.fit.stretch) ||
        !ParseNumber(fields.at(1), 0, kMaxMeasure, entry.fit.measure))
      return;
    const QByteArray::FromBase64Result key =
        QByteArray::fromBase64Encoding(fields.at(2), QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.isEmpty() || key.decoded.size() > kMaxKeyBytes ||
        entries.contains(key.decoded))
      return;
    entries.insert(key.decoded, entry);
    order.append(key.decoded);
  }
  store.entries = std::move(entries);
  store.order = std::move(order);
}

FitStore& LoadedStore() {
  FitStore& store = TheStore();
  if (!store.loaded) Load(store);
  return store;
}

}  // namespace

QString TextFitsFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
         QStringLiteral("/text-fits");
}

void UseTextFitsFile(const QString& path) {
  FitStore& store = TheStore();
  store = FitStore{};
  store.path = path;
}

bool SaveTextFits() {
  FitStore& store = TheStore();
  if (!store.loaded || !store.changed || store.path.isEmpty()) return true;
  QByteArray bytes = store.header + '\n';
  int written = 0;
  // The fits of this run first, then the others as long as there is room.
  for (const bool used : {true, false}) {
    for (const QByteArray& key : std::as_const(store.order)) {
      const Entry& entry = store.entries[key];
      if (entry.used != used || written >= kMaxFits) continue;
      bytes += QByteArray::number(entry.fit.stretch) + ' ' +
               QByteArray::number(entry.fit.measure) + ' ' + key.toBase64() + '\n';
      ++written;
    }
  }
  if (bytes.size() > kMaxFileBytes) return false;
  if (!QDir().mkpath(QFileInfo(store.path).absolutePath())) return false;
  QSaveFile file(store.path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return false;
  store.changed = false;
  return true;
}

TextFitCounts TextFitCountsSoFar() { return TheStore().counts; }

namespace text_fits {

bool On() { return !TheStore().path.isEmpty(); }

QByteArray Key(Measure measure, const QString& font, const QString& text, int width) {
  return QByteArray::number(static_cast<int>(measure)) + '\x1f' + font.toUtf8() + '\x1f' +
         QByteArray::number(width) + '\x1f' + text.toUtf8();
}

bool Find(const QByteArray& key, Fit& fit) {
  if (!On()) return false;
  FitStore& store = LoadedStore();
  const auto found = store.entries.find(key);
  if (found == store.entries.end()) return false;
  found->used = true;
  fit = found->fit;
  return true;
}

void Store(const QByteArray& key, Fit fit, bool stale) {
  FitStore& store = TheStore();
  if (!On()) return;
  ++(stale ? store.counts.stale : store.counts.found);
  if (fit.stretch < 0 || fit.stretch > kMaxStretch || fit.measure < 0 || fit.measure > kMaxMeasure ||
      key.size() > kMaxKeyBytes)
    return;
  LoadedStore();
  auto found = store.entries.find(key);
  if (found == store.entries.end()) {
    store.entries.insert(key, Entry{fit, true});
    store.order.append(key);
    store.changed = true;
    return;
  }
  found->used = true;
  if (found->fit.stretch != fit.stretch || found->fit.measure != fit.measure) {
    found->fit = fit;
    store.changed = true;
  }
}

void Remembered() { ++TheStore().counts.remembered; }

}  // namespace text_fits
}  // namespace shm
