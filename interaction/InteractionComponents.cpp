/*
 * Pulls the interaction components into the program by referencing an empty function in each one's
 * source file. That keeps a linker from dropping those files from a static library, and their
 * static initialisers do the registering. A new component needs both a declaration and a call
 * here.
 */
#include "interaction/InteractionComponents.h"

#include "effects/EffectsComponents.h"

void LinkArrowPointerRegistrations();
void LinkGazeButtonRegistrations();
void LinkGazeButtonTextRegistrations();
void LinkHotspotRegistrations();
void LinkHotspotControllerRegistrations();
void LinkHotspotsOnStartRegistrations();
void LinkOverlayHotspotRegistrations();
void LinkProgressBarRegistrations();
void LinkSpatialHotspotRegistrations();
void LinkViewInteractorRegistrations();

void RegisterInteractionComponents() {
    RegisterEffectsComponents();
    LinkArrowPointerRegistrations();
    LinkGazeButtonRegistrations();
    LinkGazeButtonTextRegistrations();
    LinkHotspotRegistrations();
    LinkHotspotControllerRegistrations();
    LinkHotspotsOnStartRegistrations();
    LinkOverlayHotspotRegistrations();
    LinkProgressBarRegistrations();
    LinkSpatialHotspotRegistrations();
    LinkViewInteractorRegistrations();
}
