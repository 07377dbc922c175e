#pragma once

// Links in every component a scene of the story may name (see RegisterEngineComponents); the
// command calls it before it reads a scene.
void RegisterPlayerComponents();
