// The floor of start-up: a bare Qt Widgets program that shows one plain window the size of the
// game's splash and ends once it has been painted. bench/start_up.sh compares the game with it.

#include <QApplication>
#include <QWidget>

#include "start_probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  shm::bench::InstallFirstPaintProbe();
  QWidget window;
  window.resize(492, 278);
  window.show();
  return QApplication::exec();
}
