/*
 * Fills the mission area of the command table with an empty list, so it adds no commands.
 */
#include "Tool.h"
namespace yaxtool {
std::vector<Command> missionCommands() { return {}; }
}  // namespace yaxtool
