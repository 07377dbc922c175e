/*
 * Checks a state request's payload, then sends it on unchanged as the state change.
 */
#include "framework/SetStateCommand.h"

#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StateEvents.h"

void SetStateCommand::Execute(const std::string&, const std::any& aData) {
    // The result is dropped; the call is made for its throw, which must come before the dispatch.
    Korvel::Events::PayloadAs<std::string>(aData);
    Korvel::Events::EventDispatcher::Ins().DispatchEvent(Korvel::Events::StateEvents::STATE_CHANGE,
                                                         aData);
}
