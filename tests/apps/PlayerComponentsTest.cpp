#include "apps/player/PlayerComponents.h"
#include "engine/core/ComponentRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace Testing {
namespace {

// Every component type the scene names: each component's "type" and each reference's
// "component".
void CollectTypeNames(const nlohmann::json& aValue, std::set<std::string>& aNames) {
    if (aValue.is_object()) {
        for (const char* key : {"type", "component"}) {
            auto found = aValue.find(key);
            if (found != aValue.end() && found->is_string()) {
                aNames.insert(found->get<std::string>());
            }
        }
    }
    if (aValue.is_structured()) {
        for (const auto& child : aValue) {
            CollectTypeNames(child, aNames);
        }
    }
}

// A component its library's Register...Components() does not list is unknown to every scene:
// the bundled story names each type it uses, so a forgotten one shows here by name.
TEST(PlayerComponentsTest, EveryTypeTheBundledSceneNamesIsRegistered) {
    RegisterPlayerComponents();
    std::ifstream in(std::filesystem::path(OSTMERE_SOURCE_DIR) / "assets/ostmere.scene.json");
    ASSERT_TRUE(in);
    const auto scene = nlohmann::json::parse(in, nullptr, true, true);
    std::set<std::string> names;
    CollectTypeNames(scene["objects"], names);
    ASSERT_GT(names.size(), 20u);
    for (const std::string& name : names) {
        EXPECT_NE(Engine::ComponentRegistry::Find(name), nullptr)
            << name
            << " is named by the bundled scene but not registered: list it in its "
               "library's Register...Components()";
    }
}

// Registering twice would throw: every program and test fixture calls the function again.
TEST(PlayerComponentsTest, RegisteringAgainKeepsOneEntryPerType) {
    RegisterPlayerComponents();
    const auto names = Engine::ComponentRegistry::TypeNames();
    RegisterPlayerComponents();
    EXPECT_EQ(Engine::ComponentRegistry::TypeNames(), names);
}

} // namespace
} // namespace Testing
