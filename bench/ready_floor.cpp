// The floor of start-up to a window that takes a click: a bare Qt Widgets program that shows
// one label in the font the game's options window uses (the nearest of its families, 8.25
// points) and ends once it can take a click. bench/start_up.sh compares the game with it
// (FLOOR=build/bin/ready_floor PROBE=build/bin/shmyakalki_ready_probe).

#include <QApplication>
#include <QLabel>

#include "start_probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  shm::bench::InstallReadyProbe("floorWindow");
  QLabel window(QStringLiteral("Количество игроков"));
  window.setObjectName(QStringLiteral("floorWindow"));
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"),
                    QStringLiteral("DejaVu Sans")});
  font.setPointSizeF(8.25);
  window.setFont(font);
  window.resize(492, 278);
  window.show();
  return QApplication::exec();
}
