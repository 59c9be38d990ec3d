#include "Tool.h"
namespace yaxtool {
std::vector<Command> pigCommands() { return {}; }
std::vector<Command> patchCommands() { return {}; }
std::vector<Command> missionCommands() { return {}; }
std::vector<Command> demoCommands() { return {}; }
}  // namespace yaxtool
