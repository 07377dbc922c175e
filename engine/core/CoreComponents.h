#pragma once

// Registers the core's scene file types (transforms, colliders, the easing names), once per
// process.
void RegisterCoreComponents();
