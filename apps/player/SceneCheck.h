#pragma once

#include <string>

// `ostmere check-scene [FILE]`: loads the scene and lists every id the story sends that no
// component carries, every required reference left unset, and ids carried by more than one
// receiver where one is expected. Exit 0 when clean, 1 with findings, 2 when it does not load.
int RunCheckScene(const std::string& aSceneFile);
