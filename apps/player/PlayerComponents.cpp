/*
 * Gathers the story, interface and download components behind a single registration call.
 */
#include "apps/player/PlayerComponents.h"

#include "downloads/DownloadsComponents.h"
#include "story/StoryComponents.h"
#include "ui/UiComponents.h"

void RegisterPlayerComponents() {
    RegisterStoryComponents();
    RegisterUiComponents();
    RegisterDownloadsComponents();
}
