/*
 * Parses the texts in order, appending each result to the caller's list and stopping at the first
 * bad one; overrides parsed before it stay in the list.
 */
#include "apps/player/SceneSets.h"

#include <iostream>

bool ParseSceneSets(const std::vector<std::string>& aSets, const std::string& aCommand,
                    std::vector<Engine::SceneOverride>& aOverrides) {
    for (const std::string& text : aSets) {
        Engine::SceneOverride parsed;
        std::string error;
        if (!Engine::SceneOverride::Parse(text, parsed, error)) {
            std::cerr << aCommand << ": --set " << error << '\n';
            return false;
        }
        aOverrides.push_back(parsed);
    }
    return true;
}
