#pragma once

// Registers the scene file types of this library (components, records and the enumerations
// they use) and of the libraries below it, once per process. Call it from every program that
// reads a scene.
void RegisterStoryComponents();
