#include "tests/support/EngineTest.h"

#include "engine/Transform.h"

#include <functional>
#include <string>

namespace {

using Engine::Transform;

class TransformTest : public Testing::EngineTest {
protected:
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
// show in the next query exactly as in a hierarchy that was never queried.
TEST_F(TransformTest, WorldPoseFollowsEveryChangeOfAnAncestor) {
    struct Row {
        const char* change;
        std::function<void(const Chain&)> apply;
    };
    const Row rows[] = {
        {"root moves", [](const Chain& c) { c.Root->LocalPosition.x += 5.0f; }},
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

} // namespace
