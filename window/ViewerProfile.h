#pragma once

#include <array>
#include <optional>
#include <string>

namespace Desktop {

// A cardboard-style phone viewer: where its lenses sit in front of the phone's screen and how
// they bend what the eye sees. Lengths in metres, angles in degrees. The distortion works in
// tangent-angle units: a point of the screen at tangent r from a lens's axis (its distance
// from the lens's centre over ScreenToLensDistance) reaches the eye at tangent
// r (1 + K1 r^2 + K2 r^4).
struct ViewerProfile {
    enum Side { OUTER, INNER, BOTTOM, TOP }; // OUTER: away from the nose

    std::string Name;
    float InterLensDistance = 0.0f;    // between the lenses' centres; also the eyes' separation
    float ScreenToLensDistance = 0.0f; // from the screen to the lenses
    float TrayToLensDistance = 0.0f;   // from the tray the phone stands on up to the lenses' axes
    float K1 = 0.0f;
    float K2 = 0.0f;
    std::array<float, 4> FieldOfView{}; // the most an eye sees through its lens, by Side

    // The tangent at which the eye sees the screen's point at tangent aScreenTangent.
    float Distort(float aScreenTangent) const;

    // The two common viewers, with their makers' published values.
    static const ViewerProfile& CardboardV1();
    static const ViewerProfile& CardboardV2();
    // "v1", "v2" or a JSON file with the makers' names for the values:
    //   {"name": "My viewer", "inter_lens_distance": 0.064, "screen_to_lens_distance": 0.039,
    //    "tray_to_lens_distance": 0.035, "distortion_coefficients": [0.34, 0.55],
    //    "field_of_view": [60, 60, 60, 60]}   (outer, inner, bottom, top)
    // None, with aError naming the file, the value and what is wrong, for anything else.
    static std::optional<ViewerProfile> Find(const std::string& aNameOrFile, std::string& aError);
};

} // namespace Desktop
