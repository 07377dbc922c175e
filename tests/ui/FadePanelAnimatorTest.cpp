/*
 * Checks the two families of calls on a fade animator that shares an object with its image: the
 * animated ones just make sure the object is active and leave the colour alone, while the
 * immediate ones set both the active flag and the colour. The image starts with a colour that is
 * neither the shown nor the hidden one, so an untouched image can be told from a written one.
 * Without an image, the immediate calls throw.
 */
#include "ui/FadePanelAnimator.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/media/Image.h"
#include "tests/support/EngineTest.h"

using Vantle::UserInterface::Animators::FadePanelAnimator;

namespace {

const glm::vec4 kShown{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kHidden{0.0f, 0.0f, 0.0f, 0.0f};
const glm::vec4 kOther{0.2f, 0.4f, 0.6f, 0.8f};

class FadePanelAnimatorTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _object = &CreateObject("Fade");
        _image = &_object->AddComponent<Engine::Image>();
        _image->Color = kOther;
        _animator = &_object->AddComponent<FadePanelAnimator>();
        _animator->FadeImage = _image;
        _animator->FadeInColor = kShown;
        _animator->FadeOutColor = kHidden;
    }

    Engine::GameObject* _object = nullptr;
    Engine::Image* _image = nullptr;
    FadePanelAnimator* _animator = nullptr;
};

TEST_F(FadePanelAnimatorTest, AnimatedOperationsOnlyEverActivate) {
    _animator->HideAnimated();
    Step(1.0);
    EXPECT_TRUE(_object->ActiveSelf());
    EXPECT_EQ(_image->Color, kOther);

    // Switched off first, as the object is still active after the hide and ShowAnimated would
    // otherwise have nothing to prove.
    _object->SetActive(false);
    _animator->ShowAnimated();
    Step(1.0);
    EXPECT_TRUE(_object->ActiveSelf());
    EXPECT_EQ(_image->Color, kOther);
}

TEST_F(FadePanelAnimatorTest, ImmediateOperationsSetTheColours) {
    _animator->HideImmediate();
    EXPECT_FALSE(_object->ActiveSelf());
    EXPECT_EQ(_image->Color, kHidden);
    _animator->ShowImmediate();
    EXPECT_TRUE(_object->ActiveSelf());
    EXPECT_EQ(_image->Color, kShown);
}

TEST_F(FadePanelAnimatorTest, UnsetImageIsReportedWithTheObject) {
    _animator->FadeImage = nullptr;
    EXPECT_THROW(_animator->ShowImmediate(), Engine::MissingObjectError);
    try {
        _animator->HideImmediate();
    } catch (const Engine::MissingObjectError& error) {
        // The message has to quote the object's name, so that the scene object with the unset
        // field can be found.
        EXPECT_NE(std::string(error.what()).find("\"Fade\""), std::string::npos) << error.what();
    }
    // The missing image is noticed before the object is switched off, so a failed hide leaves it
    // active.
    EXPECT_TRUE(_object->ActiveSelf());
}

} // namespace
