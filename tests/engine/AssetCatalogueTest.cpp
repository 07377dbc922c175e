#include "engine/AssetCatalogue.h"

#include "engine/ProcessState.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using Engine::AssetCatalogue;

class AssetCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::ProcessState::Reset(); }
    void TearDown() override { Engine::ProcessState::Reset(); }

    void WriteCatalogue(float aOpacity) {
        Testing::TempFolder::Write(_folder / "catalogue.json",
                                   R"({"materials": {"Glow": {"floats": {"_Opacity": )" +
                                       std::to_string(aOpacity) + "}}}}");
    }
    // The file's time moves on, as it would for an edit made a moment later.
    void Touch() {
        const std::filesystem::path file = _folder / "catalogue.json";
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                   std::chrono::seconds(1));
    }
    float GlowOpacity() {
        std::string error;
        EXPECT_TRUE(AssetCatalogue::Current().SetFolder(_folder.Path(), error)) << error;
        return AssetCatalogue::Current().LoadMaterial("Glow")->GetFloat("_Opacity");
    }

    Testing::TempFolder _folder;
};

TEST_F(AssetCatalogueTest, EveryLoadGetsFreshMaterialsFromTheCatalogue) {
    WriteCatalogue(0.5f);
    EXPECT_EQ(GlowOpacity(), 0.5f);
    AssetCatalogue::Current().LoadMaterial("Glow")->SetFloat("_Opacity", 0.9f);
    EXPECT_EQ(GlowOpacity(), 0.5f);
}

TEST_F(AssetCatalogueTest, AChangedCatalogueIsReadAgain) {
    WriteCatalogue(0.5f);
    EXPECT_EQ(GlowOpacity(), 0.5f);
    WriteCatalogue(0.25f);
    Touch();
    EXPECT_EQ(GlowOpacity(), 0.25f);

    Testing::TempFolder::Write(_folder / "catalogue.json", "{\"materials\": ");
    Touch();
    std::string error;
    EXPECT_FALSE(AssetCatalogue::Current().SetFolder(_folder.Path(), error));
    EXPECT_NE(error.find("catalogue.json"), std::string::npos) << error;
}

} // namespace
