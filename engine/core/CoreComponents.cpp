/*
 * Puts the easing names and the core component types into the process-wide registry, from which
 * they can then be looked up by name.
 */
#include "engine/core/CoreComponents.h"

#include "engine/core/Collider.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Easing.h"
#include "engine/core/RectTransform.h"

void RegisterCoreComponents() {
    using Engine::ComponentRegistry;
    using Engine::Ease;
    // A repeated call must return early, because the registry throws ArgumentError for a component
    // name it already holds.
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the work starts: if a registration throws, a later call returns at once and does
    // not try again.
    registered = true;
    // Scene files may name an easing or give its number.
    Engine::RegisterEnum<Engine::Ease>({
        {"UNSET", Ease::UNSET},
        {"LINEAR", Ease::LINEAR},
        {"SINE_IN", Ease::SINE_IN},
        {"SINE_OUT", Ease::SINE_OUT},
        {"SINE_IN_OUT", Ease::SINE_IN_OUT},
        {"QUAD_IN", Ease::QUAD_IN},
        {"QUAD_OUT", Ease::QUAD_OUT},
        {"QUAD_IN_OUT", Ease::QUAD_IN_OUT},
        {"CUBIC_IN", Ease::CUBIC_IN},
        {"CUBIC_OUT", Ease::CUBIC_OUT},
        {"CUBIC_IN_OUT", Ease::CUBIC_IN_OUT},
        {"QUART_IN", Ease::QUART_IN},
        {"QUART_OUT", Ease::QUART_OUT},
        {"QUART_IN_OUT", Ease::QUART_IN_OUT},
        {"QUINT_IN", Ease::QUINT_IN},
        {"QUINT_OUT", Ease::QUINT_OUT},
        {"QUINT_IN_OUT", Ease::QUINT_IN_OUT},
        {"EXPO_IN", Ease::EXPO_IN},
        {"EXPO_OUT", Ease::EXPO_OUT},
        {"EXPO_IN_OUT", Ease::EXPO_IN_OUT},
        {"CIRC_IN", Ease::CIRC_IN},
        {"CIRC_OUT", Ease::CIRC_OUT},
        {"CIRC_IN_OUT", Ease::CIRC_IN_OUT},
        {"ELASTIC_IN", Ease::ELASTIC_IN},
        {"ELASTIC_OUT", Ease::ELASTIC_OUT},
        {"ELASTIC_IN_OUT", Ease::ELASTIC_IN_OUT},
        {"BACK_IN", Ease::BACK_IN},
        {"BACK_OUT", Ease::BACK_OUT},
        {"BACK_IN_OUT", Ease::BACK_IN_OUT},
        {"BOUNCE_IN", Ease::BOUNCE_IN},
        {"BOUNCE_OUT", Ease::BOUNCE_OUT},
        {"BOUNCE_IN_OUT", Ease::BOUNCE_IN_OUT},
        {"FLASH", Ease::FLASH},
        {"IN_FLASH", Ease::IN_FLASH},
        {"OUT_FLASH", Ease::OUT_FLASH},
        {"IN_OUT_FLASH", Ease::IN_OUT_FLASH},
    });
    // Inheritance does not depend on the order of these calls, since a base is recorded as a
    // type_index and looked up only when IsA asks. The order does show in TypeNames. The returned
    // binders are dropped, as no fields are added here beyond those the types bind themselves.
    ComponentRegistry::Register<Engine::Transform>("Transform");
    ComponentRegistry::Register<Engine::RectTransform>("RectTransform");
    ComponentRegistry::Register<Engine::BoxCollider>("BoxCollider");
    ComponentRegistry::Register<Engine::SphereCollider>("SphereCollider");
}
