#include "race_files.h"

#include "files/race_file.h"
#include "files/terminal.h"

namespace shm {

namespace {
// Paths are the system's bytes, taken as they stand: a name that is no valid UTF-8 still
// names its own file.
FilePath Path(const std::string& path) { return FilePath::FromBytes(path); }
}  // namespace

// The open flow from its extension check on: every message it shows goes to the output.
bool ScriptLoad(Race& race, RaceWindowOps& window, const NewRaceSettings& options,
                const std::string& path, std::string& /*error*/) {
  OpenRaceFrom(race, window, Path(path), LoadOptions{options.xOn, options.selTargOn, options.computer});
  return true;
}

// The race file written at once: no dialog, no extension check, no question.
bool ScriptSave(Race& race, RaceWindowOps& window, const std::string& path,
                std::string& /*error*/) {
  WriteText(Path(path), RaceToText(race.State(), race.Turns()), window);
  return true;
}

}  // namespace shm
