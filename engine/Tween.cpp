#include "engine/Tween.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ProcessState.h"
#include "engine/Time.h"

#include <glm/ext/quaternion_common.hpp>
#include <glm/ext/quaternion_geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

namespace {
// Exact at both ends: start * 0 + end * 1 is end.
template <class T> T Interpolate(const T& aStart, const T& aEnd, float aEased) {
    return aStart * (1.0f - aEased) + aEnd * aEased;
}

glm::quat Interpolate(const glm::quat& aStart, const glm::quat& aEnd, float aEased) {
    if (aEased == 0.0f) {
        return aStart;
    }
    if (aEased == 1.0f) {
        return aEnd;
    }
    return glm::normalize(glm::slerp(aStart, aEnd, aEased));
}

// The animated value of one kind: reads the start and writes an eased fraction of the way
// (0 writes the start value exactly, 1 the end value; other values may overshoot).
template <class T> class FunctionValue {
public:
    FunctionValue() = default;
    FunctionValue(std::function<T()> aGetter, std::function<void(T)> aSetter, T aEnd)
        : _getter(std::move(aGetter)), _setter(std::move(aSetter)), _start(aEnd), _end(aEnd) {}

    void ReadStart() { _start = _getter(); }
    void Write(float aEased) { _setter(Interpolate(_start, _end, aEased)); }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start{};
    T _end{};
};

// Held inline in the tween, so that a tween needs no allocation of its own.
using TweenValue =
    std::variant<FunctionValue<float>, FunctionValue<glm::vec2>, FunctionValue<glm::vec3>,
                 FunctionValue<glm::vec4>, FunctionValue<glm::quat>>;
} // namespace

class Tween {
public:
    Tween(std::uint64_t aSerial, TweenValue aValue, float aDuration)
        : Serial(aSerial), Duration(aDuration), SteppedFrame(Time::FrameCount()),
          _value(std::move(aValue)) {}

    std::uint64_t Serial; // unique for the process; handles compare it to find their tween
    float Duration;       // scaled seconds; 0 or less: jump to the end
    float Delay = 0.0f;   // scaled seconds
    int Loops = 1;        // cycles or legs, -1 endless
    LoopType Loop = LoopType::RESTART;
    Ease Easing = Ease::UNSET;
    std::function<void()> OnUpdate;
    std::function<void()> OnComplete;
    const Object* Target = nullptr; // read only while TargetAlive holds
    std::weak_ptr<const void> TargetAlive;
    long SteppedFrame; // the frame whose delta the tween last took
    bool Active = true;

    // The target if the tween has one that is still alive, for log lines.
    const Object* LiveTarget() const { return TargetAlive.expired() ? nullptr : Target; }
    bool HasDeadTarget() const { return Target && TargetAlive.expired(); }

    void Step(float aDelta) {
        _elapsed += aDelta;
        if (!_started) {
            if (_elapsed + kTimeEpsilon < Delay) {
                return;
            }
            _started = true;
            _elapsed -= Delay;
            std::visit([](auto& aValue) { aValue.ReadStart(); }, _value);
        }
        if (Duration <= 0.0f ||
            (Loops > 0 && _elapsed + kTimeEpsilon >= static_cast<double>(Duration) * Loops)) {
            Complete();
            return;
        }
        const double leg = std::floor((_elapsed + kTimeEpsilon) / Duration);
        const auto fraction = static_cast<float>(std::clamp(_elapsed / Duration - leg, 0.0, 1.0));
        // An odd leg of a yoyo runs backwards; leg is a whole number.
        const bool backwards = Loop == LoopType::YOYO && static_cast<std::int64_t>(leg) % 2 != 0;
        Write(Evaluate(Easing, backwards ? 1.0f - fraction : fraction));
    }

private:
    void Write(float aEased) {
        std::visit([aEased](auto& aValue) { aValue.Write(aEased); }, _value);
        if (Active && OnUpdate) {
            OnUpdate();
        }
    }

    // Inactive before the completion step, so that it may start a new tween in the same field.
    void Complete() {
        const bool endsAtStart =
            Duration > 0.0f && Loop == LoopType::YOYO && Loops > 0 && Loops % 2 == 0;
        Write(endsAtStart ? 0.0f : 1.0f);
        if (!Active) {
            return;
        }
        Active = false;
        if (OnComplete) {
            OnComplete();
        }
    }

    TweenValue _value;
    double _elapsed = 0.0; // scaled seconds since creation, since the start once started
    bool _started = false;
};

namespace {
// Tweens live in a pool of slots that grows but never shrinks its index, so that steady frames
// that make and finish tweens reuse slots. gOrder lists the live slots in creation order;
// tweens made during an update wait in gIncoming until it ends; killed and finished ones leave
// in the next stepping pass and free their slot.
std::vector<std::unique_ptr<Tween>> gSlots; // a free slot's tween has serial 0
std::vector<std::uint32_t> gFreeSlots;
std::vector<std::uint32_t> gOrder;
std::vector<std::uint32_t> gIncoming;
std::uint64_t gNextSerial = 1;
bool gUpdating = false;

void ReleaseAll() {
    gSlots.clear();
    gFreeSlots.clear();
    gOrder.clear();
    gIncoming.clear();
}

const bool kReset = ProcessState::OnReset([] {
    ReleaseAll();
    gUpdating = false;
});

// Drops the tween's getter, setter and callbacks (and what they hold) and frees its slot.
void Release(std::uint32_t aSlot) {
    *gSlots[aSlot] = Tween(0, TweenValue(), 0.0f);
    gFreeSlots.push_back(aSlot);
}

Tween* Find(std::uint32_t aSlot, std::uint64_t aSerial) {
    if (aSerial == 0 || aSlot >= gSlots.size() || gSlots[aSlot]->Serial != aSerial) {
        return nullptr;
    }
    return gSlots[aSlot].get();
}

template <class F> void ForEachTween(F aAction) {
    for (std::uint32_t slot : gOrder) {
        aAction(*gSlots[slot]);
    }
    for (std::uint32_t slot : gIncoming) {
        aAction(*gSlots[slot]);
    }
}

template <class T>
TweenHandle AddFunction(std::function<T()> aGetter, std::function<void(T)> aSetter, T aEnd,
                        float aDuration) {
    const std::uint64_t serial = gNextSerial++;
    Tween tween(serial,
                TweenValue(std::in_place_type<FunctionValue<T>>, std::move(aGetter),
                           std::move(aSetter), aEnd),
                aDuration);
    std::uint32_t slot;
    if (gFreeSlots.empty()) {
        slot = static_cast<std::uint32_t>(gSlots.size());
        gSlots.push_back(std::make_unique<Tween>(std::move(tween)));
    } else {
        slot = gFreeSlots.back();
        gFreeSlots.pop_back();
        *gSlots[slot] = std::move(tween);
    }
    (gUpdating ? gIncoming : gOrder).push_back(slot);
    return TweenHandle(slot, serial);
}

void Fail(Tween& aTween, const char* aWhat) {
    aTween.Active = false;
    Log::Error(std::string("tween killed: its setter or callback failed: ") + aWhat,
               aTween.LiveTarget());
}

void StepGuarded(Tween& aTween, long aFrame, float aDelta) {
    if (aTween.HasDeadTarget()) {
        aTween.Active = false;
        return;
    }
    const float delta = aTween.SteppedFrame == aFrame ? 0.0f : aDelta;
    aTween.SteppedFrame = aFrame;
    try {
        aTween.Step(delta);
    } catch (const std::exception& error) {
        Fail(aTween, error.what());
    } catch (...) {
        Fail(aTween, "unknown exception");
    }
}

} // namespace

Tween* TweenHandle::Get() const {
    return Find(_slot, _serial);
}

void TweenHandle::Kill() {
    if (Tween* tween = Get()) {
        tween->Active = false;
    }
}

bool TweenHandle::IsActive() const {
    Tween* tween = Get();
    return tween && tween->Active && !tween->HasDeadTarget();
}

TweenHandle& TweenHandle::SetDelay(float aSeconds) {
    if (Tween* tween = Get()) {
        tween->Delay = std::max(0.0f, aSeconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int aCount, LoopType aType) {
    if (Tween* tween = Get()) {
        tween->Loops = aCount < 0 ? -1 : std::max(1, aCount);
        tween->Loop = aType;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease aEase) {
    if (Tween* tween = Get()) {
        tween->Easing = aEase;
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> aOnUpdate) {
    if (Tween* tween = Get()) {
        tween->OnUpdate = std::move(aOnUpdate);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> aOnComplete) {
    if (Tween* tween = Get()) {
        tween->OnComplete = std::move(aOnComplete);
    }
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object& aTarget) {
    if (Tween* tween = Get()) {
        tween->Target = &aTarget;
        tween->TargetAlive = aTarget.AliveToken();
    }
    return *this;
}

TweenHandle Tweens::To(std::function<float()> aGetter, std::function<void(float)> aSetter,
                       float aEnd, float aDuration) {
    return AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration);
}

TweenHandle Tweens::To(std::function<glm::vec2()> aGetter, std::function<void(glm::vec2)> aSetter,
                       glm::vec2 aEnd, float aDuration) {
    return AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration);
}

TweenHandle Tweens::To(std::function<glm::vec3()> aGetter, std::function<void(glm::vec3)> aSetter,
                       glm::vec3 aEnd, float aDuration) {
    return AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration);
}

TweenHandle Tweens::To(std::function<glm::vec4()> aGetter, std::function<void(glm::vec4)> aSetter,
                       glm::vec4 aEnd, float aDuration) {
    return AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration);
}

TweenHandle Tweens::To(std::function<glm::quat()> aGetter, std::function<void(glm::quat)> aSetter,
                       glm::quat aEnd, float aDuration) {
    return AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration);
}

void Tweens::KillAll() {
    ForEachTween([](Tween& aTween) { aTween.Active = false; });
    if (!gUpdating) {
        ReleaseAll();
    }
}

void Tweens::KillTarget(const Object& aTarget) {
    ForEachTween([&aTarget](Tween& aTween) {
        if (aTween.Target == &aTarget && !aTween.HasDeadTarget()) {
            aTween.Active = false;
        }
    });
}

std::size_t Tweens::ActiveCount() {
    std::size_t count = 0;
    ForEachTween([&count](const Tween& aTween) { count += aTween.Active ? 1 : 0; });
    return count;
}

void Tweens::Update() {
    if (gUpdating) {
        return;
    }
    gUpdating = true;
    const long frame = Time::FrameCount();
    const float delta = Time::DeltaTime();
    // gOrder does not change size during the loop: new tweens go to gIncoming. Finished tweens
    // leave in the same pass; one killed after its step leaves at the next update.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < gOrder.size(); ++i) {
        const std::uint32_t slot = gOrder[i];
        Tween& tween = *gSlots[slot];
        if (tween.Active) {
            StepGuarded(tween, frame, delta);
        }
        if (tween.Active) {
            gOrder[kept++] = slot;
        } else {
            Release(slot);
        }
    }
    gOrder.resize(kept);
    gUpdating = false;
    gOrder.insert(gOrder.end(), gIncoming.begin(), gIncoming.end());
    gIncoming.clear();
}

} // namespace Engine
