#pragma once

#include <string>

namespace Korvel::Events {

// Application events; the values are what travels on the bus.
class AppEvents {
public:
    static inline const std::string STARTUP_CMD = "APP_INITIALIZED"; // none
    static inline const std::string PLAY_AUDIO = "PLAY_AUDIO";       // AudioEventProperties* or id
    static inline const std::string PAUSE_AUDIO = "PAUSE_AUDIO";
    static inline const std::string STOP_AUDIO = "STOP_AUDIO";
    static inline const std::string SHOW_DEBUG_MENU = "SHOW_DEBUG_MENU"; // none or float, ignored
    static inline const std::string HIDE_DEBUG_MENU = "HIDE_DEBUG_MENU";
    static inline const std::string SHOW_RETICLE = "SHOW_RETICLE";
    static inline const std::string HIDE_RETICLE = "HIDE_RETICLE";
};

} // namespace Korvel::Events
