#pragma once

#include <string>

namespace Korvel::UserInterface {

class UIEvent {
public:
    static inline const std::string SHOW_MODAL = "show_modal_ui";
    static inline const std::string HIDE_MODAL = "hide_modal_ui";
    static inline const std::string ACTION = "action";         // string: selected id
    static inline const std::string ACTION_OFF = "ACTION_OFF"; // string: id that lost the gaze
    static inline const std::string UNLOCK = "unlock";         // string: button id
    static inline const std::string DISABLE = "DISABLE";
    static inline const std::string ENABLE = "ENABLE";
};

} // namespace Korvel::UserInterface
