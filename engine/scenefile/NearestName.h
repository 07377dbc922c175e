#pragma once

#include <string>
#include <vector>

namespace Engine {

// The candidate nearest to aName by edit distance, ignoring case; empty when none is near
// enough to be a likely misspelling.
std::string NearestName(const std::string& aName, const std::vector<std::string>& aCandidates);
// " (did you mean \"Name\"?)" for the nearest candidate, empty when none is near.
std::string DidYouMean(const std::string& aName, const std::vector<std::string>& aCandidates);

} // namespace Engine
