/*
 * Renders small scenes into a square frame and compares single pixels with expected colours,
 * covering sprites, the panorama sphere, the skybox, and images and text on a canvas. The camera
 * stands at the origin and looks along +z, and the distances and pixel positions in the cases
 * follow from that and its field of view. Many cases change a live object and render again, so the
 * picture has to follow the current state of the scene and not what an earlier frame drew.
 */
#include "tests/window/WindowFixture.h"

#include "engine/media/Canvas.h"
#include "engine/media/CanvasGroup.h"
#include "engine/media/Image.h"
#include "engine/media/MeshRenderer.h"
#include "engine/core/RectTransform.h"
#include "engine/media/Text.h"

#include <functional>

namespace Testing {
namespace {

const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const glm::vec3 kBlack{0.0f};

using SceneRendererTest = WindowTest;

TEST_F(SceneRendererTest, SpriteInFrontOfTheCameraFillsTheCentre) {
    // At 2 m the view is 2 x 2 x tan 30, about 2.31 m high, so the 1 m quad leaves some 28 % of
    // the frame free on each side.
    AddSprite("Red", {0.0f, 0.0f, 2.0f}, kRed);
    auto frame = Render();
    EXPECT_THAT(Centre(frame), NearColor(glm::vec3(kRed)));
    // A unit quad 2 m away with a 60 degree field of view spans about 43 % of the height.
    EXPECT_THAT(PixelAt(frame, kSize / 2, 2), NearColor(kBlack));
    EXPECT_THAT(PixelAt(frame, 2, kSize / 2), NearColor(kBlack));
}

TEST_F(SceneRendererTest, ATextureChangedAfterItsFirstDrawIsUploadedAgain) {
    auto& sprite = AddSprite("Changing", {0.0f, 0.0f, 2.0f}, kRed);
    // This render puts the red picture into use; without it the blue pixels would simply be part
    // of the first upload.
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(kRed)));
    // Edited in place: the texture object stays the same, so the renderer has to notice changed
    // contents and not just a new texture.
    auto& picture = *sprite.SpriteAsset->SourceTexture;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            picture.SetPixel(x, y, kBlue);
        }
    }
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(kBlue)));
}

TEST_F(SceneRendererTest, HiddenSpritesLeaveTheCentreEmpty) {
    struct Case {
        const char* Name;
        // Receives the sprite and the camera, so a row can hide the sprite from either side.
        std::function<void(Engine::SpriteRenderer&, Engine::GameObject& aCamera)> Hide;
    };
    const Case kCases[] = {
        {"renderer disabled", [](auto& aSprite, auto&) { aSprite.Enabled = false; }},
        {"object inactive", [](auto& aSprite, auto&) { aSprite.GetGameObject().SetActive(false); }},
        {"camera turned away",
         [](auto&, auto& aCamera) {
             aCamera.GetTransform().SetRotation(Engine::Transform::EulerToQuat({0, 180, 0}));
         }},
        {"sprite behind the camera",
         [](auto& aSprite, auto&) {
             aSprite.GetTransform().LocalPosition = {0, 0, -2};
         }},
        {"transparent tint", [](auto& aSprite, auto&) { aSprite.Color.a = 0.0f; }},
        {"no sprite", [](auto& aSprite, auto&) { aSprite.SpriteAsset = nullptr; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        // A new sprite for each row, so a change made by one row cannot hide the sprite of the
        // next.
        auto& sprite = AddSprite(c.Name, {0.0f, 0.0f, 2.0f}, kRed);
        c.Hide(sprite, *CameraObject);
        EXPECT_THAT(Centre(Render()), NearColor(kBlack));
        Engine::GameObject::Destroy(sprite.GetGameObject());
        // No frame is stepped here, so the deferred destruction is carried out by hand; otherwise
        // the old sprite would still be in the scene for the next render.
        CurrentScene().FlushDestroyed();
        // Undoes the row that turns the camera. Otherwise the later rows would find black for that
        // reason and prove nothing about their own change.
        CameraObject->GetTransform().SetRotation(Engine::Transform::EulerToQuat({0, 0, 0}));
    }
}

TEST_F(SceneRendererTest, TurningTheCameraBringsASideSpriteToTheCentre) {
    auto& sprite = AddSprite("Right", {2.0f, 0.0f, 0.0f}, kRed);
    // Turned to face the camera's position; unturned, the quad would be seen edge-on after the
    // camera turns.
    sprite.GetTransform().SetRotation(Engine::Transform::EulerToQuat({0, 90, 0}));
    EXPECT_THAT(Centre(Render()), NearColor(kBlack));
    // A yaw of 90 degrees moves the view from +z to +x, where the sprite stands.
    CameraObject->GetTransform().SetRotation(Engine::Transform::EulerToQuat({0, 90, 0}));
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(kRed)));
}

TEST_F(SceneRendererTest, SortingOrderWinsOverDistanceAndDistanceBreaksTies) {
    auto& near = AddSprite("Near", {0.0f, 0.0f, 2.0f}, kRed);
    auto& far = AddSprite("Far", {0.0f, 0.0f, 3.0f}, kBlue);
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(kRed)));
    // One step above the nearer sprite's default order is enough to draw the farther sprite on
    // top.
    far.SortingOrder = 1;
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(kBlue)));
    near.SortingOrder = 2;
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(kRed)));
}

TEST_F(SceneRendererTest, SpriteMaterialRevealsAlongXAndInvertsColours) {
    auto& sprite = AddSprite("Red", {0.0f, 0.0f, 1.0f}, kRed);
    sprite.SharedMaterial = std::make_shared<Engine::Material>("SpritePlus", "sprite_plus");
    // Reveals the part with x below 0.5, so a pixel at a quarter of the width is drawn and one at
    // three quarters is not.
    sprite.GetMaterial().SetFloat("_AppearX", 0.5f);
    auto frame = Render();
    // At 1 m the quad spans the centre 87 % of the frame; only its left half shows.
    EXPECT_THAT(PixelAt(frame, kSize / 4, kSize / 2), NearColor(glm::vec3(kRed)));
    EXPECT_THAT(PixelAt(frame, kSize * 3 / 4, kSize / 2), NearColor(kBlack));
    // The threshold stays at 0.5 and the visible half changes sides.
    sprite.GetMaterial().SetFloat("_Reversed", 1.0f);
    frame = Render();
    EXPECT_THAT(PixelAt(frame, kSize / 4, kSize / 2), NearColor(kBlack));
    EXPECT_THAT(PixelAt(frame, kSize * 3 / 4, kSize / 2), NearColor(glm::vec3(kRed)));
    // _Reversed is still set, but a full reveal shows the whole quad in either direction.
    sprite.GetMaterial().SetFloat("_AppearX", 1.0f);
    sprite.GetMaterial().SetFloat("_Inversed", 1.0f);
    // Each channel becomes one minus its value, so red (1, 0, 0) turns into (0, 1, 1).
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(0.0f, 1.0f, 1.0f)));
    // Acts on its own: at zero nothing is drawn although the reveal along x is complete.
    sprite.GetMaterial().SetFloat("_AppearDissolved", 0.0f);
    EXPECT_THAT(Centre(Render()), NearColor(kBlack));
}

// The panorama's u is the azimuth / 2 pi and v runs from the bottom, as the overlay hit test
// reads them: looking along +z is u = 0.5, and -x (the left) has the smaller u.
TEST_F(SceneRendererTest, PanoramaIsSeenFromInsideUnmirroredWithTintedOverlays) {
    // Green for u below 0.5 and blue above it. The seam lies straight ahead, so a mirrored
    // panorama would swap the two colours.
    auto halves = std::make_shared<Engine::Texture>("halves", 64, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            halves->SetPixel(x, y, x < 32 ? glm::vec4(0, 1, 0, 1) : kBlue);
        }
    }
    Engine::GameObject& sphere = CreateObject("Panorama");
    // Large enough to enclose the camera, which therefore sees the inner side of the sphere.
    sphere.GetTransform().LocalScale = glm::vec3(20.0f);
    auto& mesh = sphere.AddComponent<Engine::MeshRenderer>();
    mesh.Mesh = Engine::MeshShape::SPHERE;
    mesh.SharedMaterial = std::make_shared<Engine::Material>("Panorama", "panorama");
    Engine::Material& material = mesh.GetMaterial();
    material.SetMainTexture(halves);
    // A zero tint makes the overlay invisible, so the first frame shows the panorama alone.
    material.SetColor("_PrimaryOverlayTint", glm::vec4(0.0f));

    auto frame = Render();
    EXPECT_THAT(PixelAt(frame, kSize / 4, kSize / 2), NearColor(glm::vec3(0, 1, 0)));
    EXPECT_THAT(PixelAt(frame, kSize * 3 / 4, kSize / 2), NearColor(glm::vec3(kBlue)));

    // An overlay whose origin sits at azimuth 180 degrees, polar angle 0, as the hotspot
    // controller places it on the desktop (y scale -1): its left half lies right of the centre.
    material.SetTexture("_PrimaryOverlay", halves);
    // The first two values scale, the last two shift. The shift in u is 180 / -360 = -0.5, so
    // straight ahead reads the overlay at 0. To the right it runs into the green half; to the left
    // it goes below 0 and wraps round to the blue half.
    material.SetVector("_PrimaryOverlay_ST", {1.0f, -1.0f, 180.0f / -360.0f, 0.0f});
    frame = Render();
    // The overlay texture is set now, but its tint is still zero and the panorama must be
    // unchanged.
    EXPECT_THAT(PixelAt(frame, kSize / 4, kSize / 2), NearColor(glm::vec3(0, 1, 0)));
    // The tint multiplies the overlay: red times green and red times blue are both black. The
    // opaque result covers the panorama on both sides.
    material.SetColor("_PrimaryOverlayTint", kRed);
    frame = Render();
    EXPECT_THAT(PixelAt(frame, kSize * 3 / 4, kSize / 2), NearColor(kBlack));
    EXPECT_THAT(PixelAt(frame, kSize / 4, kSize / 2), NearColor(kBlack));
    // White keeps the overlay's own colours, which show its halves the other way round from the
    // panorama behind it.
    material.SetColor("_PrimaryOverlayTint", glm::vec4(1.0f));
    frame = Render();
    EXPECT_THAT(PixelAt(frame, kSize * 3 / 4, kSize / 2), NearColor(glm::vec3(0, 1, 0)));
    EXPECT_THAT(PixelAt(frame, kSize / 4, kSize / 2), NearColor(glm::vec3(kBlue)));
}

TEST_F(SceneRendererTest, SkyboxColourClearsTheFrame) {
    Engine::GameObject& sky = CreateObject("Sky");
    auto& mesh = sky.AddComponent<Engine::MeshRenderer>();
    mesh.SharedMaterial = std::make_shared<Engine::Material>("Skybox", "skybox");
    // No mesh shape or scale is set: the material's colour alone becomes the background of the
    // frame.
    mesh.GetMaterial().SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(kBlue)));
}

// Puts a canvas 1 m in front of the camera, with a group whose alpha applies to the elements below
// it.
class SceneRendererCanvasTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to check for
        // it before building the canvas.
        if (IsSkipped()) {
            return;
        }
        CanvasObject = &CurrentScene().CreateObject("Canvas", nullptr, true);
        CanvasObject->GetTransform().LocalPosition = {0.0f, 0.0f, 1.0f};
        // Makes 100 canvas units one metre.
        CanvasObject->GetTransform().LocalScale = glm::vec3(0.01f);
        CanvasComponent = &CanvasObject->AddComponent<Engine::Canvas>();
        Group = &CanvasObject->AddComponent<Engine::CanvasGroup>();
    }
    Engine::GameObject& AddElement(const std::string& aName) {
        Engine::GameObject& element =
            CurrentScene().CreateObject(aName, &CanvasObject->GetTransform(), true);
        // The cast is to a reference, so it throws if the element was created without a
        // RectTransform.
        dynamic_cast<Engine::RectTransform&>(element.GetTransform()).SizeDelta = {80.0f, 80.0f};
        return element;
    }

    // These stay null when the set-up is skipped; the objects belong to the scene.
    Engine::GameObject* CanvasObject = nullptr;
    Engine::Canvas* CanvasComponent = nullptr;
    Engine::CanvasGroup* Group = nullptr;
};

TEST_F(SceneRendererCanvasTest, ImageDrawsOnItsRectUnderAnEnabledCanvasWithGroupAlpha) {
    auto& image = AddElement("Image").AddComponent<Engine::Image>();
    image.Color = kRed;
    auto frame = Render();
    EXPECT_THAT(Centre(frame), NearColor(glm::vec3(kRed)));
    // 80 canvas units x 0.01 m at 1 m is 0.8 m of the 1.15 m the view spans.
    EXPECT_THAT(PixelAt(frame, 2, kSize / 2), NearColor(kBlack));

    // The rect covers about 15 % to 85 % of the width and fills from the left. A third of the
    // width lies in the filled half, and two thirds lies in the empty half but still inside the
    // rect.
    image.FillAmount = 0.5f;
    frame = Render();
    EXPECT_THAT(PixelAt(frame, kSize / 3, kSize / 2), NearColor(glm::vec3(kRed)));
    EXPECT_THAT(PixelAt(frame, kSize * 2 / 3, kSize / 2), NearColor(kBlack));
    image.FillAmount = 1.0f;

    // Half-transparent red over the black background gives half the red value.
    Group->Alpha = 0.5f;
    EXPECT_THAT(Centre(Render()), NearColor(glm::vec3(0.5f, 0.0f, 0.0f)));
    // Restored first, so the black frame below can be due only to the disabled canvas.
    Group->Alpha = 1.0f;
    CanvasComponent->Enabled = false;
    EXPECT_THAT(Centre(Render()), NearColor(kBlack));
}

TEST_F(SceneRendererCanvasTest, TextDrawsItsContentInItsColour) {
    auto& text = AddElement("Label").AddComponent<Engine::Text>();
    text.Content = "HHHH";
    text.FontSize = 30;
    text.Color = kBlue;
    auto frame = Render();
    // Pixels are counted because the exact place of the glyphs depends on the font.
    int blue = 0;
    int other = 0;
    // Steps over four bytes per pixel, in the order red, green, blue, alpha.
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        if (frame[i + 2] > 128 && frame[i] < 64 && frame[i + 1] < 64) {
            ++blue;
        } else if (frame[i] > 64 || frame[i + 1] > 64) {
            // Faint blue at the edges of the letters falls into neither count; this one catches
            // red or green that should not be there.
            ++other;
        }
    }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(other, 0);
    text.Enabled = false;
    frame = Render();
    // In a black frame three of the four bytes of each pixel are zero. The exact count also
    // requires that no alpha byte is zero.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), kSize * kSize * 3);
}

} // namespace
} // namespace Testing
