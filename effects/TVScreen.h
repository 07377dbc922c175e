#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/Sprite.h"
#include "engine/core/Timers.h"
#include "framework/BusListeners.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

class SpriteBehaviour;

namespace Engine {
class SpriteRenderer;
}

// One news image of the broadcast.
struct Item {
    static void BindFields(Engine::FieldBinderFor<Item>& aFields); // the fields scene files may set
    std::string Id;     // a name; the TV does not read it
    float Delay = 0.0f; // seconds from the start of the broadcast
    std::shared_ptr<Engine::Sprite> Image;
};

// The television picture, next to its sprite renderer and SpriteBehaviour. On
// START_NEWS_BROADCAST it replays the sprite's appear animation and shows Items, each at its own
// time; with PlayOnce the images run on the first broadcast only, and the last one stays.
class TVScreen : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    std::vector<Item> Items;
    bool PlayOnce = true;

    void HandleEvents(const std::string& aEventType, const std::any& aData);
    void StartNews(); // renderer on and one timer per item, all counted from this call
    // Opaque white and the sprite's texture as "_BaseLayer"; nothing changes for no sprite.
    void SetImage(const std::shared_ptr<Engine::Sprite>& aSprite);
    bool HasPlayed() const { return _played; }

    void Awake() override;
    void OnDestroy() override;

private:
    bool _played = false;
    Engine::Ref<Engine::SpriteRenderer> _renderer;
    Engine::Ref<SpriteBehaviour> _spriteBehaviour;
    std::vector<Engine::TimerHandle> _imageTimer;
    Korvel::Events::BusListeners _listeners;
};
