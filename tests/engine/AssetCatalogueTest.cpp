/*
 * Checks how a catalogue.json in an asset folder becomes materials and textures, and what is
 * reported when it can't. SetFolder reads the file and returns false with an error text on
 * failure; LoadMaterial and LoadTexture then serve what was read. Apart from the table of bad
 * definitions, which makes its own catalogues, the tests share the process-wide
 * AssetCatalogue::Current(), so state is reset around each one. The later tests call SetFolder
 * repeatedly on one folder to pin down what a reload keeps and what it renews.
 */
#include "engine/scenefile/AssetCatalogue.h"

#include "engine/core/ProcessState.h"
#include "engine/platform/ScreenCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Testing::TempFolder;

using Engine::AssetCatalogue;

// GoogleTest builds a new fixture object for each test, so each gets its own folder, and the reset
// on both sides keeps the current catalogue from carrying over.
class AssetCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::ProcessState::Reset(); }
    void TearDown() override { Engine::ProcessState::Reset(); }

    // std::to_string writes six decimals, so pass values that survive this, such as 0.5 or 0.25,
    // if they are to be compared exactly. The four closing braces match the four opened in the
    // text before the number.
    void WriteCatalogue(float aOpacity) {
        Testing::TempFolder::Write(_folder / "catalogue.json",
                                   R"({"materials": {"Glow": {"floats": {"_Opacity": )" +
                                       std::to_string(aOpacity) + "}}}}");
    }
    // The file's time moves on, as it would for an edit made a moment later.
    void Touch() {
        const std::filesystem::path file = _folder / "catalogue.json";
        // A whole second is added to the stamp the file has, so it differs even where the file
        // system's clock is too coarse to tell two quick writes apart.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                   std::chrono::seconds(1));
    }
    // Sets the folder on every call, so a second call in a test is a reload, which is what the
    // tests are after.
    float GlowOpacity() {
        std::string error;
        EXPECT_TRUE(AssetCatalogue::Current().SetFolder(_folder.Path(), error)) << error;
        return AssetCatalogue::Current().LoadMaterial("Glow")->GetFloat("_Opacity");
    }

    Testing::TempFolder _folder;
};

TEST_F(AssetCatalogueTest, BadDefinitionsNameTheFilePointerAndLine) {
    // Error is the part of the message that must follow the path or appear somewhere after it;
    // Name only labels the row in a failure.
    struct Row {
        const char* Name;
        const char* Text;
        const char* Error;
    };
    // Most messages give a JSON pointer and the place of the value, counted from 1: in
    // {"materials": [1]} the bracket is character 15, hence column 15. An unknown member is also
    // placed at its value, not its name. Inside a pointer "~" is written "~0" and "/" is written
    // "~1", so "a/b~" becomes "a~1b~0". The number -1e300 fits a double but not a float, and is
    // refused as not finite.
    const Row rows[] = {
        {"syntax", "{\"clips\": {\n  \"a\": }}", ": line 2, column 8: expected a value"},
        {"clip length", "{\"clips\": {\"a\": {\"length\": \"long\"}}}",
         ":/clips/a/length (line 1, column 28): expected a finite number, found string \"long\""},
        {"missing length", "{\"clips\": {\"a\": {\"loop\": true}}}",
         ":/clips/a (line 1, column 17): the clip has no \"length\""},
        {"section", "{\"materials\": [1]}",
         ":/materials (line 1, column 15): expected an object, found array [1]"},
        {"vector", "{\"materials\": {\"M\": {\"colors\": {\"_Color\": [1, \"x\"]}}}}",
         ":/materials/M/colors/_Color/1 (line 1, column 47): expected a finite number, found "
         "string \"x\""},
        {"texture name", "{\"materials\": {\"M\": {\"textures\": {\"_MainTex\": 3}}}}",
         ":/materials/M/textures/_MainTex (line 1, column 47): expected a string, found number 3"},
        {"loop", "{\"clips\": {\"a\": {\"length\": 1, \"loop\": null}}}",
         ":/clips/a/loop (line 1, column 39): expected true or false, found null null"},
        {"text", "{\"clips\": {\"a\": {\"length\": 1, \"text\": [\"Hoi\"]}}}",
         ":/clips/a/text (line 1, column 39): expected the words the clip speaks, a string, found "
         "array [\"Hoi\"]"},
        {"huge number", "{\"materials\": {\"M\": {\"floats\": {\"_F\": -1e300}}}}",
         ":/materials/M/floats/_F (line 1, column 39): expected a finite number, found number "
         "-1e+300"},
        {"root", "[{\"materials\": {}}]",
         ": expected an object with \"materials\" and \"clips\", found "
         "array [{\"materials\":{}}]"},
        {"name with a slash and a tilde", "{\"materials\": {\"a/b~\": {\"shader\": 3}}}",
         ":/materials/a~1b~0/shader (line 1, column 35): expected a string, found number 3"},
        {"empty", "", ": the file is empty"},
        {"misspelt shader", "{\"materials\": {\"M\": {\"shadr\": \"glow\"}}}",
         ":/materials/M/shadr (line 1, column 31): unknown member \"shadr\" of a material (did "
         "you mean \"shader\"?)"},
        {"misspelt section", "{\"materials\": {\"M\": {\"float\": {}}}}",
         ":/materials/M/float (line 1, column 31): unknown member \"float\" of a material (did "
         "you mean \"floats\"?)"},
        {"misspelt loop", "{\"clips\": {\"a\": {\"length\": 1, \"lopo\": true}}}",
         ":/clips/a/lopo (line 1, column 39): unknown member \"lopo\" of a clip (did you mean "
         "\"loop\"?)"},
        {"unknown clip member", "{\"clips\": {\"a\": {\"length\": 1, \"file\": \"a.wav\"}}}",
         ":/clips/a/file (line 1, column 39): unknown member \"file\" of a clip"},
        {"misspelt root", "{\"clip\": {}}",
         ":/clip (line 1, column 10): unknown member \"clip\" of the catalogue (did you mean "
         "\"clips\"?)"},
        {"member with a slash", "{\"materials\": {\"M\": {\"a/b\": 1}}}",
         ":/materials/M/a~1b (line 1, column 29): unknown member \"a/b\" of a material"},
        {"image above the folder",
         "{\"materials\": {\"M\": {\"textures\": {\"_MainTex\": \"../outside/secret.png\"}}}}",
         ":/materials/M/textures/_MainTex (line 1, column 47): image \"../outside/secret.png\" "
         "leaves the asset folder; name a file inside the asset folder"},
        {"image through a subfolder above it",
         "{\"materials\": {\"M\": {\"textures\": {\"_MainTex\": \"a/../../x.png\"}}}}",
         "image \"a/../../x.png\" leaves the asset folder"},
        {"image by absolute path",
         "{\"materials\": {\"M\": {\"textures\": {\"_MainTex\": \"/etc/passwd\"}}}}",
         "image \"/etc/passwd\" is an absolute path"},
        {"the folder as an image",
         "{\"materials\": {\"M\": {\"textures\": {\"_MainTex\": \".\"}}}}", ": it is a folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // A folder and a catalogue of its own for each row, so nothing read for one row can affect
        // the next.
        TempFolder folder;
        TempFolder::Write(folder / "catalogue.json", row.Text);
        Engine::AssetCatalogue catalogue;
        std::string error;
        EXPECT_FALSE(catalogue.SetFolder(folder.Path(), error));
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the file's path.
        EXPECT_EQ(error.rfind(folder / "catalogue.json", 0), 0u) << error;
        EXPECT_NE(error.find(row.Error), std::string::npos) << error;
    }
}

TEST_F(AssetCatalogueTest, AnImageLinkedOutOfTheFolderIsRefused) {
    TempFolder outside;
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    // A valid image, so that the refusal can only come from where it lies and not from its
    // contents.
    ASSERT_TRUE(Engine::ScreenCapture::WritePng(outside / "secret.png", 1, 1, pixel));
    // The name "linked/secret.png" has no ".." and is not absolute; only following the link shows
    // that it leads outside.
    std::filesystem::create_directory_symlink(outside.Path(), _folder / "linked");
    std::string error;
    // The test writes no catalogue.json here, and setting such a folder must still succeed.
    ASSERT_TRUE(AssetCatalogue::Current().SetFolder(_folder.Path(), error)) << error;
    EXPECT_EQ(AssetCatalogue::Current().LoadTexture("linked/secret.png", error), nullptr);
    EXPECT_NE(error.find("leads out of the asset folder through a link"), std::string::npos)
        << error;
}

TEST_F(AssetCatalogueTest, EveryLoadGetsFreshMaterialsFromTheCatalogue) {
    WriteCatalogue(0.5f);
    EXPECT_EQ(GlowOpacity(), 0.5f);
    // Changes the loaded material only. The reload that follows must give the catalogue's 0.5
    // again, or one scene's changes would show up in the next.
    AssetCatalogue::Current().LoadMaterial("Glow")->SetFloat("_Opacity", 0.9f);
    EXPECT_EQ(GlowOpacity(), 0.5f);
}

// A reload of an unchanged catalogue makes its materials as a new read would: with the
// textures the catalogue holds now, and the file's picture decoded again after a clear.
TEST_F(AssetCatalogueTest, AReloadGivesMaterialsTheTexturesOfTheCatalogueNow) {
    const std::vector<std::uint8_t> pixel = {10, 20, 30, 255};
    ASSERT_TRUE(Engine::ScreenCapture::WritePng(_folder / "sky.png", 1, 1, pixel));
    Testing::TempFolder::Write(_folder / "catalogue.json",
                               R"({"materials": {"Sky": {"textures": {"_MainTex": "sky.png"}}}})");
    AssetCatalogue& catalogue = AssetCatalogue::Current();
    auto skyTexture = [&] {
        std::string error;
        EXPECT_TRUE(catalogue.SetFolder(_folder.Path(), error)) << error;
        return catalogue.LoadMaterial("Sky")->GetTexture("_MainTex");
    };
    std::string error;
    const auto decoded = skyTexture();
    ASSERT_NE(decoded, nullptr);
    // The same object, not merely an equal one: while nothing has changed, the picture is not
    // decoded a second time.
    EXPECT_EQ(skyTexture(), decoded);

    auto replaced = std::make_shared<Engine::Texture>("sky.png", 1, 1);
    // Takes the place of the decoded picture under the same name. The file is untouched, so the
    // next reload shows whether materials look the texture up anew.
    catalogue.AddTexture("sky.png", replaced);
    EXPECT_EQ(skyTexture(), replaced);

    catalogue.Clear();
    const auto decodedAgain = skyTexture();
    // The local variable still holds the replaced texture, so its address cannot be reused and
    // different pointers really mean different textures.
    EXPECT_NE(decodedAgain, replaced);
    EXPECT_EQ(catalogue.LoadTexture("sky.png", error), decodedAgain);
}

TEST_F(AssetCatalogueTest, AChangedCatalogueIsReadAgain) {
    WriteCatalogue(0.5f);
    EXPECT_EQ(GlowOpacity(), 0.5f);
    // The new text has the same length as the old, "0.250000" for "0.500000", so the size gives no
    // hint of the change; the moved time does.
    WriteCatalogue(0.25f);
    Touch();
    EXPECT_EQ(GlowOpacity(), 0.25f);

    // Cut off in the middle. The reload must fail and name the file, not go on quietly with the
    // definitions it read before.
    Testing::TempFolder::Write(_folder / "catalogue.json", "{\"materials\": ");
    Touch();
    std::string error;
    EXPECT_FALSE(AssetCatalogue::Current().SetFolder(_folder.Path(), error));
    EXPECT_NE(error.find("catalogue.json"), std::string::npos) << error;
}

} // namespace
