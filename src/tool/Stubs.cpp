#include "Tool.h"
namespace yaxtool {
std::vector<Command> missionCommands() { return {}; }
std::vector<Command> demoCommands() { return {}; }
}  // namespace yaxtool
