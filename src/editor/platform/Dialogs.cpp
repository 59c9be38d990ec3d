/*
 * Keeps one pointer to the dialogs in force, which starts at the built-in Qt implementation and is
 * swapped by setDialogs. The other functions are stateless helpers that fill in a dialog request
 * and convert old-style filters and line breaks.
 */
#include "Dialogs.h"

#include <QStringList>

#include "QtDialogs.h"

namespace yaxui {

namespace {
QtDialogs realDialogs;
Dialogs* current = &realDialogs;
}  // namespace

Dialogs& dialogs() { return *current; }

Dialogs* setDialogs(Dialogs* implementation) {
    Dialogs* previous = current;
    current = implementation ? implementation : &realDialogs;
    return previous;
}

FileDialogSpec fileDialog(const QString& objectName, const QString& title, const QString& filter,
                          int helpContext, const QString& defaultSuffix) {
    FileDialogSpec request;
    request.objectName = objectName;
    request.title = title;
    request.filter = filter;
    request.helpContext = helpContext;
    request.defaultSuffix = defaultSuffix;
    return request;
}

QStringList nameFilters(const QString& oldFilter) {
    const QStringList parts = oldFilter.split('|');
    QStringList filters;
    // Steps over whole pairs; a last part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // A description that already ends with its patterns is kept as it is; "Images|*.bmp;*.pcx"
        // becomes "Images (*.bmp *.pcx)".
        if (description.endsWith("(" + patterns + ")"))
            filters << description;
        else
            filters << description + " (" + patterns + ")";
    }
    return filters;
}

QString displayText(const QString& text) {
    QString shown = text;
    // Pairs go first, or each "\r\n" would turn into two line breaks.
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

}  // namespace yaxui
