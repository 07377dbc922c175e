/*
 * Picks the known name closest to a misspelt one and words it as a hint for the end of an error
 * message. DidYouMean wraps NearestName, which scores candidates with EditDistance and keeps the
 * lowest score under a limit.
 */
#include "engine/scenefile/NearestName.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace Engine {

namespace {
std::size_t EditDistance(const std::string& aLeft, const std::string& aRight) {
    // After step i, row[j] is the distance from the first i letters of aLeft to the first j of
    // aRight.
    std::vector<std::size_t> row(aRight.size() + 1);
    for (std::size_t j = 0; j <= aRight.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= aLeft.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= aRight.size(); ++j) {
            std::size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(aLeft[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(aRight[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[aRight.size()];
}
} // namespace

std::string NearestName(const std::string& aName, const std::vector<std::string>& aCandidates) {
    std::string nearest;
    // One above the largest accepted distance: 3 edits up to 11 letters, 4 at 12. Ties keep the
    // earlier candidate.
    std::size_t best = std::max<std::size_t>(3, aName.size() / 3) + 1;
    for (const auto& candidate : aCandidates) {
        std::size_t distance = EditDistance(aName, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string DidYouMean(const std::string& aName, const std::vector<std::string>& aCandidates) {
    std::string nearest = NearestName(aName, aCandidates);
    return nearest.empty() ? "" : " (did you mean \"" + nearest + "\"?)";
}

} // namespace Engine
