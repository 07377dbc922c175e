/*
 * Plays a timed sequence of images on a sprite renderer when a story event arrives. Awake finds
 * the components, blanks the picture and subscribes; HandleEvents then restarts the appear
 * animation and calls StartNews, which queues one timer per item, each ending in SetImage. Timers
 * and listener both hold this object, so OnDestroy has to drop them.
 */
#include "effects/TVScreen.h"

#include "effects/SpriteBehaviour.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/SpriteRenderer.h"
#include "framework/EventDispatcher.h"
#include "framework/StoryEvents.h"

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

} // namespace

void TVScreen::Awake() {
    _renderer = GetComponent<Engine::SpriteRenderer>();
    _spriteBehaviour = GetComponent<SpriteBehaviour>();
    // A missing component is only logged: the listener is still added, and later uses check each
    // reference for null.
    if (!_renderer || !_spriteBehaviour) {
        Engine::Log::Error("TV screen " + GetGameObject().Name() +
                               " needs a SpriteRenderer and a SpriteBehaviour on its object",
                           &GetGameObject());
    }
    if (Engine::SpriteRenderer* renderer = _renderer.Get()) {
        renderer->Enabled = false;
    }
    _listeners.Add({&StoryEvents::START_NEWS_BROADCAST},
                   GameEventDelegate::Bind<&TVScreen::HandleEvents>(this));
}

void TVScreen::OnDestroy() {
    for (Engine::TimerHandle& timer : _imageTimer) {
        timer.Cancel();
    }
    _imageTimer.clear();
    _listeners.RemoveAll();
}

void TVScreen::HandleEvents(const std::string& aEventType, const std::any&) {
    if (aEventType != StoryEvents::START_NEWS_BROADCAST) {
        return;
    }
    // The animation restarts on each broadcast, even when PlayOnce then makes StartNews return
    // early.
    if (SpriteBehaviour* sprite = _spriteBehaviour.Get()) {
        sprite->HideImmediate();
        sprite->ShowAnimated();
    }
    StartNews();
}

void TVScreen::StartNews() {
    if (PlayOnce && _played) {
        return;
    }
    if (Engine::SpriteRenderer* renderer = _renderer.Get()) {
        renderer->Enabled = true;
    }
    // Delays are not cumulative: items with 0, 5 and 12 appear at 0, 5 and 12 s, not at 17. Each
    // timer shares ownership of its image, so it does not depend on Items staying unchanged.
    for (const Item& item : Items) {
        std::shared_ptr<Engine::Sprite> image = item.Image;
        _imageTimer.push_back(
            Engine::Timers::After(item.Delay, [this, image] { SetImage(image); }));
    }
    _played = true;
}

void TVScreen::SetImage(const std::shared_ptr<Engine::Sprite>& aSprite) {
    Engine::SpriteRenderer* renderer = _renderer.Get();
    if (!renderer || !aSprite) {
        return;
    }
    renderer->Color = glm::vec4(1.0f);
    renderer->GetMaterial().SetTexture("_BaseLayer", aSprite->SourceTexture);
}

void Item::BindFields(Engine::FieldBinderFor<Item>& aFields) {
    aFields.Field("Id", &Item::Id).Field("Delay", &Item::Delay).Field("Image", &Item::Image);
}

void TVScreen::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("Items", &TVScreen::Items).Field("PlayOnce", &TVScreen::PlayOnce);
}
