/*
 * Registers the UI component classes, after the framework's own, with the component registry under
 * plain string names. The work is done once per process, however often the function is called.
 */
#include "ui/UiComponents.h"

#include "framework/FrameworkComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "ui/BasicUIElementAnimator.h"
#include "ui/BasicUIPanelAnimator.h"
#include "ui/CaptureScreenshot.h"
#include "ui/FadePanelAnimator.h"
#include "ui/UIController.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelElement.h"

void RegisterUiComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the work, so a nested call made during registration would return at once instead
    // of starting over.
    registered = true;
    RegisterFrameworkComponents();
    // Each name is the class name without its namespace, and is a separate string: renaming a
    // class does not change the name it is registered under.
    Engine::ComponentRegistry::Register<Vantle::UserInterface::Animators::BasicUIElementAnimator>(
        "BasicUIElementAnimator");
    Engine::ComponentRegistry::Register<Vantle::UserInterface::Animators::BasicUIPanelAnimator>(
        "BasicUIPanelAnimator");
    Engine::ComponentRegistry::Register<Vantle::Utilities::CaptureScreenshot>("CaptureScreenshot");
    Engine::ComponentRegistry::Register<Vantle::UserInterface::Animators::FadePanelAnimator>(
        "FadePanelAnimator");
    Engine::ComponentRegistry::Register<Korvel::UserInterface::UIController>("UIController");
    Engine::ComponentRegistry::Register<Korvel::UserInterface::UIPanel>("UIPanel");
    Engine::ComponentRegistry::Register<Korvel::UserInterface::UIPanelElement>("UIPanelElement");
}
