/*
 * Tests the arrow that points the user to a place on the sphere around the camera: its fades, its
 * placement and scale, its bobbing and its aim. The fixture builds a camera, an arrow object and a
 * child image whose sprite shows the arrow's alpha. Tests call the arrow, step time and read the
 * transforms and the sprite's colour. The last two tests also hang the arrow under parents that
 * turn, move or scale, because placement is local while aiming works on world positions.
 */
#include "engine/media/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/SpriteRenderer.h"
#include "interaction/ArrowPointer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/VectorExpect.h"

namespace {

using Testing::ExpectNear;

class ArrowPointerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateObject("Camera").AddComponent<Engine::Camera>();
        Engine::GameObject& object = CreateObject("Arrow");
        // Kept inactive while it is put together, so that the image and its sprite are in place
        // when the arrow component comes to life at SetActive(true).
        object.SetActive(false);
        Engine::GameObject& image = CreateObject("Image", &object.GetTransform());
        Sprite = &image.AddComponent<Engine::SpriteRenderer>();
        // Three different channel values, so that a fade which touched more than the alpha would
        // be noticed.
        Sprite->Color = {0.5f, 0.6f, 0.7f, 1.0f};
        Arrow = &object.AddComponent<ArrowPointer>();
        object.SetActive(true);
    }

    ArrowPointer* Arrow = nullptr;
    Engine::SpriteRenderer* Sprite = nullptr;
};

TEST_F(ArrowPointerTest, StartsInvisibleAndFadesInOnShow) {
    EXPECT_EQ(Sprite->Color, glm::vec4(0.5f, 0.6f, 0.7f, 0.0f));
    Arrow->Show();
    Step(0.2);
    EXPECT_FLOAT_EQ(Sprite->Color.a, 1.0f);
}

TEST_F(ArrowPointerTest, KillDuringTheFadeInFadesOutFromThereAndDestroysTheArrow) {
    Arrow->Show();
    Step(0.1);
    // Half of the 0.2 s fade-in has passed, so the alpha lies strictly between its ends.
    const float reached = Sprite->Color.a;
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    Arrow->Kill();
    StepFrames(1);
    // A fade-out that started from full alpha would still be above this value after one frame.
    EXPECT_LT(Sprite->Color.a, reached);
    Step(0.5);
    EXPECT_EQ(Engine::GameObject::Find("Arrow"), nullptr);
}

TEST_F(ArrowPointerTest, PlacementAndScaleFollowTheSphere) {
    Arrow->SetPosition({180, 90});
    // Azimuth 180 with polar angle 90 is straight ahead along +z, at radius 4.5.
    ExpectNear(Arrow->GetTransform().LocalPosition, {0, 0, 4.5f});
    // The scale is 5 x (1 + offset): 0 gives 5, -0.5 gives 2.5, and the offset of 1 used further
    // down gives 10.
    Arrow->SetScaleOffset(0.0f);
    EXPECT_EQ(Arrow->GetTransform().LocalScale, glm::vec3(5.0f));
    Arrow->SetScaleOffset(-0.5f);
    EXPECT_EQ(Arrow->GetTransform().LocalScale, glm::vec3(2.5f));

    Arrow->Animate({0, 90}, 1.0f, Engine::Ease::LINEAR, 0.5f);
    // Covers the 1.0 and the 0.5 passed to Animate together, so the arrow has arrived on the
    // opposite side.
    Step(1.5);
    ExpectNear(Arrow->GetTransform().LocalPosition, {0, 0, -4.5f});
    EXPECT_EQ(Arrow->SphericalPosition(), glm::vec2(0, 90));
}

// The bob's far end: the image's local position plus its up in world space, unconverted,
// times -0.05 x scale / 5. The arrow sits at (180, 90) of its parent and faces the camera at
// the origin; the image rolls in the arrow's plane.
TEST_F(ArrowPointerTest, TheArrowFacesTheCameraAndBobsAlongItsImagesWorldUp) {
    struct Row {
        const char* name;
        float parentYaw; // degrees
        float roll;      // degrees
        float scaleOffset;
        // In the last row the scale is 10, so the bob is 0.05 x 10 / 5 = 0.1 long. Rolled 30
        // degrees, it splits into 0.1 x cos 30 = 0.0866 down and 0.1 x sin 30 = 0.05 along z.
        glm::vec3 farEnd;
    };
    // With the parent turned 90 degrees, the arrow faces -x: its x runs along world +z, and
    // an image rolled 90 degrees has its world up along -z, which in the arrow's frame is
    // towards the camera.
    const Row rows[] = {
        {"upright", 0.0f, 0.0f, 0.0f, {0, -0.05f, 0}},
        {"rolled a quarter turn", 0.0f, 90.0f, 0.0f, {-0.05f, 0, 0}},
        {"under a turned parent", 90.0f, 90.0f, 0.0f, {0, 0, 0.05f}},
        {"rolled 30 degrees, twice the scale, under a turned parent",
         90.0f,
         30.0f,
         1.0f,
         {0, -0.1f * 0.8660254f, 0.05f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Engine::GameObject& parent = CreateObject("Place");
        parent.GetTransform().LocalRotation = Engine::Transform::EulerToQuat({0, row.parentYaw, 0});
        Engine::Transform& arrow = Arrow->GetTransform();
        arrow.SetParent(&parent.GetTransform(), false);
        // The bob is added to the image's own position; starting from zero, the far end can be
        // compared with the table directly.
        Sprite->GetTransform().LocalPosition = glm::vec3(0.0f);
        Arrow->SetPosition({180, 90});
        Arrow->SetScaleOffset(row.scaleOffset);
        Arrow->SetOrientation(row.roll);
        Arrow->Show();
        StepFrames(1);
        // With the camera at the origin, the direction to it is the arrow's own world position
        // reversed.
        ExpectNear(arrow.Forward(), -glm::normalize(arrow.Position()));
        // One frame has already gone by, so this completes exactly one second since Show, when the
        // bob is at its far end.
        Step(1.0 - 1.0 / 60.0);
        ExpectNear(Sprite->GetTransform().LocalPosition, row.farEnd);
        Arrow->StopBounce();
        // Taken out of the parent before that is destroyed, since the next row uses the same arrow
        // again.
        arrow.SetParent(nullptr, false);
        Engine::GameObject::Destroy(parent);
    }
}

// Between frames the arrow stands still while one thing its aim depends on changes; the next
// frame must aim again from the new reading.
TEST_F(ArrowPointerTest, TheArrowAimsAgainWhenAnythingItsAimReadsChanges) {
    struct Case {
        const char* Name;
        void (*Change)(Engine::Transform& aCamera, Engine::Transform& aArrow,
                       Engine::Transform& aParent, Engine::Transform& aGrandparent);
    };
    // Nothing is put back between cases, so the changes add up. The expected aim is therefore
    // worked out from the positions at that moment and not listed here.
    const Case cases[] = {
        {"the camera moves",
         [](Engine::Transform& aCamera, Engine::Transform&, Engine::Transform&,
            Engine::Transform&) {
             aCamera.LocalPosition = {2.0f, 1.0f, 0.0f};
         }},
        {"the arrow moves",
         [](Engine::Transform&, Engine::Transform& aArrow, Engine::Transform&, Engine::Transform&) {
             aArrow.LocalPosition = {1.0f, 0.0f, 3.0f};
         }},
        {"something else turns the arrow",
         [](Engine::Transform&, Engine::Transform& aArrow, Engine::Transform&, Engine::Transform&) {
             // Neither position changes here, so comparing positions alone would not reveal that
             // the arrow has to aim again.
             aArrow.LocalRotation = Engine::Transform::EulerToQuat({0, 90, 0});
         }},
        {"the parent turns",
         [](Engine::Transform&, Engine::Transform&, Engine::Transform& aParent,
            Engine::Transform&) {
             aParent.LocalRotation = Engine::Transform::EulerToQuat({0, 40, 0});
         }},
        {"the grandparent moves",
         [](Engine::Transform&, Engine::Transform&, Engine::Transform&,
            Engine::Transform& aGrandparent) {
             aGrandparent.LocalPosition = {0.0f, 2.0f, 1.0f};
         }},
        {"the grandparent scales",
         [](Engine::Transform&, Engine::Transform&, Engine::Transform&,
            Engine::Transform& aGrandparent) {
             aGrandparent.LocalScale = {1.0f, 3.0f, 0.5f};
         }},
    };
    Engine::Transform& camera = Engine::Camera::Main()->GetTransform();
    Engine::Transform& arrow = Arrow->GetTransform();
    Engine::Transform& grandparent = CreateObject("Panorama").GetTransform();
    Engine::Transform& parent = CreateObject("Place", &grandparent).GetTransform();
    arrow.SetParent(&parent, false);
    Arrow->SetPosition({180, 90});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without the rest, a new aim could still be the result of the previous case's change.
        StepFrames(2); // at rest: the second frame finds its reading unchanged
        c.Change(camera, arrow, parent, grandparent);
        StepFrames(1);
        ExpectNear(arrow.Forward(), glm::normalize(camera.Position() - arrow.Position()));
    }
}

} // namespace
