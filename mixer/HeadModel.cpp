/*
 * Turns a source's place relative to the listener into a gain and delay for each ear and a
 * dullness, each weighted by the source's spatial blend.
 */
#include "mixer/HeadModel.h"

#include "engine/media/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Mixing {

Hearing HeadModel::Hear(const Engine::AudioSource& aSource, const Engine::Transform& aListener) {
    const float blend = std::clamp(aSource.SpatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) {
        return {};
    }
    const glm::vec3 offset = aSource.GetTransform().Position() - aListener.Position();
    const float distance = glm::length(offset);
    // Without this floor a MinDistance of 0 would make the attenuation 0 at every distance but
    // zero.
    const float minimum = std::max(aSource.MinDistance, 1e-3f);
    const float attenuation = distance > minimum ? minimum / distance : 1.0f;
    const glm::vec3 local = distance > 1e-6f
                                ? glm::inverse(aListener.Rotation()) * offset / distance
                                : glm::vec3(0, 0, 1);
    // Rounding can push a unit vector's component just past 1, where asin gives NaN.
    const float side = std::clamp(local.x, -1.0f, 1.0f); // -1 left, 1 right
    // The far ear's level relative to the near one; the pair keeps the power of two ears.
    const float far = std::pow(10.0f, -kLevelDifferenceDb * std::abs(side) / 20.0f);
    // With the source at the side, far is 0.355 and near 1.333; the squares of the two gains,
    // 1.777 and 0.224, add up to 2, as for two gains of 1.
    const float near = std::sqrt(2.0f / (1.0f + far * far));
    const glm::vec2 spatialGain =
        attenuation * (side >= 0.0f ? glm::vec2(far * near, near) : glm::vec2(near, far * near));
    const float lateral = std::asin(std::abs(side));
    const float lag = kHeadRadius / kSpeedOfSound * (lateral + std::sin(lateral));
    const glm::vec2 spatialDelay = side >= 0.0f ? glm::vec2(lag, 0.0f) : glm::vec2(0.0f, lag);
    Hearing heard;
    // Distance is blended too: dead ahead with an attenuation of 0.25, a blend of 0.5 gives 0.625
    // in both ears.
    heard.Gain = glm::mix(glm::vec2(1.0f), spatialGain, blend);
    heard.Delay = blend * spatialDelay;
    heard.Dullness = blend * std::clamp(-local.z, 0.0f, 1.0f);
    return heard;
}

} // namespace Mixing
