#pragma once

#include "window/StereoRenderer.h"

#include <optional>
#include <string>

// The picture's options for `render` and `view`: none, with the reason on stderr after
// aCommand, for a viewer profile that cannot be read or a screen outside 2 to 20 inches.
std::optional<Desktop::StereoRenderer::Options> PictureOptions(bool aStereo, bool aNoLens,
                                                               const std::string& aViewerProfile,
                                                               float aScreenInches,
                                                               const char* aCommand);
