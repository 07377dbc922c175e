#pragma once

#include <glm/glm.hpp>

namespace Engine {
class AudioSource;
class Transform;
} // namespace Engine

namespace Mixing {

// How one source reaches the two ears: what the mixer applies to a voice.
struct Hearing {
    glm::vec2 Gain{1.0f};  // left, right: level difference and distance attenuation
    glm::vec2 Delay{0.0f}; // left, right: seconds the sound arrives late, [0..kMostDelay]
    float Dullness = 0.0f; // [0..1]: how far the sound is behind the head, which dulls it
};

// A spherical head between the ears: a source to one side is louder and earlier in the near
// ear and never silent in the far one; a source behind is duller than the same ahead. Flat
// (spatial blend 0) sources are heard alike in both ears; blends in between mix the two.
class HeadModel {
public:
    static constexpr float kLevelDifferenceDb = 9.0f; // near over far ear, source at the side
    static constexpr float kHeadRadius = 0.0875f;     // metres
    static constexpr float kSpeedOfSound = 343.0f;    // metres per second
    // The interaural time difference of a source at the side (Woodworth), about 0.66 ms.
    static constexpr float kMostDelay = kHeadRadius / kSpeedOfSound * (1.5707964f + 1.0f);

    // aSource as heard from aListener's position and turn: +x of the listener's frame is right.
    // Beyond the minimum distance the level falls as MinDistance / distance; ahead, or at the
    // listener, both ears get 1.
    static Hearing Hear(const Engine::AudioSource& aSource, const Engine::Transform& aListener);
};

} // namespace Mixing
