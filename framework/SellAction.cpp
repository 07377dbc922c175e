#include "framework/SellAction.h"

#include "engine/scenefile/FieldCodec.h"

namespace {
const bool kRegistered = Engine::Record<SellAction>("SellAction")
                             .Field("ItemToSell", &SellAction::ItemToSell)
                             .Field("UnlockDelay", &SellAction::UnlockDelay)
                             .Field("DisappearDuration", &SellAction::DisappearDuration);
}

// Referenced by RegisterFrameworkComponents(), so that the registrations above are linked in.
void LinkSellActionRegistrations() {}
