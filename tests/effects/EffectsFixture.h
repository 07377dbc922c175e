#pragma once

#include "effects/SpriteBehaviour.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "engine/media/Material.h"
#include "engine/media/SpriteRenderer.h"
#include "framework/EventDispatcher.h"
#include "story/StoryController.h"
#include "tests/support/EngineTest.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace Testing {

// A running scene with a story director and the sprite materials in the asset catalogue, each
// with a marker parameter "_Which" so a test sees which one a sprite loaded.
class EffectsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* names[] = {"SpritePlus", "SpritePlusPaint", "SpriteDissolve",
                               "SpriteDissolveFix", "SpriteDissolveFixSimple"};
        float which = 1.0f;
        for (const char* name : names) {
            auto material = std::make_shared<Engine::Material>(name, name);
            material->SetFloat("_Which", which++);
            material->SetVector("_PaintAppearMask_ST", glm::vec4(2.0f, 3.0f, 0.25f, 0.5f));
            Engine::AssetCatalogue::Current().AddMaterial(material);
        }
        // Effects only read the director's Transitions: a director that never starts sends no
        // cues of its own.
        Engine::GameObject& director = CreateObject("Director");
        director.SetActive(false);
        Director = &director.AddComponent<StoryController>();
        Director->SkyboxMaterial = std::make_shared<Engine::Material>("Skybox", "skybox");
        Director->Enabled = false;
        director.SetActive(true);
    }

    // An active object with a sprite renderer and a SpriteBehaviour configured by aConfigure
    // before its creation step runs.
    SpriteBehaviour& MakeSprite(const std::string& aName,
                                const std::function<void(SpriteBehaviour&)>& aConfigure = {},
                                Engine::Transform* aParent = nullptr) {
        Engine::GameObject& object = CreateObject(aName, aParent);
        object.SetActive(false);
        object.AddComponent<Engine::SpriteRenderer>();
        auto& sprite = object.AddComponent<SpriteBehaviour>();
        sprite.ShowStates = {"SHOWN"};
        if (aConfigure) {
            aConfigure(sprite);
        }
        object.SetActive(true);
        return sprite;
    }

    static void Send(const std::string& aType, const std::any& aData = {}) {
        Korvel::Events::EventDispatcher::Ins().DispatchEvent(aType, aData);
    }

    static Engine::SpriteRenderer& RendererOf(const SpriteBehaviour& aSprite) {
        return *aSprite.GetComponent<Engine::SpriteRenderer>();
    }

    static std::shared_ptr<Engine::Texture> MakeTexture(const std::string& aName) {
        return Engine::Texture::Solid(aName, 2, 2, glm::vec4(1.0f));
    }

    StoryController* Director = nullptr;
};

} // namespace Testing
