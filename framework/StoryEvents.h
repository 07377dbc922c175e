#pragma once

#include <string>

// Events of the story's cues; payloads as noted.
class StoryEvents {
public:
    static inline const std::string LIGHT_FLICKER = "LIGHT_FLICKER";     // string state or none
    static inline const std::string SET_LIGHT_STATE = "SET_LIGHT_STATE"; // bool: true = on
    static inline const std::string START_VOID = "START_VOID";           // VoidAnimationProperties*
    static inline const std::string END_VOID = "END_VOID";
    static inline const std::string GROW_VOID = "GROW_VOID";
    static inline const std::string START_SELL_MODE = "START_SELL_MODE";
    static inline const std::string SELL = "SELL"; // SellAction*
    static inline const std::string ALL_ITEMS_SOLD = "ALL_ITEMS_SOLD";
    static inline const std::string START_NEWS_BROADCAST = "START_NEWS_BROADCAST";
    static inline const std::string TIME_JUMP = "TIME_JUMP";
    static inline const std::string OPEN_CELL_DOOR = "OPEN_CELL_DOOR";
    static inline const std::string CLOSE_CELL_DOOR = "CLOSE_CELL_DOOR";
    static inline const std::string LAY_PHONE_ON_TABLE = "LAY_PHONE_ON_TABLE";
    static inline const std::string HIDE_ELEMENT = "HIDE_ELEMENT"; // string: sprite id
    static inline const std::string SHOW_ELEMENT = "SHOW_ELEMENT"; // string: sprite id
    static inline const std::string HIDE_WALLS = "HIDE_WALLS";
    static inline const std::string SHOW_WALLS = "SHOW_WALLS";
    static inline const std::string SHOW_PAINT = "SHOW_PAINT"; // string: sprite id
    static inline const std::string HIDE_PAINT = "HIDE_PAINT"; // string: sprite id
    static inline const std::string SHOW_BOAT_PAGE = "SHOW_BOAT_PAGE";
    static inline const std::string START_DISTORTION_VOID = "START_DISTORTION_VOID"; // string id
    static inline const std::string STOP_DISTORTION_VOID = "STOP_DISTORTION_VOID";   // string id
};
