// The game built to measure its own start (bench/start_up.sh): it ends once its first window
// is painted (shmyakalki_start_probe) or once the options window can take a click
// (shmyakalki_ready_probe, SHM_READY_PROBE), and prints its figures.
#include "app/game_main.h"
#include "start_probe.h"
#include "windows/text_fits.h"

int main(int argc, char* argv[]) {
  shm::StartHooks hooks;
  hooks.applicationMade = [] {
#ifdef SHM_READY_PROBE
    shm::bench::InstallReadyProbe("frmOptions");
#else
    shm::bench::InstallFirstPaintProbe();
#endif
    // What the game does right after it is ready, not counted in the figures.
    shm::bench::g_afterReady = [] { shm::SaveTextFits(); };
  };
  hooks.splashMade = [](bool controls) {
    shm::bench::g_firstWindow = controls ? "splash-controls" : "splash-picture";
  };
  return shm::GameMain(argc, argv, hooks);
}
