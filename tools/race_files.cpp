#include "race_files.h"

namespace shm {

// Race files are not read or written yet.
bool ScriptLoad(Race&, RaceWindowOps&, const NewRaceSettings&, const std::string&,
                std::string& error) {
  error = "\"load\" is not available yet: race files are not supported by this build";
  return false;
}

bool ScriptSave(Race&, RaceWindowOps&, const std::string&, std::string& error) {
  error = "\"save\" is not available yet: race files are not supported by this build";
  return false;
}

}  // namespace shm
