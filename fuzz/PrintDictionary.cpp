// Prints a libFuzzer dictionary of the registered component types and field names and the
// scene file's own keys, so that the fuzzers reach past "unknown type" quickly.
#include "apps/player/PlayerComponents.h"
#include "engine/core/ComponentRegistry.h"

#include <iostream>
#include <set>
#include <string>

int main() {
    RegisterPlayerComponents();
    std::set<std::string> words = {
        "name",       "assets",   "objects", "layer", "active",    "position", "rotation", "scale",
        "components", "children", "type",    "ref",   "component", "texture",  "sprite",   "clip",
        "material",   "at",       "look",    "key",   "yaw",       "pitch"};
    for (const std::string& type : Engine::ComponentRegistry::TypeNames()) {
        words.insert(type);
        for (const auto& field :
             Engine::ComponentRegistry::FieldsOf(*Engine::ComponentRegistry::Find(type))) {
            words.insert(field->Name);
        }
    }
    for (const std::string& word : words) {
        std::cout << "\"\\\"" << word << "\\\"\"\n";
    }
    return 0;
}
