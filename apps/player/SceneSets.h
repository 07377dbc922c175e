#pragma once

#include "engine/scenefile/SceneReader.h"

#include <string>
#include <vector>

// The --set options of a command as scene overrides; false after printing the first error,
// prefixed with aCommand ("ostmere view").
bool ParseSceneSets(const std::vector<std::string>& aSets, const std::string& aCommand,
                    std::vector<Engine::SceneOverride>& aOverrides);
