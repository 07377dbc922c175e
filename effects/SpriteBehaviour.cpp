// SEED: replaced by the scene effects' owner.
#include "effects/SpriteBehaviour.h"

void SpriteBehaviour::ShowAnimated() {}
void SpriteBehaviour::HideImmediate() {}
void SpriteBehaviour::ShowPaint(bool) {}
void SpriteBehaviour::HidePaint(bool) {}
void SpriteBehaviour::SetHueCycleRange(float, float) {}
void SpriteBehaviour::SetHueCycleSpeed(float, float) {}
void SpriteBehaviour::StartHueCycle() {}
void SpriteBehaviour::StopHueCycle() {}
