/*
 * Binds the sell record's item id and its two times under the members' own names.
 */
#include "framework/SellAction.h"

#include "engine/scenefile/FieldCodec.h"

void SellAction::BindFields(Engine::FieldBinderFor<SellAction>& aFields) {
    aFields.Field("ItemToSell", &SellAction::ItemToSell)
        .Field("UnlockDelay", &SellAction::UnlockDelay)
        .Field("DisappearDuration", &SellAction::DisappearDuration);
}
