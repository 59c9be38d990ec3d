// MainFiles: the game's main HOG and main PIG as the main window finds and loads them. At
// start-up each is taken from its setting (a main PIG named on the command line first), or
// looked for beside the other; what is still missing the user locates (asked for until a valid
// file comes or the user gives up), or the generated demo data is written and loaded instead;
// later File > Open main HOG/PIG replaces one, after its unsaved changes were asked about.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "Workspace.h"

class MainFiles : public QObject {
    Q_OBJECT
public:
    enum class Kind { Hog, Pig };

    MainFiles(yaxui::Workspace& workspace, QObject* parent = nullptr);

    // The "MainHOG" and "MainPIG" settings, kept while no such file is loaded.
    void setSettings(const QString& hogPath, const QString& pigPath);
    // The file loaded, else the setting's value.
    QString path(Kind kind) const;

    // A valid file of the kind replaces the main file (read first: a file that fails half-way
    // throws and leaves the current one); any other is passed over. True when it was loaded.
    bool load(Kind kind, const QString& path);
    // A main PIG named on the command line takes the setting's place; one that is not valid is told.
    void takeNamedFiles(const QStringList& files);
    // Start-up: the main HOG, then the main PIG, each maybe found beside the other.
    void locate();
    // File > Open main HOG/PIG file.
    void open(Kind kind);
    // Open Main ... File without its dialog: `path` (a dropped file) after the same checks.
    void openFile(Kind kind, const QString& path);

signals:
    // A box or dialog is about to be shown at start-up: the main window comes up for it.
    void dialogComing();
    // The kind's file is not loaded ('H' or 'P'), and the user was told.
    void notLoaded(char status);

private:
    bool isLoaded(Kind kind) const;
    // load() with a failure while reading told in an error box.
    bool loadAndTell(Kind kind, const QString& file);
    bool loadFromSetting(Kind kind);
    void locateByDialog(Kind kind);
    void openDemo();
    yaxui::Workspace& workspace_;
    QString hogSetting_;
    QString pigSetting_;
};
