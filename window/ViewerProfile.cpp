/*
 * Supplies viewer profiles, either one of two built-in ones or one read from a JSON file, and
 * applies their lens distortion. Find picks the source and passes anything but the built-in names
 * to Read. Read checks each value it takes against a fixed range and stops at the first problem,
 * with a message that gives the place in the file. The profile is filled locally and returned only
 * when complete, so a caller does not see a half-read one.
 */
#include "window/ViewerProfile.h"

#include "engine/platform/JsonTree.h"

#include <cmath>
#include <utility>

namespace Desktop {

namespace {

// The lengths a file must give, and what a viewer can plausibly have.
struct Range {
    const char* Key;
    // A pointer to member, so that one loop in Read can check and store all the lengths.
    float ViewerProfile::*Field;
    float Least;
    float Most;
};

// A length added here is required in each file, and its limits also appear in the error message.
const Range kLengths[] = {
    {"inter_lens_distance", &ViewerProfile::InterLensDistance, 0.03f, 0.09f},
    {"screen_to_lens_distance", &ViewerProfile::ScreenToLensDistance, 0.01f, 0.1f},
    {"tray_to_lens_distance", &ViewerProfile::TrayToLensDistance, 0.0f, 0.1f},
};

// The number within the limits, both included, or nothing if it is missing, of another type or out
// of range.
std::optional<float> NumberIn(const Engine::JsonValue* aValue, float aLeast, float aMost) {
    if (aValue == nullptr || !aValue->IsNumber()) {
        return std::nullopt;
    }
    const auto value = aValue->Number<double>();
    // NaN compares false with both limits, so it needs the isfinite test to be refused.
    if (!std::isfinite(value) || value < aLeast || value > aMost) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

// std::to_string writes six decimals, so trailing zeros go first and then a bare point: 0.03 comes
// from "0.030000" and 2 from "2.000000". The point stops the stripping, which keeps the zero in
// "80." and "0.".
std::string Between(float aLeast, float aMost) {
    std::string least = std::to_string(aLeast);
    std::string most = std::to_string(aMost);
    for (std::string* text : {&least, &most}) {
        text->erase(text->find_last_not_of('0') + 1);
        if (text->back() == '.') {
            text->pop_back();
        }
    }
    return "a number from " + least + " to " + most;
}

std::optional<ViewerProfile> Read(const std::string& aFile, std::string& aError) {
    std::string error;
    auto document = Engine::JsonTree::ParseFile(aFile, error);
    if (!document) {
        aError = "viewer profile " + aFile + ": " + error;
        return std::nullopt;
    }
    const Engine::JsonValue& root = document->Root();
    // Sets aError and returns the empty result, so each check can fail in one statement. aPointer
    // is the JSON pointer of the value at fault, "" being the whole document.
    const auto fail = [&](const std::string& aPointer, const std::string& aWhat) {
        aError = "viewer profile " + aFile + ":" + document->Locate(aPointer) + ": " + aWhat;
        return std::nullopt;
    };
    if (!root.IsObject()) {
        return fail("", "must be an object of the viewer's values");
    }
    ViewerProfile profile;
    // The file's path serves as the name unless the file gives one.
    profile.Name = aFile;
    if (const Engine::JsonValue* name = root.Find("name")) {
        if (!name->IsString()) {
            return fail("/name", "must be a string");
        }
        profile.Name = std::string(name->String());
    }
    for (const Range& range : kLengths) {
        const std::string pointer = std::string("/") + range.Key;
        const Engine::JsonValue* length = root.Find(range.Key);
        if (length == nullptr) {
            // A missing key has no place of its own, so the error points at the root.
            return fail("", std::string("needs \"") + range.Key + "\" (metres)");
        }
        auto value = NumberIn(length, range.Least, range.Most);
        if (!value) {
            return fail(pointer, "must be " + Between(range.Least, range.Most) + " (metres)");
        }
        profile.*range.Field = *value;
    }
    const Engine::JsonValue* coefficients = root.Find("distortion_coefficients");
    if (coefficients == nullptr || !coefficients->IsArray() || coefficients->Size() != 2) {
        return fail(coefficients != nullptr ? "/distortion_coefficients" : "",
                    "needs \"distortion_coefficients\": [k1, k2]");
    }
    for (std::size_t i = 0; i < 2; ++i) {
        auto value = NumberIn(&(*coefficients)[i], -1.0f, 2.0f);
        if (!value) {
            return fail("/distortion_coefficients/" + std::to_string(i),
                        "must be " + Between(-1.0f, 2.0f));
        }
        (i == 0 ? profile.K1 : profile.K2) = *value;
    }
    const Engine::JsonValue* angles = root.Find("field_of_view");
    if (angles == nullptr || !angles->IsArray() || angles->Size() != 4) {
        return fail(angles != nullptr ? "/field_of_view" : "",
                    "needs \"field_of_view\": [outer, inner, bottom, top] (degrees)");
    }
    for (std::size_t i = 0; i < 4; ++i) {
        auto value = NumberIn(&(*angles)[i], 1.0f, 80.0f);
        if (!value) {
            return fail("/field_of_view/" + std::to_string(i),
                        "must be " + Between(1.0f, 80.0f) + " (degrees)");
        }
        // The file's order must match the Side enum, which indexes this array.
        profile.FieldOfView[i] = *value;
    }
    return profile;
}

} // namespace

// Near the axis the tangent is almost unchanged, and the change grows outwards. With K1 0.34 and
// K2 0.55, a tangent of 0.5 becomes about 0.56 and 1 becomes 1.89. The sign is kept, as only even
// powers scale it.
float ViewerProfile::Distort(float aScreenTangent) const {
    const float r2 = aScreenTangent * aScreenTangent;
    return aScreenTangent * (1.0f + K1 * r2 + K2 * r2 * r2);
}

// The makers' values for the two Google Cardboard viewers (2014 and 2015).
const ViewerProfile& ViewerProfile::CardboardV1() {
    // The values follow the order of the struct's fields, so reordering those floats would
    // silently reassign them here and in CardboardV2.
    static const ViewerProfile kV1{
        "Cardboard v1", 0.06f, 0.042f, 0.035f, 0.441f, 0.156f, {40.0f, 40.0f, 40.0f, 40.0f}};
    return kV1;
}

const ViewerProfile& ViewerProfile::CardboardV2() {
    static const ViewerProfile kV2{
        "Cardboard v2", 0.064f, 0.039f, 0.035f, 0.34f, 0.55f, {60.0f, 60.0f, 60.0f, 60.0f}};
    return kV2;
}

std::optional<ViewerProfile> ViewerProfile::Find(const std::string& aNameOrFile,
                                                 std::string& aError) {
    // The short names win over files: a file called just v1 has to be given with a path, such as
    // ./v1. aError stays untouched for them.
    if (aNameOrFile == "v1") {
        return CardboardV1();
    }
    if (aNameOrFile == "v2") {
        return CardboardV2();
    }
    return Read(aNameOrFile, aError);
}

} // namespace Desktop
