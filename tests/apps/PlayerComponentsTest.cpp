#include "apps/player/PlayerComponents.h"
#include "engine/core/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Testing {
namespace {

struct Registration {
    std::string Name;
    std::filesystem::path File;
};

// The names of every `ComponentRegistry::Register<T>("Name")` in aText.
std::vector<std::string> RegisteredNames(const std::string& aText) {
    const std::string call = "ComponentRegistry::Register<";
    std::vector<std::string> names;
    for (auto at = aText.find(call); at != std::string::npos; at = aText.find(call, at + 1)) {
        const auto open = aText.find_first_not_of(" \n", aText.find(">(", at) + 2);
        if (open == std::string::npos || aText[open] != '"') {
            continue;
        }
        names.push_back(aText.substr(open + 1, aText.find('"', open + 1) - open - 1));
    }
    return names;
}

// Every registration in the libraries' sources.
std::vector<Registration> RegistrationsInTheSources() {
    const std::filesystem::path root(OSTMERE_SOURCE_DIR);
    std::vector<Registration> found;
    for (const char* folder : {"engine", "framework", "audio", "effects", "interaction", "story",
                               "ui", "downloads", "window", "apps"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".cpp") {
                continue;
            }
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            for (const std::string& name : RegisteredNames(text)) {
                found.push_back({name, entry.path()});
            }
        }
    }
    return found;
}

// A registering file that its library's Register...Components() does not name is dropped by
// the linker, and a scene naming its type fails to load only at run time.
TEST(PlayerComponentsTest, EveryTypeTheSourcesRegisterIsLinkedIntoThePlayer) {
    RegisterPlayerComponents();
    const std::vector<Registration> registrations = RegistrationsInTheSources();
    ASSERT_FALSE(registrations.empty());
    for (const Registration& registration : registrations) {
        EXPECT_NE(Engine::ComponentRegistry::Find(registration.Name), nullptr)
            << registration.Name << " (" << registration.File.string()
            << ") is not linked in: add its Link...Registrations() anchor to its library's "
               "Register...Components()";
    }
}

} // namespace
} // namespace Testing
