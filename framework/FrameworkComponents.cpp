#include "framework/FrameworkComponents.h"

#include "engine/scenefile/EngineComponents.h"

void LinkAudioEventPropertiesRegistrations();
void LinkCommandInitializerRegistrations();
void LinkGlobalsRegistrations();
void LinkInitializerManagerRegistrations();
void LinkSellActionRegistrations();
void LinkVoidAnimationPropertiesRegistrations();

void RegisterFrameworkComponents() {
    RegisterEngineComponents();
    LinkAudioEventPropertiesRegistrations();
    LinkCommandInitializerRegistrations();
    LinkGlobalsRegistrations();
    LinkInitializerManagerRegistrations();
    LinkSellActionRegistrations();
    LinkVoidAnimationPropertiesRegistrations();
}
