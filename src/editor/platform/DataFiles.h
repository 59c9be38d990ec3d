// Where the editor finds the files it ships: beside the program first (a build folder),
// then in the data folder of the installation (../share/yax from the program, under any prefix).
#pragma once

#include <QString>

namespace yaxui {

// The full path of a shipped file (a relative name such as "yax.dat" or "help/yax.html"),
// or the path beside the program when it is nowhere.
QString findDataFile(const QString& name);
// The settings file when none is named: yax/yax.ini in the user's configuration folder.
QString defaultIniPath();

}  // namespace yaxui
