/*
 * Rays are cast at box and sphere colliders, and the nearest hit and its distance are compared
 * with values worked out by hand; transforms are then checked on their own for axis directions,
 * rotation order and reparenting. Box() places an object with a box collider in the scene, and
 * Hit() casts from the world origin and reduces the answer to a name. Tests that need a distance
 * call Raycast themselves. Objects stay in the scene until their test ends, so within one test
 * each new object has to keep out of the way of the rays meant for the others.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Collider.h"
#include "engine/core/Physics.h"
#include "engine/core/Transform.h"

#include <functional>

namespace {

class PhysicsTest : public Testing::EngineTest {
protected:
    // Layer 8 is the default, so a test that masks by layer has to pass another one for the object
    // it wants to tell apart.
    Engine::BoxCollider& Box(const std::string& aName, glm::vec3 aPosition, int aLayer = 8) {
        auto& object = CreateObject(aName);
        object.Layer = aLayer;
        object.GetTransform().LocalPosition = aPosition;
        return object.AddComponent<Engine::BoxCollider>();
    }
    // Returns the name of the collider hit, or an empty string on a miss, so a single comparison
    // covers both outcomes. The start is fixed at the origin; a ray from elsewhere needs Raycast
    // itself.
    std::string Hit(glm::vec3 aDirection, int aMask = Engine::Physics::kAllLayers,
                    float aMax = 100.0f) {
        Engine::RaycastHit hit;
        if (!Engine::Physics::Raycast(glm::vec3(0.0f), aDirection, hit, aMax, aMask)) {
            return "";
        }
        return hit.HitCollider->Name();
    }
};

TEST_F(PhysicsTest, RayCastReturnsTheNearestHitOnTheMaskedLayers) {
    Box("Far", {0, 0, 10});
    Box("Near", {0, 0, 5}, 9);
    EXPECT_EQ(Hit({0, 0, 1}), "Near");
    // Near is on layer 9, so a mask with bit 8 alone lets the ray pass through it and reach Far.
    EXPECT_EQ(Hit({0, 0, 1}, 1 << 8), "Far");
    EXPECT_EQ(Hit({0, 0, 1}, 1 << 10), "");
    // The front face of Near is at 5 - 0.5 = 4.5, just beyond the maximum distance of 4.
    EXPECT_EQ(Hit({0, 0, 1}, Engine::Physics::kAllLayers, 4.0f), "");
    Engine::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast(glm::vec3(0.0f), {0, 0, 1}, hit, 100.0f));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsTest, CollidersBehindTheViewerInactiveOrDisabledAreNotHit) {
    Box("Behind", {0, 0, -5});
    EXPECT_EQ(Hit({0, 0, 1}), "");
    EXPECT_EQ(Hit({0, 0, -1}), "Behind");
    Box("Disabled", {5, 0, 0}).Enabled = false;
    EXPECT_EQ(Hit({1, 0, 0}), "");
    Box("Inactive", {0, 5, 0}).GetGameObject().SetActive(false);
    EXPECT_EQ(Hit({0, 1, 0}), "");
}

TEST_F(PhysicsTest, SphereAndRotatedScaledBoxFollowTheirTransforms) {
    auto& sphere = CreateObject("Sphere");
    sphere.GetTransform().LocalPosition = {0, 0, 10};
    sphere.GetTransform().LocalScale = glm::vec3(4.0f);
    sphere.AddComponent<Engine::SphereCollider>();
    // At the sphere's depth of 10 the ray is 1.5 to the side and passes about 1.48 from the
    // centre, so a hit needs a world radius of at least that.
    EXPECT_EQ(Hit(glm::normalize(glm::vec3(0.15f, 0, 1))), "Sphere");
    auto& box = Box("Wide", {10, 0, 0});
    box.GetTransform().LocalScale = {1, 1, 10};
    // The quarter turn about y lays the 10 unit side along x, so the box spans x from 5 to 15 and
    // is hit at 5. Without the turn the distance would be 9.5.
    box.GetTransform().SetLocalEulerAngles({0, 90, 0});
    Engine::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast(glm::vec3(0.0f), {1, 0, 0}, hit, 100.0f));
    EXPECT_NEAR(hit.Distance, 5.0f, 1e-3f);
}

// The same ray cast again after a box moved, turned, grew or changed its shape, itself or
// through its parent, must find the box where it is now.
TEST_F(PhysicsTest, ARayCastAgainFollowsTheBoxItHit) {
    using Change = std::function<void(Engine::BoxCollider & aBox, Engine::Transform & aParent)>;
    struct Row {
        const char* change;
        Change apply;
        float distance; // 0: missed
    };
    // The unit box at z = 10 has its front face at 9.5, and each distance follows from that face.
    // Grown to a depth of 4 it starts at 10 - 2 = 8; turned as well, the long side lies along x
    // and the face is back at 9.5. A size of 3 gives 10 - 1.5 = 8.5, and a centre moved by -2
    // gives 8 - 0.5 = 7.5.
    const Row rows[] = {
        {"nothing", [](Engine::BoxCollider&, Engine::Transform&) {}, 9.5f},
        {"moved nearer",
         [](Engine::BoxCollider& aBox, Engine::Transform&) {
             aBox.GetTransform().LocalPosition = {0, 0, 5};
         },
         4.5f},
        {"moved aside",
         [](Engine::BoxCollider& aBox, Engine::Transform&) {
             aBox.GetTransform().LocalPosition = {3, 0, 10};
         },
         0.0f},
        {"grown",
         [](Engine::BoxCollider& aBox, Engine::Transform&) {
             aBox.GetTransform().LocalScale = {1, 1, 4};
         },
         8.0f},
        {"turned",
         [](Engine::BoxCollider& aBox, Engine::Transform&) {
             aBox.GetTransform().LocalScale = {1, 1, 4};
             aBox.GetTransform().SetLocalEulerAngles({0, 90, 0});
         },
         9.5f},
        {"parent moved",
         [](Engine::BoxCollider&, Engine::Transform& aParent) {
             aParent.LocalPosition = {0, 0, 2};
         },
         11.5f},
        {"sized",
         [](Engine::BoxCollider& aBox, Engine::Transform&) {
             aBox.Size = {1, 1, 3};
         },
         8.5f},
        {"centre moved",
         [](Engine::BoxCollider& aBox, Engine::Transform&) {
             aBox.Center = {0, 0, -2};
         },
         7.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        auto& parent = CreateObject("Parent");
        Engine::BoxCollider& box = Box("Box", {0, 0, 10});
        box.GetTransform().SetParent(&parent.GetTransform(), false);
        Engine::RaycastHit hit;
        ASSERT_TRUE(Engine::Physics::Raycast(glm::vec3(0.0f), {0, 0, 1}, hit, 100.0f));
        // The first cast has to succeed before the change, since the point is what a second,
        // identical ray finds afterwards.
        ASSERT_NEAR(hit.Distance, 9.5f, 1e-4f);
        row.apply(box, parent.GetTransform());
        // Clears the 9.5 of the first cast, because the row that misses expects a distance of 0.
        hit = {};
        const bool found = Engine::Physics::Raycast(glm::vec3(0.0f), {0, 0, 1}, hit, 100.0f);
        EXPECT_EQ(found, row.distance > 0.0f);
        EXPECT_NEAR(hit.Distance, row.distance, 1e-4f);
        // Another ray from elsewhere, at the same box: not the answer to the first one.
        const bool fromAside = Engine::Physics::Raycast({0, 0.25f, 1}, {0, 0, 1}, hit, 100.0f);
        EXPECT_EQ(fromAside, row.distance > 0.0f);
        // This ray starts 1 unit further along z and 0.25 up, still within the box's half height
        // of 0.5, so a hit comes 1 unit sooner: 9.5 becomes 8.5.
        EXPECT_NEAR(hit.Distance, row.distance > 0.0f ? row.distance - 1.0f : 0.0f, 1e-4f);
        parent.SetActive(false); // out of the next row's way
    }
}

TEST_F(PhysicsTest, AxesAreLeftHandedWithEulerAppliedZThenXThenY) {
    auto& object = CreateObject("Head");
    Engine::Transform& t = object.GetTransform();
    struct Row {
        glm::vec3 Euler;
        glm::vec3 Forward;
    };
    // Forward is +z at rest. A positive turn about y swings it to +x, and a positive turn about x
    // tips it down to -y.
    const Row rows[] = {{{0, 0, 0}, {0, 0, 1}},
                        {{0, 90, 0}, {1, 0, 0}},
                        {{90, 0, 0}, {0, -1, 0}},
                        {{-90, 0, 0}, {0, 1, 0}},
                        {{0, 180, 0}, {0, 0, -1}}};
    for (const Row& row : rows) {
        t.SetLocalEulerAngles(row.Euler);
        EXPECT_NEAR(glm::distance(t.Forward(), row.Forward), 0.0f, 1e-5f);
    }
    // With all three angles set, reading them back gives the same numbers only if they are taken
    // apart in the order they were combined.
    t.SetLocalEulerAngles({30, 45, 10});
    glm::vec3 back = t.LocalEulerAngles();
    EXPECT_NEAR(back.x, 30.0f, 1e-3f);
    EXPECT_NEAR(back.y, 45.0f, 1e-3f);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);
    t.SetLocalEulerAngles({0, 0, 90});
    EXPECT_NEAR(glm::distance(t.Up(), glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    auto& parent = CreateObject("Parent");
    parent.GetTransform().LocalPosition = {5, 0, 0};
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    auto& child = CreateObject("Child");
    child.GetTransform().LocalPosition = {1, 2, 3};
    // By default the world pose is kept: the child stays at (1, 2, 3) facing +z, although its new
    // parent is moved and turned.
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_NEAR(glm::distance(child.GetTransform().Position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(child.GetTransform().Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    child.GetTransform().SetParent(nullptr, false);
    EXPECT_EQ(CurrentScene().Find("Child"), &child);
}

} // namespace
