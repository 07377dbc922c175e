/*
 * Calls one function from each UI source file, so that the linker keeps the file and its static
 * registrations even when it comes from a static library, where an unreferenced file would be
 * dropped.
 */
#include "ui/UiComponents.h"

#include "framework/FrameworkComponents.h"

void LinkBasicUIElementAnimatorRegistrations();
void LinkBasicUIPanelAnimatorRegistrations();
void LinkCaptureScreenshotRegistrations();
void LinkFadePanelAnimatorRegistrations();
void LinkUIControllerRegistrations();
void LinkUIPanelRegistrations();
void LinkUIPanelElementRegistrations();

void RegisterUiComponents() {
    RegisterFrameworkComponents();
    LinkBasicUIElementAnimatorRegistrations();
    LinkBasicUIPanelAnimatorRegistrations();
    LinkCaptureScreenshotRegistrations();
    LinkFadePanelAnimatorRegistrations();
    LinkUIControllerRegistrations();
    LinkUIPanelRegistrations();
    LinkUIPanelElementRegistrations();
}
