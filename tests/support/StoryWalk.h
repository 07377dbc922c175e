#pragma once

#include <string>
#include <vector>

namespace Testing {

// The states a viewer who looks at everything walks through, from the start to the last one
// before the reload.
inline const std::vector<std::string> kStoryWalk = {"START",
                                                    "STORY_INTRO",
                                                    "STORY_LIVING_ROOM",
                                                    "STORY_LIVING_ROOM_END",
                                                    "STORY_BETWEEN_LIVINGROOM_AND_KITCHEN",
                                                    "STORY_KITCHEN",
                                                    "STORY_KITCHEN_WIFE",
                                                    "STORY_KITCHEN_POLICE",
                                                    "STORY_BETWEEN_KITCHEN_AND_CELL",
                                                    "STORY_CELL",
                                                    "STORY_CELL_DOOR_OPEN",
                                                    "STORY_CELL_LEAVE",
                                                    "STORY_END_KELTO",
                                                    "STORY_END",
                                                    "STORY_END_KELTO2"};

} // namespace Testing
