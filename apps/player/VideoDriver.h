#pragma once

// Starts SDL's video and loads the GL driver for the rest of the process: the driver keeps
// allocations that read as leaks once it is unloaded with the window. Before the first window.
void KeepVideoDriverLoaded();
