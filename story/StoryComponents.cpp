/*
 * Calls hand-declared link functions, one per registering source, so a new source takes a
 * declaration and a call here plus a definition of its own; a call with no definition fails at
 * link time.
 */
#include "story/StoryComponents.h"

#include "interaction/InteractionComponents.h"

void LinkClockRegistrations();
void LinkClockListenerRegistrations();
void LinkClockViewRegistrations();
void LinkDebugMenuRegistrations();
void LinkPhoneScrollRegistrations();
void LinkSmartphoneHotspotRegistrations();
void LinkStoryControllerRegistrations();

void RegisterStoryComponents() {
    RegisterInteractionComponents();
    LinkClockRegistrations();
    LinkClockListenerRegistrations();
    LinkClockViewRegistrations();
    LinkDebugMenuRegistrations();
    LinkPhoneScrollRegistrations();
    LinkSmartphoneHotspotRegistrations();
    LinkStoryControllerRegistrations();
}
