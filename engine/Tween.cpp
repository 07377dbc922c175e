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
#include <vector>

namespace Engine {

namespace {
// The animated value of one kind: reads the start and writes an eased fraction of the way.
class TweenValue {
public:
    virtual ~TweenValue() = default;
    virtual void ReadStart() = 0;
    // aEased 0 writes the start value exactly, 1 the end value; other values may overshoot.
    virtual void Write(float aEased) = 0;
};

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

template <class T> class FunctionValue final : public TweenValue {
public:
    FunctionValue(std::function<T()> aGetter, std::function<void(T)> aSetter, T aEnd)
        : _getter(std::move(aGetter)), _setter(std::move(aSetter)), _start(aEnd), _end(aEnd) {}

    void ReadStart() override { _start = _getter(); }
    void Write(float aEased) override { _setter(Interpolate(_start, _end, aEased)); }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start;
    T _end;
};
} // namespace

class Tween {
public:
    Tween(std::unique_ptr<TweenValue> aValue, float aDuration)
        : Duration(aDuration), SteppedFrame(Time::FrameCount()), _value(std::move(aValue)) {}

    float Duration;     // scaled seconds; 0 or less: jump to the end
    float Delay = 0.0f; // scaled seconds
    int Loops = 1;      // cycles or legs, -1 endless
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
            _value->ReadStart();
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
        _value->Write(aEased);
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

    std::unique_ptr<TweenValue> _value;
    double _elapsed = 0.0; // scaled seconds since creation, since the start once started
    bool _started = false;
};

namespace {
// In creation order. Tweens made during an update wait in gIncoming until it ends; killed and
// finished ones leave at the end of an update.
std::vector<std::shared_ptr<Tween>> gTweens;
std::vector<std::shared_ptr<Tween>> gIncoming;
bool gUpdating = false;

const bool kReset = ProcessState::OnReset([] {
    gTweens.clear();
    gIncoming.clear();
    gUpdating = false;
});

std::weak_ptr<Tween> Add(std::unique_ptr<TweenValue> aValue, float aDuration) {
    auto tween = std::make_shared<Tween>(std::move(aValue), aDuration);
    (gUpdating ? gIncoming : gTweens).push_back(tween);
    return tween;
}

template <class T>
std::weak_ptr<Tween> AddFunction(std::function<T()> aGetter, std::function<void(T)> aSetter, T aEnd,
                                 float aDuration) {
    return Add(std::make_unique<FunctionValue<T>>(std::move(aGetter), std::move(aSetter), aEnd),
               aDuration);
}

template <class F> void ForEachTween(F aAction) {
    for (auto& tween : gTweens) {
        aAction(*tween);
    }
    for (auto& tween : gIncoming) {
        aAction(*tween);
    }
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

void TweenHandle::Kill() {
    if (auto tween = _tween.lock()) {
        tween->Active = false;
    }
}

bool TweenHandle::IsActive() const {
    auto tween = _tween.lock();
    return tween && tween->Active && !tween->HasDeadTarget();
}

TweenHandle& TweenHandle::SetDelay(float aSeconds) {
    if (auto tween = _tween.lock()) {
        tween->Delay = std::max(0.0f, aSeconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int aCount, LoopType aType) {
    if (auto tween = _tween.lock()) {
        tween->Loops = aCount < 0 ? -1 : std::max(1, aCount);
        tween->Loop = aType;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease aEase) {
    if (auto tween = _tween.lock()) {
        tween->Easing = aEase;
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> aOnUpdate) {
    if (auto tween = _tween.lock()) {
        tween->OnUpdate = std::move(aOnUpdate);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> aOnComplete) {
    if (auto tween = _tween.lock()) {
        tween->OnComplete = std::move(aOnComplete);
    }
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object& aTarget) {
    if (auto tween = _tween.lock()) {
        tween->Target = &aTarget;
        tween->TargetAlive = aTarget.AliveToken();
    }
    return *this;
}

TweenHandle Tweens::To(std::function<float()> aGetter, std::function<void(float)> aSetter,
                       float aEnd, float aDuration) {
    return TweenHandle(AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration));
}

TweenHandle Tweens::To(std::function<glm::vec2()> aGetter, std::function<void(glm::vec2)> aSetter,
                       glm::vec2 aEnd, float aDuration) {
    return TweenHandle(AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration));
}

TweenHandle Tweens::To(std::function<glm::vec3()> aGetter, std::function<void(glm::vec3)> aSetter,
                       glm::vec3 aEnd, float aDuration) {
    return TweenHandle(AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration));
}

TweenHandle Tweens::To(std::function<glm::vec4()> aGetter, std::function<void(glm::vec4)> aSetter,
                       glm::vec4 aEnd, float aDuration) {
    return TweenHandle(AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration));
}

TweenHandle Tweens::To(std::function<glm::quat()> aGetter, std::function<void(glm::quat)> aSetter,
                       glm::quat aEnd, float aDuration) {
    return TweenHandle(AddFunction(std::move(aGetter), std::move(aSetter), aEnd, aDuration));
}

void Tweens::KillAll() {
    ForEachTween([](Tween& aTween) { aTween.Active = false; });
    if (!gUpdating) {
        gTweens.clear();
        gIncoming.clear();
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
    // gTweens does not change size during the loop: new tweens go to gIncoming. Finished
    // tweens leave in the same pass; one killed after its step leaves at the next update.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < gTweens.size(); ++i) {
        Tween& tween = *gTweens[i];
        if (tween.Active) {
            StepGuarded(tween, frame, delta);
        }
        if (tween.Active) {
            if (kept != i) {
                gTweens[kept] = std::move(gTweens[i]);
            }
            ++kept;
        }
    }
    gTweens.resize(kept);
    gUpdating = false;
    gTweens.insert(gTweens.end(), std::make_move_iterator(gIncoming.begin()),
                   std::make_move_iterator(gIncoming.end()));
    gIncoming.clear();
}

} // namespace Engine
