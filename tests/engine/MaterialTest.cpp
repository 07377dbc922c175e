/*
 * Checks that a Material keeps one value for each parameter id, whichever way the id came about,
 * by setting and reading it as a float and as a vector.
 */
#include "engine/media/Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::Material;

// Ids PropertyToID gave are found through a slot; any other id by a search. Both must find the
// one parameter of an id, add it once, and keep every parameter's value apart.
TEST(MaterialTest, EveryKindOfIdFindsAndAddsItsOwnParameterOnce) {
    struct Row {
        const char* name;
        int id;
    };
    const int interned = Material::PropertyToID("_MaterialTestLevel");
    const Row rows[] = {
        {"interned", interned},
        {"never interned", interned + 100000},
        {"negative", -3},
    };
    Material material("test", "shader");
    // Set before the rows and read after them, to show that adding others leaves it alone.
    material.SetVector(Material::PropertyToID("_MaterialTestOther"), glm::vec4(9.0f));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(material.HasProperty(row.id));
        // An id that was not set reads as 0.
        EXPECT_EQ(material.GetFloat(row.id), 0.0f);
        const std::size_t before = material.Properties().size();
        material.SetFloat(row.id, 0.5f);
        material.SetFloat(row.id, 0.25f);
        EXPECT_EQ(material.Properties().size(), before + 1);
        EXPECT_EQ(material.GetFloat(row.id), 0.25f);
        material.SetVector(row.id, glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
        EXPECT_EQ(material.GetVector(row.id), glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
        material.SetFloat(row.id, 0.75f);
        // SetFloat replaces the whole vector: x takes the value, the rest become 0.
        EXPECT_EQ(material.GetVector(row.id), glm::vec4(0.75f, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(material.GetVector("_MaterialTestOther"), glm::vec4(9.0f));
    std::vector<int> order;
    for (const Material::Property& property : material.Properties()) {
        order.push_back(property.Id);
    }
    // Properties are listed in the order they were added.
    EXPECT_EQ(order, (std::vector<int>{Material::PropertyToID("_MaterialTestOther"), interned,
                                       interned + 100000, -3}));
}

} // namespace
