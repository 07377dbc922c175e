#pragma once

// Registers the scene file types of the media library (renderers, camera, UI, audio sources)
// and of the core, once per process.
void RegisterMediaComponents();
