/*
 * Gives the states shared string names, so that the script's cues and the keys of its state rows
 * refer to the same values. A state is matched by its exact text. The strings are inline statics,
 * one object each for the whole program, and are initialised in the order they are declared. The
 * list at the end copies them, so it has to stay below the names, and a new state must be added to
 * it by hand.
 */
#pragma once

#include <string>
#include <vector>

namespace Korvel::Ostmere {

// The story's state names; each value equals its name.
class StoryStates {
public:
    // Has no row among the script's state rows, so a lookup there returns null.
    static inline const std::string START_MENU = "START_MENU";
    // The clock unlocks 4 seconds into this state, and selecting it leads to STORY_INTRO.
    static inline const std::string START = "START";
    static inline const std::string STORY_INTRO = "STORY_INTRO";
    static inline const std::string STORY_LIVING_ROOM = "STORY_LIVING_ROOM";
    static inline const std::string STORY_LIVING_ROOM_END = "STORY_LIVING_ROOM_END";
    // A passage of 4 seconds in which the walls return and the void ends before the kitchen.
    static inline const std::string STORY_BETWEEN_LIVINGROOM_AND_KITCHEN =
        "STORY_BETWEEN_LIVINGROOM_AND_KITCHEN";
    static inline const std::string STORY_KITCHEN = "STORY_KITCHEN";
    static inline const std::string STORY_KITCHEN_WIFE = "STORY_KITCHEN_WIFE";
    static inline const std::string STORY_KITCHEN_POLICE = "STORY_KITCHEN_POLICE";
    static inline const std::string STORY_KITCHEN_END = "STORY_KITCHEN_END";
    // Lasts 10 seconds, while the kitchen's distortion void is stopped.
    static inline const std::string STORY_BETWEEN_KITCHEN_AND_CELL =
        "STORY_BETWEEN_KITCHEN_AND_CELL";
    static inline const std::string STORY_CELL = "STORY_CELL";
    // Set by the second cell sequence, which supplies its cues, as the state has no row.
    static inline const std::string STORY_CELL_DOOR_OPEN = "STORY_CELL_DOOR_OPEN";
    static inline const std::string STORY_CELL_LEAVE = "STORY_CELL_LEAVE";
    static inline const std::string STORY_END_KELTO = "STORY_END_KELTO";
    // Its row calls the controller's Restart after 12 seconds.
    static inline const std::string STORY_END_KELTO2 = "STORY_END_KELTO2";
    static inline const std::string STORY_END = "STORY_END";

    // Every state above, in story order: what a scene or the command line may name.
    static inline const std::vector<std::string> All = {START_MENU,
                                                        START,
                                                        STORY_INTRO,
                                                        STORY_LIVING_ROOM,
                                                        STORY_LIVING_ROOM_END,
                                                        STORY_BETWEEN_LIVINGROOM_AND_KITCHEN,
                                                        STORY_KITCHEN,
                                                        STORY_KITCHEN_WIFE,
                                                        STORY_KITCHEN_POLICE,
                                                        STORY_KITCHEN_END,
                                                        STORY_BETWEEN_KITCHEN_AND_CELL,
                                                        STORY_CELL,
                                                        STORY_CELL_DOOR_OPEN,
                                                        STORY_CELL_LEAVE,
                                                        STORY_END_KELTO,
                                                        STORY_END_KELTO2,
                                                        STORY_END};
};

} // namespace Korvel::Ostmere
