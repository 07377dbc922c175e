#include "engine/core/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

#include <glm/ext/quaternion_common.hpp>
#include <glm/ext/quaternion_geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

namespace {
// Exact at both ends: start * 0 + end * 1 is end.
template <class T> T Interpolate(const T& aStart, const T& aEnd, float aEased) {
    return aStart * (1.0f - aEased) + aEnd * aEased;
}

// A start value with subnormal floats in it, as zeros of the same sign. A value that a tween
// restarted every frame approaches geometrically (a fade) lands on zero one run after it turns
// subnormal, instead of creeping on through the subnormals, where arithmetic is slow on many
// processors. Read once a run, it costs the steps nothing.
float WithoutSubnormal(float aValue) {
    return std::abs(aValue) < std::numeric_limits<float>::min() ? std::copysign(0.0f, aValue)
                                                                : aValue;
}
template <glm::length_t N> glm::vec<N, float> WithoutSubnormal(glm::vec<N, float> aValue) {
    for (glm::length_t i = 0; i < N; ++i) {
        aValue[i] = WithoutSubnormal(aValue[i]);
    }
    return aValue;
}
// Rotations are unit quaternions, whose components matter only together.
glm::quat WithoutSubnormal(const glm::quat& aValue) {
    return aValue;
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

    void ReadStart() { _start = WithoutSubnormal(_getter()); }
    void Write(float aEased) { _setter(Interpolate(_start, _end, aEased)); }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start{};
    T _end{};
};

// A plain field of one kind, animated without a call through a function object.
template <class T> class FieldValue {
public:
    FieldValue(T& aField, T aEnd) : _field(&aField), _start(aEnd), _end(aEnd) {}

    void ReadStart() { _start = WithoutSubnormal(*_field); }
    void Write(float aEased) { *_field = Interpolate(_start, _end, aEased); }

private:
    T* _field;
    T _start;
    T _end;
};

// The value of a tween that does not animate a plain float field.
using TweenFunctions =
    std::variant<std::monostate, FunctionValue<float>, FunctionValue<glm::vec2>,
                 FunctionValue<glm::vec3>, FunctionValue<glm::vec4>, FunctionValue<glm::quat>,
                 FieldValue<glm::vec3>, FieldValue<glm::vec4>, FieldValue<glm::quat>>;

// How the stepping pass steps a motion, chosen whenever what decides it changes.
enum class StepPath : std::uint8_t {
    GENERAL,
    // Started, a float field, one cycle of a positive duration, no target and no update step:
    // stepped by TryStepPlainField.
    PLAIN,
    // Started, endless, a positive duration: it never completes, so StepCycling leaves out
    // the start and completion checks.
    CYCLING,
};

// What the stepping pass reads and writes for one tween, kept contiguous in stepping order so
// that a float field tween is stepped without a call through a function object.
struct Motion {
    double Elapsed = 0.0; // scaled seconds since creation, since the start once started
    float Duration;       // scaled seconds; 0 or less: jump to the end
    float Start = 0.0f;   // of a field tween
    float End = 0.0f;     // of a field tween
    int Loops = 1;        // cycles or legs, -1 endless
    float* Field;         // the animated float, or null: the value goes through TweenFunctions
    EaseFunction Eased;   // of the tween's easing, chosen when it is set
    long SteppedFrame;    // the frame whose delta the tween last took
    Tween* Owner;         // the rest of the tween, in its slot
    LoopType Loop = LoopType::RESTART;
    bool Started = false;
    bool Active = true;
    bool HasTarget = false;
    bool HasOnUpdate = false;
    bool QuadOut = true; // the default easing, stepped inline rather than through Eased
    StepPath Path = StepPath::GENERAL; // kept by NotePath
};

void NotePath(Motion& aMotion) {
    if (!aMotion.Started || aMotion.Duration <= 0.0f) {
        aMotion.Path = StepPath::GENERAL;
    } else if (aMotion.Loops < 0) {
        aMotion.Path = StepPath::CYCLING;
    } else {
        aMotion.Path =
            aMotion.Field && aMotion.Loops == 1 && !aMotion.HasTarget && !aMotion.HasOnUpdate
                ? StepPath::PLAIN
                : StepPath::GENERAL;
    }
}
} // namespace

// The parts of a tween that the stepping pass reads only for tweens that have them.
class Tween {
public:
    std::uint64_t Serial = 0; // unique for the process; handles compare it to find their tween
    std::uint32_t Slot = 0;   // of the tween in the pool, for good
    std::uint32_t Index = 0;  // of its Motion in gOrder, or in gIncoming while Incoming
    float Delay = 0.0f;       // scaled seconds; read only until the tween starts
    bool Incoming = false;
    const Object* Target = nullptr; // read only while TargetAlive holds
    AliveToken TargetAlive;
    TweenFunctions Functions;
    // For the kind in Functions, chosen when the tween is made, so that a step makes no choice
    // among the kinds; null for a float field tween.
    void (*ReadFunctionsStart)(Tween& aTween) = nullptr;
    void (*WriteFunctions)(Tween& aTween, float aEased) = nullptr;
    std::function<void()> OnUpdate;
    std::function<void()> OnComplete;

    // The target if the tween has one that is still alive, for log lines.
    const Object* LiveTarget() const { return TargetAlive.IsAlive() ? Target : nullptr; }
    bool HasDeadTarget() const { return Target && !TargetAlive.IsAlive(); }
};

namespace {
// Tweens live in a pool of slots that grows but never shrinks its index, so that steady frames
// that make and finish tweens reuse slots. gOrder holds the live tweens' motions in creation
// order; tweens made during an update wait in gIncoming until it ends; killed and finished ones
// leave in the next stepping pass and free their slot.
std::vector<std::unique_ptr<Tween>> gSlots; // a free slot's tween has serial 0
std::vector<std::uint32_t> gFreeSlots;
std::vector<Motion> gOrder;
std::vector<Motion> gIncoming;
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
void Release(Tween& aTween) {
    const std::uint32_t slot = aTween.Slot;
    // Made afresh in place: GCC 12 at -O3 warns falsely about the functions in a moved-from
    // temporary.
    std::destroy_at(&aTween);
    std::construct_at(&aTween);
    aTween.Slot = slot;
    gFreeSlots.push_back(slot);
}

Tween* Find(std::uint32_t aSlot, std::uint64_t aSerial) {
    if (aSerial == 0 || aSlot >= gSlots.size() || gSlots[aSlot]->Serial != aSerial) {
        return nullptr;
    }
    return gSlots[aSlot].get();
}

Motion& MotionOf(const Tween& aTween) {
    return (aTween.Incoming ? gIncoming : gOrder)[aTween.Index];
}

template <class F> void ForEachMotion(F aAction) {
    for (Motion& motion : gOrder) {
        aAction(motion);
    }
    for (Motion& motion : gIncoming) {
        aAction(motion);
    }
}

// The value steps of a tween whose Functions hold a V.
template <class V> void ReadStartAs(Tween& aTween) {
    std::get_if<V>(&aTween.Functions)->ReadStart();
}
template <class V> void WriteAs(Tween& aTween, float aEased) {
    std::get_if<V>(&aTween.Functions)->Write(aEased);
}

Tween& Add(float* aField, float aEnd, float aDuration) {
    std::uint32_t slot;
    if (gFreeSlots.empty()) {
        slot = static_cast<std::uint32_t>(gSlots.size());
        gSlots.push_back(std::make_unique<Tween>());
        gSlots.back()->Slot = slot;
    } else {
        slot = gFreeSlots.back();
        gFreeSlots.pop_back();
    }
    std::vector<Motion>& list = gUpdating ? gIncoming : gOrder;
    Tween& tween = *gSlots[slot];
    tween.Serial = gNextSerial++;
    tween.Index = static_cast<std::uint32_t>(list.size());
    tween.Incoming = gUpdating;
    list.push_back(Motion{.Duration = aDuration,
                          .Start = aEnd,
                          .End = aEnd,
                          .Field = aField,
                          .Eased = EaseFunctionOf(Ease::UNSET),
                          .SteppedFrame = Time::FrameCount(),
                          .Owner = &tween});
    return tween;
}

TweenHandle HandleOf(const Tween& aTween) {
    return TweenHandle(aTween.Slot, aTween.Serial);
}

// A tween whose value is a V made from aArguments.
template <class V, class... A> TweenHandle AddFunctions(float aDuration, A&&... aArguments) {
    Tween& tween = Add(nullptr, 0.0f, aDuration);
    tween.Functions.emplace<V>(std::forward<A>(aArguments)...);
    tween.ReadFunctionsStart = ReadStartAs<V>;
    tween.WriteFunctions = WriteAs<V>;
    return HandleOf(tween);
}

template <class T> TweenHandle AddField(T& aField, T aEnd, float aDuration) {
    return AddFunctions<FieldValue<T>>(aDuration, aField, aEnd);
}

template <class T>
TweenHandle AddFunction(std::function<T()> aGetter, std::function<void(T)> aSetter, T aEnd,
                        float aDuration) {
    return AddFunctions<FunctionValue<T>>(aDuration, std::move(aGetter), std::move(aSetter), aEnd);
}

void ReadStart(Motion& aMotion) {
    if (aMotion.Field) {
        aMotion.Start = WithoutSubnormal(*aMotion.Field);
        return;
    }
    Tween& tween = *aMotion.Owner;
    tween.ReadFunctionsStart(tween);
}

inline void Write(Motion& aMotion, float aEased) {
    if (aMotion.Field) {
        *aMotion.Field = Interpolate(aMotion.Start, aMotion.End, aEased);
    } else {
        Tween& tween = *aMotion.Owner;
        tween.WriteFunctions(tween, aEased);
    }
    if (aMotion.Active && aMotion.HasOnUpdate) {
        aMotion.Owner->OnUpdate();
    }
}

// Inactive before the completion step, so that it may start a new tween in the same field.
void Complete(Motion& aMotion) {
    const bool endsAtStart = aMotion.Duration > 0.0f && aMotion.Loop == LoopType::YOYO &&
                             aMotion.Loops > 0 && aMotion.Loops % 2 == 0;
    Write(aMotion, endsAtStart ? 0.0f : 1.0f);
    if (!aMotion.Active) {
        return;
    }
    aMotion.Active = false;
    if (const std::function<void()>& onComplete = aMotion.Owner->OnComplete) {
        onComplete();
    }
}

inline float EaseOf(const Motion& aMotion, float aFraction) {
    return aMotion.QuadOut ? EaseQuadOut(aFraction) : aMotion.Eased(aFraction);
}

// A leg of a cycle: std::floor of the quotient a step has, and whether it is odd, without the
// library call for quotients from 0 to 2^52, as nearly all are.
struct Leg {
    double Whole;
    bool Odd;
};

[[gnu::always_inline]] inline Leg LegOf(double aQuotient) {
    constexpr double kWholeFrom = 4503599627370496.0; // 2^52: every double above is whole
    if (aQuotient >= 0.0 && aQuotient < kWholeFrom) {
        const auto whole = static_cast<std::int64_t>(aQuotient);
        return {static_cast<double>(whole), (whole & 1) != 0};
    }
    const double whole = std::floor(aQuotient);
    return {whole, static_cast<std::int64_t>(whole) % 2 != 0};
}

// Writes the value of a started motion that does not complete at its elapsed time.
[[gnu::always_inline]] inline void WriteInCycle(Motion& aMotion) {
    const double elapsed = aMotion.Elapsed;
    const float duration = aMotion.Duration;
    // A single cycle that has not completed has elapsed + kTimeEpsilon < duration, and a
    // quotient a / b with 0 <= a < b rounds below 1: its leg is 0 without the division.
    const Leg leg =
        aMotion.Loops == 1 ? Leg{0.0, false} : LegOf((elapsed + kTimeEpsilon) / duration);
    const auto fraction = static_cast<float>(std::clamp(elapsed / duration - leg.Whole, 0.0, 1.0));
    // An odd leg of a yoyo runs backwards.
    const bool backwards = aMotion.Loop == LoopType::YOYO && leg.Odd;
    Write(aMotion, EaseOf(aMotion, backwards ? 1.0f - fraction : fraction));
}

void Step(Motion& aMotion, float aDelta) {
    aMotion.Elapsed += aDelta;
    if (!aMotion.Started) {
        const float delay = aMotion.Owner->Delay;
        if (aMotion.Elapsed + kTimeEpsilon < delay) {
            return;
        }
        aMotion.Started = true;
        NotePath(aMotion);
        aMotion.Elapsed -= delay;
        ReadStart(aMotion);
    }
    const double elapsed = aMotion.Elapsed;
    const float duration = aMotion.Duration;
    if (duration <= 0.0f ||
        (aMotion.Loops > 0 &&
         elapsed + kTimeEpsilon >= static_cast<double>(duration) * aMotion.Loops)) {
        Complete(aMotion);
        return;
    }
    WriteInCycle(aMotion);
}

// Step for a cycling motion, which neither starts nor completes.
void StepCycling(Motion& aMotion, float aDelta) {
    aMotion.Elapsed += aDelta;
    WriteInCycle(aMotion);
}

void Fail(Motion& aMotion, const char* aWhat) {
    aMotion.Active = false;
    Log::Error(std::string("tween killed: its setter or callback failed: ") + aWhat,
               aMotion.Owner->LiveTarget());
}

// A step of aStep with the checks and the delta every path shares.
template <void (*aStep)(Motion&, float)>
void StepGuarded(Motion& aMotion, long aFrame, float aDelta) {
    if (aMotion.HasTarget && !aMotion.Owner->TargetAlive.IsAlive()) {
        aMotion.Active = false;
        return;
    }
    const float delta = aMotion.SteppedFrame == aFrame ? 0.0f : aDelta;
    aMotion.SteppedFrame = aFrame;
    try {
        aStep(aMotion, delta);
    } catch (const std::exception& error) {
        Fail(aMotion, error.what());
    } catch (...) {
        Fail(aMotion, "unknown exception");
    }
}

// Step and Write for a plain motion that does not complete in this step, without the cases
// it cannot have (a single cycle has leg 0 and runs forwards). False, changing nothing, when
// the step completes the tween: StepGuarded does that.
inline bool TryStepPlainField(Motion& aMotion, long aFrame, float aDelta) {
    const double elapsed = aMotion.Elapsed + (aMotion.SteppedFrame == aFrame ? 0.0f : aDelta);
    const float duration = aMotion.Duration;
    if (elapsed + kTimeEpsilon >= static_cast<double>(duration)) {
        return false;
    }
    aMotion.SteppedFrame = aFrame;
    aMotion.Elapsed = elapsed;
    const auto fraction = static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
    *aMotion.Field = Interpolate(aMotion.Start, aMotion.End, EaseOf(aMotion, fraction));
    return true;
}

inline void StepOnItsPath(Motion& aMotion, long aFrame, float aDelta) {
    switch (aMotion.Path) {
    case StepPath::PLAIN:
        if (TryStepPlainField(aMotion, aFrame, aDelta)) {
            return;
        }
        StepGuarded<Step>(aMotion, aFrame, aDelta);
        return;
    case StepPath::GENERAL:
        StepGuarded<Step>(aMotion, aFrame, aDelta);
        return;
    case StepPath::CYCLING:
        StepGuarded<StepCycling>(aMotion, aFrame, aDelta);
        return;
    }
}

} // namespace

Tween* TweenHandle::Get() const {
    return Find(_slot, _serial);
}

void TweenHandle::Kill() {
    if (Tween* tween = Get()) {
        MotionOf(*tween).Active = false;
    }
}

bool TweenHandle::IsActive() const {
    Tween* tween = Get();
    return tween && MotionOf(*tween).Active && !tween->HasDeadTarget();
}

bool TweenHandle::Restart() {
    Tween* tween = gUpdating ? nullptr : Get();
    if (!tween) {
        return false;
    }
    Motion& motion = MotionOf(*tween);
    if (!motion.Active || tween->HasDeadTarget()) {
        return false;
    }
    // The frame of the last step stays, so that the next update hands the new run the time
    // since then.
    motion.Elapsed = 0.0;
    motion.Started = false;
    NotePath(motion);
    return true;
}

TweenHandle& TweenHandle::SetDelay(float aSeconds) {
    if (Tween* tween = Get()) {
        tween->Delay = std::max(0.0f, aSeconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int aCount, LoopType aType) {
    if (Tween* tween = Get()) {
        Motion& motion = MotionOf(*tween);
        motion.Loops = aCount < 0 ? -1 : std::max(1, aCount);
        motion.Loop = aType;
        NotePath(motion);
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease aEase) {
    if (Tween* tween = Get()) {
        Motion& motion = MotionOf(*tween);
        motion.Eased = EaseFunctionOf(aEase);
        motion.QuadOut = motion.Eased == EaseFunctionOf(Ease::QUAD_OUT);
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> aOnUpdate) {
    if (Tween* tween = Get()) {
        Motion& motion = MotionOf(*tween);
        motion.HasOnUpdate = static_cast<bool>(aOnUpdate);
        NotePath(motion);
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
        Motion& motion = MotionOf(*tween);
        motion.HasTarget = true;
        NotePath(motion);
        tween->Target = &aTarget;
        tween->TargetAlive = aTarget.AliveToken();
    }
    return *this;
}

TweenHandle Tweens::To(float& aField, float aEnd, float aDuration) {
    return HandleOf(Add(&aField, aEnd, aDuration));
}

TweenHandle Tweens::To(glm::vec3& aField, glm::vec3 aEnd, float aDuration) {
    return AddField(aField, aEnd, aDuration);
}

TweenHandle Tweens::To(glm::vec4& aField, glm::vec4 aEnd, float aDuration) {
    return AddField(aField, aEnd, aDuration);
}

TweenHandle Tweens::To(glm::quat& aField, glm::quat aEnd, float aDuration) {
    return AddField(aField, aEnd, aDuration);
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
    ForEachMotion([](Motion& aMotion) { aMotion.Active = false; });
    if (!gUpdating) {
        ReleaseAll();
    }
}

void Tweens::KillTarget(const Object& aTarget) {
    ForEachMotion([&aTarget](Motion& aMotion) {
        Tween& tween = *aMotion.Owner;
        if (aMotion.HasTarget && tween.Target == &aTarget && !tween.HasDeadTarget()) {
            aMotion.Active = false;
        }
    });
}

std::size_t Tweens::ActiveCount() {
    std::size_t count = 0;
    ForEachMotion([&count](const Motion& aMotion) { count += aMotion.Active ? 1 : 0; });
    return count;
}

void Tweens::Update() {
    if (gUpdating) {
        return;
    }
    gUpdating = true;
    const long frame = Time::FrameCount();
    const float delta = Time::DeltaTime();
    // gOrder does not change during the loop: new tweens go to gIncoming. Finished tweens
    // leave in the same pass; one killed after its step leaves at the next update.
    Motion* const motions = gOrder.data();
    const std::size_t count = gOrder.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Motion& motion = motions[i];
        if (motion.Active) {
            StepOnItsPath(motion, frame, delta);
        }
        if (!motion.Active) {
            Release(*motion.Owner);
            continue;
        }
        if (kept != i) {
            motion.Owner->Index = static_cast<std::uint32_t>(kept);
            motions[kept] = motion;
        }
        ++kept;
    }
    gOrder.resize(kept);
    gUpdating = false;
    for (Motion& motion : gIncoming) {
        Tween& tween = *motion.Owner;
        tween.Index = static_cast<std::uint32_t>(gOrder.size());
        tween.Incoming = false;
        gOrder.push_back(motion);
    }
    gIncoming.clear();
}

} // namespace Engine
