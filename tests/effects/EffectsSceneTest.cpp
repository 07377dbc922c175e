#include "effects/CellDoor.h"
#include "effects/DistortionVoid.h"
#include "effects/LightController.h"
#include "effects/MotionController.h"
#include "effects/SpriteBehaviour.h"
#include "effects/TVScreen.h"
#include "effects/TickerTape.h"

#include "engine/core/Transform.h"
#include "engine/media/MeshRenderer.h"
#include "engine/core/Ref.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/media/SpriteRenderer.h"
#include "framework/EventDispatcher.h"
#include "framework/StateEvents.h"
#include "framework/StoryEvents.h"
#include "story/StoryController.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using Korvel::Events::EventDispatcher;
using Korvel::Events::StateEvents;

// The sprite materials as the bundled catalogue defines them.
const char* const kCatalogue = R"({"materials": {
  "SpritePlus": {"shader": "sprite_plus",
    "floats": {"_AppearX": 0, "_AppearY": 0, "_Reversed": 0, "_Inversed": 0},
    "colors": {"_Color": [1, 1, 1, 1]}},
  "SpritePlusPaint": {"shader": "sprite_plus_paint",
    "floats": {"_AppearX": 0, "_AppearY": 0, "_Reversed": 0, "_Inversed": 0, "_PaintAppear": 0,
               "_HueRotationRange": 0, "_HueRotationSpeed": 0},
    "colors": {"_Color": [1, 1, 1, 1]}, "vectors": {"_PaintAppearMask_ST": [1, 1, 0, 0]}},
  "SpriteDissolve": {"shader": "sprite_dissolve",
    "floats": {"_AppearDissolved": 0, "_Inversed": 0}, "colors": {"_Color": [1, 1, 1, 1]}},
  "SpriteDissolveFix": {"shader": "sprite_dissolve_paint",
    "floats": {"_AppearDissolved": 0, "_Inversed": 0, "_PaintAppear": 0, "_HueRotationRange": 0,
               "_HueRotationSpeed": 0},
    "colors": {"_Color": [1, 1, 1, 1]}, "vectors": {"_PaintAppearMask_ST": [1, 1, 0, 0]}},
  "SpriteDissolveFixSimple": {"shader": "sprite_dissolve_paint_simple",
    "floats": {"_AppearDissolved": 0, "_Inversed": 0, "_PaintAppear": 0},
    "colors": {"_Color": [1, 1, 1, 1]}, "vectors": {"_PaintAppearMask_ST": [1, 1, 0, 0]}},
  "DistortionVoid": {"shader": "distortion_void", "floats": {"_StretchY": 5, "_Opacity": 0}},
  "BackWall": {"shader": "unlit_color", "colors": {"_Color": [0, 0, 0, 0]}},
  "LitWall": {"shader": "unlit_texture", "colors": {"_Color": [1, 1, 1, 1]}},
  "Ticker": {"shader": "unlit_texture", "vectors": {"_MainTex_ST": [1, 1, 0, 0]}},
  "Skybox": {"shader": "skybox", "colors": {"_Color": [0, 0, 0, 1]}}
}})";

// References are by object path, such as Void/Wall for the back wall. The positions matter to the
// checks: Painting stands at (0, 1, 5) but appears from Shelf at (0, 2, 0), and Phone starts at
// Shelf and goes to Table at (4, 0, 0). The state woonkamer triggers both the painting and the
// phone.
const char* const kScene = R"({"name": "effects", "assets": "assets", "objects": [
  {"name": "Director", "components": [{"type": "StoryController", "SkyboxMaterial": {"material": "Skybox"}}]},
  {"name": "Shelf", "position": [0, 2, 0]},
  {"name": "Painting", "position": [0, 1, 5], "components": [
    {"type": "SpriteRenderer"},
    {"type": "SpriteBehaviour", "ShowStates": ["woonkamer"], "AnimationType": "FADE",
     "ShowEase": 1, "ShowDuration": 1, "Id": "schilderij", "PaintLayer": {"texture": "paint.png"},
     "PaintDissolveTexture": {"texture": "mask.png"}, "HueCycleMode": "CYCLE_CONTINUOUS",
     "AppearOrigin": {"ref": "Shelf"}, "AppearTranslateDuration": 1}]},
  {"name": "Void", "components": [
    {"type": "MeshRenderer", "Material": {"material": "DistortionVoid"}},
    {"type": "DistortionVoid", "Id": "PhoneVoid", "ScaleStretch": false,
     "_backWall": {"ref": "Void/Wall", "component": "MeshRenderer"}}],
   "children": [{"name": "Wall", "components": [{"type": "MeshRenderer", "Material": {"material": "BackWall"}}]}]},
  {"name": "Walls", "components": [{"type": "MeshRenderer"}, {"type": "LightController", "Material": {"material": "LitWall"}}]},
  {"name": "Door", "components": [{"type": "CellDoor", "OpenRotation": 90}]},
  {"name": "TV", "components": [
    {"type": "SpriteRenderer"}, {"type": "SpriteBehaviour"},
    {"type": "TVScreen", "PlayOnce": true, "Items": [
      {"Id": "brand", "Delay": 1, "Image": {"sprite": "news.png"}}]}]},
  {"name": "Ticker", "components": [{"type": "MeshRenderer", "Material": {"material": "Ticker"}}, {"type": "TickerTape"}]},
  {"name": "Table", "position": [4, 0, 0]},
  {"name": "Phone", "components": [{"type": "MotionController", "StartLocation": {"ref": "Shelf"},
    "MotionActions": [{"Id": "naar tafel", "States": ["woonkamer"], "AnimationDuration": 0,
                       "AnimationDelay": 1, "AnimationEase": 4, "GoalTransform": {"ref": "Table"}}]}]}
]})";

class EffectsSceneTest : public Testing::EngineTest {
protected:
    // The order counts: the files must be on disk before the scene text that names them is loaded.
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::path assets = DataFolder() / "assets";
        std::filesystem::create_directories(assets);
        // 16 bytes make an image of 2 by 2 pixels at four bytes each, all at full value.
        std::vector<std::uint8_t> pixels(4 * 4, 255);
        for (const char* file : {"paint.png", "mask.png", "news.png"}) {
            ASSERT_TRUE(Engine::ScreenCapture::WritePng((assets / file).string(), 2, 2, pixels));
        }
        // The temporary stream closes at the end of the statement, so the catalogue is fully
        // written before the load below.
        std::ofstream(assets / "catalogue.json") << kCatalogue;
        LoadSceneText(kScene, DataFolder());
    }
    // Looks the object up by its current path, which changes when a component moves it under
    // another parent.
    template <class T> static T& Find(const char* aPath) {
        Engine::GameObject* object = Engine::GameObject::Find(aPath);
        EXPECT_NE(object, nullptr) << aPath;
        return *object->GetComponent<T>();
    }
    // Queues the event instead of dispatching it directly, so events with different delays play
    // out within a single Step.
    static void SendLater(const std::string& aType, const std::any& aData, float aDelay) {
        EventDispatcher::Ins().DispatchDelayedEvent(aType, aData, aDelay);
    }
};

TEST_F(EffectsSceneTest, EveryComponentFollowsTheDirectorsEvents) {
    StepFrames(1);
    auto& painting = Find<SpriteBehaviour>("Painting");
    EXPECT_EQ(painting.GetMaterial().Shader, "sprite_plus_paint");
    // Still the value from the catalogue, as no paint has been revealed yet.
    EXPECT_EQ(painting.PaintDissolveTextureVector(), glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    // The painting waits at its AppearOrigin, the shelf, and not at its own place in the scene.
    EXPECT_EQ(painting.GetTransform().Position(), glm::vec3(0.0f, 2.0f, 0.0f));

    SendLater(StateEvents::STATE_CHANGE, std::string("woonkamer"), 0.0f);
    // Half a second after the state change, which leaves exactly 2 s of the step below for the
    // paint reveal.
    SendLater(StoryEvents::SHOW_PAINT, std::string("schilderij"), 0.5f);
    SendLater(StoryEvents::START_DISTORTION_VOID, std::string("PhoneVoid"), 0.0f);
    SendLater(StoryEvents::SET_LIGHT_STATE, false, 0.0f);
    SendLater(StoryEvents::OPEN_CELL_DOOR, {}, 0.0f);
    SendLater(StoryEvents::START_NEWS_BROADCAST, {}, 0.0f);
    // Covers the 1 s show and move of the painting, the 2 s fade in of the void and the 1 s delays
    // of the TV item and the phone, while the paint reveal is still under way.
    Step(2.5);

    EXPECT_EQ(Find<Engine::SpriteRenderer>("Painting").Color.a, 1.0f);
    EXPECT_EQ(painting.GetTransform().Position(), glm::vec3(0.0f, 1.0f, 5.0f));
    EXPECT_TRUE(painting.InvertedColor());
    EXPECT_FLOAT_EQ(painting.HueCycleRange(), 1.0f);
    // 2 of 6 s is a third of the way. Sine in-out gives (1 - cos 60°) / 2 = 0.25 there, and 0.25
    // of 0.8 is 0.2.
    EXPECT_NEAR(painting.PaintAppear(), 0.2f, 0.01f)
        << "2 s into the 6 s sine in-out reveal to 0.8";
    // This component starts at 0 in the catalogue, so a value above 0 shows that the mask has
    // moved.
    EXPECT_GT(painting.PaintDissolveTextureVector().z, 0.0f);
    EXPECT_FLOAT_EQ(Find<DistortionVoid>("Void").Opacity(), 1.0f);
    // The catalogue gives the wall alpha 0; with the void fully faded in it is opaque black.
    EXPECT_EQ(Find<Engine::MeshRenderer>("Void/Wall").GetMaterial().GetColor("_Color"),
              glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // The light state false turns the wall from the catalogue's white to black.
    EXPECT_EQ(Find<LightController>("Walls").Color(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(Find<CellDoor>("Door").GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    auto tvTexture = Find<Engine::SpriteRenderer>("TV").GetMaterial().GetTexture("_BaseLayer");
    // Stops the test on a missing texture, which the next line would dereference.
    ASSERT_TRUE(tvTexture);
    EXPECT_EQ(tvTexture->Name, "news.png");
    // The offset also starts at 0 here, so it shows that the tape is running.
    EXPECT_GT(Find<Engine::MeshRenderer>("Ticker").GetMaterial().GetVector("_MainTex_ST").z, 0.0f);
    // The path is Table/Phone because the motion makes the phone a child of its goal. With a
    // duration of 0 it jumps there once its 1 s delay is over.
    EXPECT_EQ(Find<MotionController>("Table/Phone").GetTransform().Position(),
              glm::vec3(4.0f, 0.0f, 0.0f));

    Engine::Ref<Engine::GameObject> voidObject = Engine::GameObject::Find("Void");
    SendLater(StoryEvents::STOP_DISTORTION_VOID, std::string("PhoneVoid"), 0.0f);
    // Longer than the 2 s fade out, after which the void's object is destroyed and the Ref turns
    // false.
    Step(2.5);
    EXPECT_FALSE(voidObject);
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
}

} // namespace
