#include "engine/AssetCatalogue.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Testing::TempFolder;

TEST(AssetCatalogueTest, BadDefinitionsNameTheFilePointerAndLine) {
    struct Row {
        const char* Name;
        const char* Text;
        const char* Error;
    };
    const Row rows[] = {
        {"syntax", "{\"clips\": {\n  \"a\": }}", ": line 2, column 8: expected a value"},
        {"clip length", "{\"clips\": {\"a\": {\"length\": \"long\"}}}",
         ":/clips/a/length (line 1, column 28): expected a finite number"},
        {"missing length", "{\"clips\": {\"a\": {\"loop\": true}}}",
         ":/clips/a (line 1, column 17): the clip has no \"length\""},
        {"section", "{\"materials\": [1]}", ":/materials (line 1, column 15): expected an object"},
        {"vector", "{\"materials\": {\"M\": {\"colors\": {\"_Color\": [1, \"x\"]}}}}",
         ":/materials/M/colors/_Color/1 (line 1, column 47): expected a finite number"},
        {"texture name", "{\"materials\": {\"M\": {\"textures\": {\"_MainTex\": 3}}}}",
         ":/materials/M/textures/_MainTex (line 1, column 47): expected a string"},
        {"empty", "", ": the file is empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TempFolder folder;
        TempFolder::Write(folder / "catalogue.json", row.Text);
        Engine::AssetCatalogue catalogue;
        std::string error;
        EXPECT_FALSE(catalogue.SetFolder(folder.Path(), error));
        EXPECT_EQ(error.rfind(folder / "catalogue.json", 0), 0u) << error;
        EXPECT_NE(error.find(row.Error), std::string::npos) << error;
    }
}

} // namespace
