#include "DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace yaxui {

QString findDataFile(const QString& name) {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        programDir + "/" + name,
        programDir + "/../share/yax/" + name,
        QStringLiteral(YAX_DATA_INSTALL_DIR) + "/" + name,
    };
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile()) return QDir::cleanPath(path);
    return QDir::cleanPath(candidates.first());
}

QString defaultIniPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/yax/yax.ini";
}

}  // namespace yaxui
