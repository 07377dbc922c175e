#pragma once

#include "framework/GameEventDelegate.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Events {

// The bus listeners one owner adds, as pairs of an event and a handler. RemoveAll takes away
// exactly the pairs added, so that an owner's destruction step needs no second list of events
// that could drift from the first.
class BusListeners {
public:
    // Adds aHandler for each event, in the order given. The events are the catalogue's
    // constants, which live as long as the process.
    void Add(std::initializer_list<const std::string*> aEvents, const GameEventDelegate& aHandler);
    void RemoveAll();

private:
    std::vector<std::pair<const std::string*, GameEventDelegate>> _added;
};

} // namespace Korvel::Events
