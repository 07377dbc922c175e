#pragma once

#include "engine/core/Easing.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

class Object;

// One running animation, owned by Tweens and reached only through its TweenHandle.
class Tween;

// How a tween with more than one loop runs its loops.
enum class LoopType : std::uint8_t {
    RESTART, // each cycle runs from the start value to the end value
    YOYO,    // forwards, then backwards, each leg the full duration
};

// A weak handle to a tween, for a component to keep in a field. Default-constructed it refers
// to nothing; every operation on a finished, killed or dropped tween does nothing.
// The option setters are meant for the moment of creation, before the next Tweens::Update();
// later changes apply from the next update, and the delay only counts before the start.
class TweenHandle {
public:
    TweenHandle() = default;

    // Stops the tween where it is: its value stays and its completion step never runs.
    void Kill();
    // True from creation, through the delay, until the tween completes or is killed or dropped.
    bool IsActive() const;
    // Runs an active tween again from the value it has reached, with the same options (its
    // delay, then its start value read anew), keeping its place in the stepping order. The new
    // run counts from the tween's last step (from its creation if it has taken none), as if it
    // had been made just after it: the next update hands it the time since then. So a tween
    // restarted before every update still moves, each frame a step of the way from the value the
    // last one reached. False, changing nothing, for a tween that is not active or during
    // Tweens::Update(): make a new one then.
    bool Restart();

    TweenHandle& SetDelay(float aSeconds); // scaled seconds before the start; default 0
    // Cycles (legs for YOYO: 2 is there and back); -1 or less endless; 0 counts as 1.
    TweenHandle& SetLoops(int aCount, LoopType aType = LoopType::RESTART);
    TweenHandle& SetEase(Ease aEase); // default Ease::UNSET, quad out
    // Runs after every write of the value, the final one included.
    TweenHandle& OnUpdate(std::function<void()> aOnUpdate);
    // Runs once, after the final value is written; never for a killed or endless tween.
    TweenHandle& OnComplete(std::function<void()> aOnComplete);
    // Binds the tween to aTarget: Tweens::KillTarget(aTarget) kills it, and once aTarget is
    // destroyed the tween is dropped without another write. Errors are logged with its name.
    TweenHandle& SetTarget(const Object& aTarget);

    // For the tween manager: the tween in aSlot of its pool, while it is still the one made
    // with aSerial.
    TweenHandle(std::uint32_t aSlot, std::uint64_t aSerial) : _slot(aSlot), _serial(aSerial) {}

private:
    Tween* Get() const;

    std::uint32_t _slot = 0;
    std::uint64_t _serial = 0; // 0: no tween
};

// The process-wide tween manager, on the scaled frame clock.
// - A tween reads its start value through the getter when it starts: at its first update at
//   which its delay has passed. Subnormal floats in it read as zero, so that a value a tween
//   restarted every frame approaches (see Restart) lands on zero. At every update from then on it
//   writes the value ease(elapsed / duration) of the way from start to end through the setter, and
//   the exact end value (the start value after an even number of yoyo legs) when it completes.
// - Elapsed time counts from the frame the tween is made in, so a 1 s tween made before the
//   tween update of frame k completes at frame k + 60 at 60 fps, like a timer of 1 s.
// - A duration of 0 or less writes the end value at the first update after the delay and
//   completes there.
// - Tweens are stepped in creation order; one made during an update is first stepped at the
//   next update.
// - What a getter, setter or callback throws is logged at error level and kills that tween;
//   the update goes on with the next one.
class Tweens {
public:
    // Animate a plain field without a call through a function object. The field must outlive
    // the tween: bind the tween with SetTarget to the object that owns the field.
    static TweenHandle To(float& aField, float aEnd, float aDuration);
    static TweenHandle To(glm::vec3& aField, glm::vec3 aEnd, float aDuration);
    static TweenHandle To(glm::vec4& aField, glm::vec4 aEnd, float aDuration); // also colours
    static TweenHandle To(glm::quat& aField, glm::quat aEnd, float aDuration); // shortest arc
    // aDuration in scaled seconds. Quaternions take the shortest arc (slerp); a rotation whose
    // end is given in Euler degrees is converted to a quaternion by the caller.
    static TweenHandle To(std::function<float()> aGetter, std::function<void(float)> aSetter,
                          float aEnd, float aDuration);
    static TweenHandle To(std::function<glm::vec2()> aGetter,
                          std::function<void(glm::vec2)> aSetter, glm::vec2 aEnd, float aDuration);
    static TweenHandle To(std::function<glm::vec3()> aGetter,
                          std::function<void(glm::vec3)> aSetter, glm::vec3 aEnd, float aDuration);
    // Also colours, as RGBA.
    static TweenHandle To(std::function<glm::vec4()> aGetter,
                          std::function<void(glm::vec4)> aSetter, glm::vec4 aEnd, float aDuration);
    static TweenHandle To(std::function<glm::quat()> aGetter,
                          std::function<void(glm::quat)> aSetter, glm::quat aEnd, float aDuration);

    // Kills every tween of the process, none completing.
    static void KillAll();
    // Kills every tween bound to aTarget through SetTarget, none completing.
    static void KillTarget(const Object& aTarget);
    static std::size_t ActiveCount();

    // Frame loop only, once per frame after the clock advanced: steps every active tween.
    static void Update();
};

} // namespace Engine
