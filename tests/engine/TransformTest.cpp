#include "tests/support/EngineTest.h"

#include "engine/core/Transform.h"
#include "engine/core/Tween.h"

#include <functional>
#include <string>

namespace {

using Engine::Transform;

class TransformTest : public Testing::EngineTest {
protected:
    // Frames past the end of the 0.5 s tweens below, so that the steps of a chain made later
    // leave an earlier one as it is.
    static constexpr int kPastTween = 40;
    // Root > Middle > Leaf, each moved, turned and scaled.
    struct Chain {
        Transform* Root;
        Transform* Middle;
        Transform* Leaf;
    };
    Chain MakeChain(const std::string& aPrefix) {
        Transform& root = CreateObject(aPrefix + "Root").GetTransform();
        Transform& middle = CreateObject(aPrefix + "Middle", &root).GetTransform();
        Transform& leaf = CreateObject(aPrefix + "Leaf", &middle).GetTransform();
        root.LocalPosition = {1.0f, 2.0f, 3.0f};
        root.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        middle.LocalPosition = {0.0f, 1.0f, 0.0f};
        middle.LocalScale = {2.0f, 2.0f, 2.0f};
        leaf.LocalPosition = {0.0f, 0.0f, 1.0f};
        leaf.SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
        return {&root, &middle, &leaf};
    }
};

// The world pose is kept between queries; every change of an ancestor's local values must
// show in the next query exactly as in a hierarchy that was never queried, whichever way the
// value was written: a field, a component of it, a reference to it, a setter or a tween.
TEST_F(TransformTest, WorldPoseFollowsEveryChangeOfAnAncestor) {
    struct Row {
        const char* change;
        std::function<void(const Chain&)> apply;
    };
    const Row rows[] = {
        {"root moves", [](const Chain& c) { c.Root->LocalPosition.x += 5.0f; }},
        {"root turns through a reference",
         [](const Chain& c) {
             glm::quat& rotation = c.Root->LocalRotation;
             rotation = glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
         }},
        {"root is placed in the world",
         [](const Chain& c) {
             c.Root->SetPosition({7, 8, 9});
         }},
        {"middle is turned in the world",
         [](const Chain& c) {
             c.Middle->SetEulerAngles({0.0f, 0.0f, 45.0f});
         }},
        {"middle's position is tweened through its field",
         [this](const Chain& c) {
             Engine::Tweens::To(c.Middle->LocalPosition, glm::vec3(3.0f, 4.0f, 5.0f), 0.5f);
             StepFrames(kPastTween);
         }},
        {"middle's rotation is tweened through its field",
         [this](const Chain& c) {
             Engine::Tweens::To(c.Middle->LocalRotation, Transform::EulerToQuat({0, 0, 60}), 0.5f);
             StepFrames(kPastTween);
         }},
        {"root's scale is tweened through its field",
         [this](const Chain& c) {
             Engine::Tweens::To(c.Root->LocalScale, glm::vec3(0.5f), 0.5f);
             StepFrames(kPastTween);
         }},
        {"root turns",
         [](const Chain& c) {
             c.Root->SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
         }},
        {"middle scales",
         [](const Chain& c) {
             c.Middle->LocalScale = {1.0f, 3.0f, 1.0f};
         }},
        {"middle changes sign of zero", [](const Chain& c) { c.Middle->LocalPosition.x = -0.0f; }},
        {"leaf moves to the root", [](const Chain& c) { c.Leaf->SetParent(c.Root, false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        Chain queried = MakeChain(std::string("queried-") + row.change);
        (void)queried.Leaf->Position();
        (void)queried.Leaf->Rotation();
        row.apply(queried);
        Chain fresh = MakeChain(std::string("fresh-") + row.change);
        row.apply(fresh);
        EXPECT_EQ(queried.Leaf->LocalToWorldMatrix(), fresh.Leaf->LocalToWorldMatrix());
        EXPECT_EQ(queried.Leaf->Position(), fresh.Leaf->Position());
        EXPECT_EQ(queried.Leaf->Rotation(), fresh.Leaf->Rotation());
    }
}

// LookAt keeps its last result; after any change it must turn the object exactly as a first
// LookAt would.
TEST_F(TransformTest, LookAtFollowsTheTargetAndEveryTurnOfAnAncestor) {
    struct Row {
        const char* change;
        std::function<void(const Chain&, glm::vec3&)> apply;
    };
    const Row rows[] = {
        {"nothing", [](const Chain&, glm::vec3&) {}},
        {"target moves", [](const Chain&, glm::vec3& aTarget) { aTarget.y += 2.0f; }},
        {"root turns",
         [](const Chain& c, glm::vec3&) {
             c.Root->SetLocalEulerAngles({0.0f, 45.0f, 10.0f});
         }},
        {"middle turns",
         [](const Chain& c, glm::vec3&) {
             c.Middle->SetLocalEulerAngles({5.0f, 0.0f, 0.0f});
         }},
        {"leaf moves to the top", [](const Chain& c, glm::vec3&) { c.Leaf->SetParent(nullptr); }},
        {"leaf moves", [](const Chain& c, glm::vec3&) { c.Leaf->LocalPosition.z -= 3.0f; }},
        {"root is tweened through its field",
         [this](const Chain& c, glm::vec3&) {
             Engine::Tweens::To(c.Root->LocalPosition, glm::vec3(0.0f, -2.0f, 1.0f), 0.5f);
             StepFrames(kPastTween);
         }},
        {"leaf is turned by someone else",
         [](const Chain& c, glm::vec3&) {
             c.Leaf->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        glm::vec3 target(4.0f, -1.0f, 7.0f);
        // At its parent's origin, so that a turn of the parent leaves the leaf where it is.
        Chain looked = MakeChain(std::string("looked-") + row.change);
        looked.Leaf->LocalPosition = glm::vec3(0.0f);
        looked.Leaf->LookAt(target);
        row.apply(looked, target);
        looked.Leaf->LookAt(target);
        glm::vec3 freshTarget(4.0f, -1.0f, 7.0f);
        Chain fresh = MakeChain(std::string("fresh-") + row.change);
        fresh.Leaf->LocalPosition = glm::vec3(0.0f);
        row.apply(fresh, freshTarget);
        fresh.Leaf->LookAt(freshTarget);
        EXPECT_EQ(looked.Leaf->LocalRotation, fresh.Leaf->LocalRotation);
        EXPECT_EQ(looked.Leaf->Rotation(), fresh.Leaf->Rotation());
    }
}

} // namespace
