/*
 * Checks the picture settings given on the command line and turns them into renderer options,
 * taking the viewer profile first, so that a command with two bad values reports that one alone.
 */
#include "apps/player/PictureOptions.h"

#include <iostream>

std::optional<Desktop::StereoRenderer::Options> PictureOptions(bool aStereo, bool aNoLens,
                                                               const std::string& aViewerProfile,
                                                               float aScreenInches,
                                                               const char* aCommand) {
    std::string error;
    auto profile = Desktop::ViewerProfile::Find(aViewerProfile, error);
    if (!profile) {
        std::cerr << aCommand << ": --viewer-profile: " << error << '\n';
        return std::nullopt;
    }
    // Written as a negated range test because NaN fails both comparisons and is refused this way;
    // 2 and 20 themselves pass.
    if (!(aScreenInches >= 2.0f && aScreenInches <= 20.0f)) {
        std::cerr << aCommand << ": --screen-inches takes the screen's diagonal, 2 to 20 inches\n";
        return std::nullopt;
    }
    Desktop::StereoRenderer::Options options;
    options.Stereo = aStereo;
    options.Lens = !aNoLens;
    options.Profile = *profile;
    options.ScreenDiagonal = aScreenInches;
    return options;
}
