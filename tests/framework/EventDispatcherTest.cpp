/*
 * Pins down what a dispatch reaches, in what order, and what happens when a handler throws, edits
 * the listener list or dispatches again while a delivery is running. The helper classes act inside
 * their handlers and append a line to one shared call log, which the tests mostly compare whole,
 * so that a missing, extra or misplaced call shows. A plain dispatch has called its listeners by
 * the time it returns, while a delayed one arrives only when the engine's frames are stepped. The
 * last test covers the helper that adds an owner's listeners as a group and withdraws them
 * together.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Errors.h"
#include "engine/core/Timers.h"
#include "framework/BusListeners.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"

#include <string>
#include <vector>

using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

namespace {

// Global because handlers of unrelated classes write to it; it outlives each test, so SetUp has to
// empty it.
std::vector<std::string> gCalls;

class Listener {
public:
    explicit Listener(std::string aName) : _name(std::move(aName)) {}
    void Handle(const std::string& aType, const std::any& aData) {
        // An entry reads name:type:payload. Dispatching "X" with "p" to listener A gives "A:X:p";
        // without a payload PayloadAs returns no value and the entry ends in "-".
        gCalls.push_back(_name + ":" + aType + ":" +
                         Korvel::Events::PayloadAs<std::string>(aData).value_or("-"));
    }
    // Throws before anything is logged, so a call to this handler leaves no entry in gCalls.
    void Throw(const std::string&, const std::any&) {
        throw Engine::InvalidCastError("bad payload");
    }

private:
    std::string _name;
};

class EventDispatcherTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gCalls.clear();
    }
    EventDispatcher& Bus() { return EventDispatcher::Ins(); }
};

TEST_F(EventDispatcherTest, EqualListenerIsRegisteredOnceAndOneRemovalRemovesIt) {
    Listener a("A");
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&a));
    // This delegate is built separately from the one above, so the test relies on delegates
    // comparing equal by object and method, not by identity.
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&a));
    Bus().DispatchEvent("X", std::string("p"));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:X:p"}));
    Bus().RemoveEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&a));
    Bus().DispatchEvent("X");
    // Still the one entry from the first dispatch: a single removal was enough, although the
    // listener had been added twice.
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(EventDispatcherTest, ListenersAreCalledInRegistrationOrderAndNamesAreCaseSensitive) {
    Listener a("A"), b("B"), c("C");
    for (Listener* l : {&a, &b, &c}) {
        Bus().AddEventListener("action", GameEventDelegate::Bind<&Listener::Handle>(l));
    }
    // Differs from the registered name only in case and must reach nobody, as must "Y", which has
    // no listeners at all.
    Bus().DispatchEvent("ACTION", std::string("x"));
    Bus().DispatchEvent("Y");
    EXPECT_TRUE(gCalls.empty());
    Bus().DispatchEvent("action", std::string("x"));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:action:x", "B:action:x", "C:action:x"}));
}

TEST_F(EventDispatcherTest, ThrowingListenerEndsTheDeliveryAndTheNextDispatchStartsAgain) {
    Listener a("A"), b("B");
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&a));
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Throw>(&a));
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&b));
    // The exception passes through DispatchEvent to the caller. A has been called by then, and b,
    // registered after the thrower, is not reached.
    EXPECT_THROW(Bus().DispatchEvent("X"), Engine::InvalidCastError);
    // The second dispatch shows that the aborted delivery left the list usable: it starts at A
    // again, hence two equal entries and none from b.
    EXPECT_THROW(Bus().DispatchEvent("X"), Engine::InvalidCastError);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:X:-", "A:X:-"}));
}

TEST_F(EventDispatcherTest, DelayedEventsArriveAtATimerUpdateInRequestOrder) {
    Listener a("A");
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&a));
    // Even a delay of zero does not deliver inside the call; the event waits for the next frame.
    Bus().DispatchDelayedEvent("X", std::string("zero"), 0.0f);
    EXPECT_TRUE(gCalls.empty());
    StepFrames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:X:zero"}));
    gCalls.clear();
    Bus().DispatchDelayedEvent("X", std::string("late"), 1.0f);
    Bus().DispatchDelayedEvent("X", std::string("early"), 0.9f);
    // The three steps add up to 0.85 s, just short of the 0.9 s event. The fourth brings the total
    // to 1.15 s, past both delays, so both events fall due in the same update.
    Engine::FrameLoop::Step(0.3f);
    Engine::FrameLoop::Step(0.3f);
    Engine::FrameLoop::Step(0.25f);
    EXPECT_TRUE(gCalls.empty());
    Engine::FrameLoop::Step(0.3f);
    // "late" comes first because it was requested first; among events due in one update the
    // shorter delay gives no precedence.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:X:late", "A:X:early"}));
}

TEST_F(EventDispatcherTest, CancelAllWithdrawsDelayedEventsAndAFailedOneIsNotRetried) {
    Listener a("A");
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&a));
    Bus().AddEventListener("Bad", GameEventDelegate::Bind<&Listener::Throw>(&a));
    Bus().DispatchDelayedEvent("X", std::string("p"), 0.5f);
    // Runs before "Bad" is requested, so it withdraws only the "X" event.
    Engine::Timers::CancelAll();
    Bus().DispatchDelayedEvent("Bad", {}, 0.0f);
    Step(1.0);
    EXPECT_TRUE(gCalls.empty());
    // One error over a whole second of frames: the handler's exception is logged rather than
    // thrown out of the step, and the event is not tried again.
    EXPECT_EQ(Logs(Engine::LogLevel::ERROR).size(), 1u);
}

// A listener whose handlers are reached through a shifted `this` (a second base) or through the
// virtual table: each call must land in the right override and on the right object.
class Announcer {
public:
    explicit Announcer(std::string aName) : Name(std::move(aName)) {}
    virtual ~Announcer() = default;
    virtual void Announce(const std::string& aType, const std::any&) {
        gCalls.push_back("base " + Name + ":" + aType);
    }
    void Shout(const std::string& aType, const std::any&) {
        gCalls.push_back("shout " + Name + ":" + aType);
    }
    std::string Name;
};

// Comes first among LoudAnnouncer's bases and has data and a virtual table of its own, so that the
// Announcer part normally lies at an offset from the start of the object.
class Counter {
public:
    virtual ~Counter() = default;
    long Count = 0;
};

class LoudAnnouncer : public Counter, public Announcer {
public:
    using Announcer::Announcer;
    void Announce(const std::string& aType, const std::any&) override {
        gCalls.push_back("loud " + Name + ":" + aType);
    }
};

TEST_F(EventDispatcherTest, HandlersThroughABaseOrTheVirtualTableReachTheirObject) {
    LoudAnnouncer loud("L");
    Announcer plain("P");
    // The delegate is stored in the row because the same one is used to add and to remove the
    // listener.
    const struct {
        const char* name;
        GameEventDelegate listener;
        const char* call;
    } kRows[] = {
        {"override through the base", GameEventDelegate::Bind<&Announcer::Announce>(&loud),
         "loud L:X"},
        {"override through the class", GameEventDelegate::Bind<&LoudAnnouncer::Announce>(&loud),
         "loud L:X"},
        {"base method on the second base", GameEventDelegate::Bind<&Announcer::Shout>(&loud),
         "shout L:X"},
        {"virtual method not overridden", GameEventDelegate::Bind<&Announcer::Announce>(&plain),
         "base P:X"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        gCalls.clear();
        Bus().AddEventListener("X", row.listener);
        Bus().DispatchEvent("X");
        EXPECT_EQ(gCalls, (std::vector<std::string>{row.call}));
        Bus().RemoveEventListener("X", row.listener);
        // Zero shows that a delegate bound through a base or a virtual method still compares equal
        // to its registered self. It also leaves "X" empty for the next row.
        EXPECT_EQ(Bus().ListenerCount("X"), 0u);
    }
}

// Removes itself and a later listener, and adds a new one, while "X" is being delivered.
class Rewirer {
public:
    // Both pointers are borrowed and must be set before the first delivery, since Handle binds
    // them without a check.
    Listener* Later = nullptr;
    Listener* Added = nullptr;
    void Handle(const std::string&, const std::any&) {
        gCalls.push_back("rewire");
        EventDispatcher::Ins().RemoveEventListener("X",
                                                   GameEventDelegate::Bind<&Rewirer::Handle>(this));
        EventDispatcher::Ins().RemoveEventListener(
            "X", GameEventDelegate::Bind<&Listener::Handle>(Later));
        EventDispatcher::Ins().AddEventListener("X",
                                                GameEventDelegate::Bind<&Listener::Handle>(Added));
    }
};

TEST_F(EventDispatcherTest, ChangesDuringADeliveryApplyFromTheNextDelivery) {
    Listener first("first"), later("later"), added("added");
    // Aggregate initialisation goes by member order: Later first, then Added.
    Rewirer rewirer{&later, &added};
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&first));
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Rewirer::Handle>(&rewirer));
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&later));
    Bus().DispatchEvent("X");
    // A removal counts at once, so "later" is skipped although its turn had not yet come. An
    // addition waits, so "added" is absent here and appears in the second delivery, where the
    // rewirer is gone.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first:X:-", "rewire"}));
    gCalls.clear();
    Bus().DispatchEvent("X");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first:X:-", "added:X:-"}));
}

// Adds many listeners while "X" is being delivered, so that the list is reallocated under the
// delivery: the listeners after it are still reached, once, and the added ones wait.
class Crowder {
public:
    std::vector<Listener>* Crowd = nullptr;
    void Handle(const std::string&, const std::any&) {
        gCalls.push_back("crowd");
        for (Listener& listener : *Crowd) {
            EventDispatcher::Ins().AddEventListener(
                "X", GameEventDelegate::Bind<&Listener::Handle>(&listener));
        }
    }
};

TEST_F(EventDispatcherTest, ListenersAddedInADeliveryThatMoveTheListLeaveItWhole) {
    // The hundred copies share a name but have different addresses, so none is dropped as a
    // duplicate. The vector must not grow after this, because the delegates are bound to its
    // elements.
    std::vector<Listener> crowd(100, Listener("added"));
    Listener first("first"), later("later");
    Crowder crowder{&crowd};
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&first));
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Crowder::Handle>(&crowder));
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&later));
    Bus().DispatchEvent("X");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first:X:-", "crowd", "later:X:-"}));
    gCalls.clear();
    // Without this the second dispatch would log "crowd" as well and run the additions again.
    Bus().RemoveEventListener("X", GameEventDelegate::Bind<&Crowder::Handle>(&crowder));
    Bus().DispatchEvent("X");
    // One "first", one "later" and 100 "added" make 102. The assertion stops the test here,
    // because the lines below index into the log.
    ASSERT_EQ(gCalls.size(), 102u);
    EXPECT_EQ(gCalls[1], "later:X:-");
    EXPECT_EQ(gCalls.back(), "added:X:-");
}

// Removes itself and re-registers during a delivery of its own event, then dispatches it again
// from inside: the inner delivery starts with the list as it is at that moment.
class Reentrant {
public:
    // Counts calls over the object's whole life and is not reset between dispatches.
    int Depth = 0;
    void Handle(const std::string& aType, const std::any&) {
        gCalls.push_back("reentrant depth " + std::to_string(Depth));
        // Only the very first call changes the list and dispatches again; without this condition
        // the nested dispatches would never end.
        if (Depth++ == 0) {
            EventDispatcher::Ins().RemoveEventListener(
                aType, GameEventDelegate::Bind<&Reentrant::Handle>(this));
            EventDispatcher::Ins().AddEventListener(
                aType, GameEventDelegate::Bind<&Reentrant::Handle>(this));
            EventDispatcher::Ins().DispatchEvent(aType);
        }
    }
};

TEST_F(EventDispatcherTest, NestedDeliveriesSeeTheListAsItIsWhenTheyStart) {
    Reentrant reentrant;
    Listener after("after");
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Reentrant::Handle>(&reentrant));
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&after));
    Bus().DispatchEvent("X");
    // Inner: "after" first (the re-registered listener is now last), then the listener again.
    // Outer: goes on with "after"; the re-registration is not part of the outer delivery.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"reentrant depth 0", "after:X:-",
                                                "reentrant depth 1", "after:X:-"}));
    EXPECT_EQ(Bus().ListenerCount("X"), 2u);
    gCalls.clear();
    Bus().DispatchEvent("X");
    // The re-registered listener now stands behind "after". Its number is 2 because the outer and
    // inner calls have already used 0 and 1.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"after:X:-", "reentrant depth 2"}));
}

TEST_F(EventDispatcherTest, DestroyForgetsEveryListener) {
    Listener a("A");
    Bus().AddEventListener("X", GameEventDelegate::Bind<&Listener::Handle>(&a));
    EventDispatcher::Destroy();
    // Ins() still gives a working dispatcher after Destroy, and the earlier registration is not
    // carried over to it.
    EventDispatcher::Ins().DispatchEvent("X");
    EXPECT_TRUE(gCalls.empty());
}

// An owner's listeners go in the order added, and removing them leaves another owner's
// listener on the same events, and one the owner added by hand, where they were.
TEST_F(EventDispatcherTest, BusListenersRemoveExactlyThePairsTheyAdded) {
    Listener owner("owner");
    Listener other("other");
    // Add takes pointers to the event names, so they are named strings here and not literals.
    const std::string x = "X";
    const std::string y = "Y";
    Bus().AddEventListener(x, GameEventDelegate::Bind<&Listener::Handle>(&other));
    Korvel::Events::BusListeners listeners;
    listeners.Add({&x, &y}, GameEventDelegate::Bind<&Listener::Handle>(&owner));
    // Same owner and same event as one of the added pairs, but another method, so RemoveAll has to
    // leave it. It would throw when called, so for y the test checks only the count.
    Bus().AddEventListener(y, GameEventDelegate::Bind<&Listener::Throw>(&owner));
    Bus().DispatchEvent(x);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"other:X:-", "owner:X:-"}));
    EXPECT_EQ(Bus().ListenerCount(y), 2u);

    listeners.RemoveAll();
    // A second call finds nothing left to remove, and must not touch the listeners that remain.
    listeners.RemoveAll();
    gCalls.clear();
    Bus().DispatchEvent(x);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"other:X:-"}));
    EXPECT_EQ(Bus().ListenerCount(y), 1u);
}

} // namespace
