/*
 * Registers the media library's components, after the core's, with ComponentRegistry, each under a
 * string literal. Those strings are independent of the class names, so renaming a class leaves its
 * registered name as it was.
 */
#include "engine/media/MediaComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/CoreComponents.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Canvas.h"
#include "engine/media/CanvasGroup.h"
#include "engine/media/Image.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/Text.h"

void RegisterMediaComponents() {
    using Engine::ComponentRegistry;
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the registrations run, so a call made from within one of them returns at once.
    registered = true;
    RegisterCoreComponents();
    ComponentRegistry::Register<Engine::SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<Engine::MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<Engine::Camera>("Camera");
    ComponentRegistry::Register<Engine::Canvas>("Canvas");
    ComponentRegistry::Register<Engine::CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<Engine::Image>("Image");
    ComponentRegistry::Register<Engine::Text>("Text");
    ComponentRegistry::Register<Engine::AudioSource>("AudioSource");
}
