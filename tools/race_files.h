#pragma once

#include <string>

#include "engine/race.h"

namespace shm {

// The runner's `load` and `save`: the open flow from its extension check on, and the write of
// the race file without dialog or question. Return false with a reason when the command
// cannot run at all.
bool ScriptLoad(Race& race, RaceWindowOps& window, const NewRaceSettings& options,
                const std::string& path, std::string& error);
bool ScriptSave(Race& race, RaceWindowOps& window, const std::string& path, std::string& error);

}  // namespace shm
