/*
 * Checks that a pressed key counts as down until EndFrame or a process reset clears it. The keys
 * are static state shared by the whole process, so each test starts with a reset.
 */
#include "engine/core/Input.h"

#include "engine/core/ProcessState.h"

#include <gtest/gtest.h>

using Engine::Input;

namespace {

class InputTest : public testing::Test {
protected:
    void SetUp() override { Engine::ProcessState::Reset(); }
};

TEST_F(InputTest, KeyDownLastsUntilTheEndOfItsFrame) {
    Input::PressKey("s");

    EXPECT_TRUE(Input::GetKeyDown("s"));
    EXPECT_TRUE(Input::GetKeyDown("s")) << "asking does not consume the key";
    EXPECT_FALSE(Input::GetKeyDown("S"));
    EXPECT_FALSE(Input::GetKeyDown("a"));

    Input::EndFrame();

    EXPECT_FALSE(Input::GetKeyDown("s"));
}

TEST_F(InputTest, KeysOfOneFrameAreAllDownAndGoneTogether) {
    Input::PressKey("s");
    Input::PressKey("space");
    // A second press in the same frame must not outlast it: one EndFrame clears both.
    Input::PressKey("s");
    EXPECT_TRUE(Input::GetKeyDown("s"));
    EXPECT_TRUE(Input::GetKeyDown("space"));

    Input::EndFrame();
    Input::PressKey("space");

    EXPECT_FALSE(Input::GetKeyDown("s"));
    EXPECT_TRUE(Input::GetKeyDown("space"));
}

TEST_F(InputTest, ResetForgetsPressedKeys) {
    Input::PressKey("escape");
    Engine::ProcessState::Reset();
    EXPECT_FALSE(Input::GetKeyDown("escape"));
}

} // namespace
