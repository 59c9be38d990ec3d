/*
 * Turns the program's folder and the user's configuration folder, as Qt reports them, into full
 * paths, leaving the search for shipped files to yax::shippedFilePath.
 */
#include "DataFiles.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "Paths.h"

namespace yaxui {

QString findDataFile(const QString& name) {
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    return QString::fromStdString(yax::shippedFilePath(programDir, name.toStdString()));
}

QString defaultIniPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/yax/yax.ini";
}

}  // namespace yaxui
