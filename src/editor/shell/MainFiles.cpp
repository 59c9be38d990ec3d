#include "MainFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "DemoFiles.h"
#include "Dialogs.h"
#include "DocumentCommands.h"
#include "Hog.h"
#include "HourGlass.h"
#include "Paths.h"
#include "Pig.h"
#include "QtText.h"
#include "TextUtil.h"
#include "UserOperation.h"

using yaxui::dialogs;
using yaxui::FileDialogSpec;

namespace {

using yaxui::qstr;
using yaxui::str;

// What the main window says and asks about one kind of main file.
struct KindTexts {
    char status;
    const char* defaultName;
    const char* gameName;  // the file the game ships, as its users know it
    const char* notLoaded;
    FileDialogSpec openDialog;
};

const KindTexts& textsOf(MainFiles::Kind kind) {
    static const KindTexts hog{
        'H', "descent.hog", "DESCENT.HOG", "Main HOG file not loaded!",
        yaxui::fileDialog("openMainHogDlg", "Open main HOG file", "HOG files (*.hog)|*.hog", 102)};
    static const KindTexts pig{
        'P', "descent.pig", "DESCENT.PIG", "Main PIG file not loaded!",
        yaxui::fileDialog("openMainPigDlg", "Open main PIG file", "PIG files (*.pig)|*.pig")};
    return kind == MainFiles::Kind::Hog ? hog : pig;
}

// The file's name and why it cannot be this kind of main file ("" when it can).
QString refusal(MainFiles::Kind kind, const QString& path) {
    const std::string why =
        kind == MainFiles::Kind::Hog ? yax::hogFileProblem(str(path)) : yax::pigFileProblem(str(path), false);
    return why.empty() ? QString() : path + " " + qstr(why);
}

bool isValid(MainFiles::Kind kind, const QString& path) { return refusal(kind, path).isEmpty(); }

// Where "Try the demo data" writes the demo: the user's data folder ($XDG_DATA_HOME).
QString demoFolder() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           "/yax/demo");
}

}  // namespace

MainFiles::MainFiles(yaxui::Workspace& workspace, QObject* parent) : QObject(parent), workspace_(workspace) {}

void MainFiles::setSettings(const QString& hogPath, const QString& pigPath) {
    hogSetting_ = hogPath;
    pigSetting_ = pigPath;
}

QString MainFiles::path(Kind kind) const {
    if (kind == Kind::Hog) return workspace_.mainHog() ? workspace_.mainHog()->fileName() : hogSetting_;
    return workspace_.mainPig() ? workspace_.mainPig()->fileName() : pigSetting_;
}

bool MainFiles::load(Kind kind, const QString& path) {
    if (!isValid(kind, path)) return false;
    if (kind == Kind::Hog)
        workspace_.loadMainHog(path);
    else
        workspace_.loadMainPig(path);
    return true;
}

void MainFiles::takeNamedFiles(const QStringList& files) {
    for (const QString& path : files) {
        if (qstr(yax::fileType(str(path))) != "PIG") continue;
        if (const QString why = refusal(Kind::Pig, path); why.isEmpty()) {
            pigSetting_ = path;
        } else {
            emit dialogComing();
            dialogs().information(why);
        }
    }
}

// Start-up: each main file from its setting or beside the other. For what is still missing the
// user chooses: locate it, take the demo data instead, or go on without; whatever is then not
// loaded is told in one box.
void MainFiles::locate() {
    QList<Kind> missing;
    {
        const yaxui::Workspace::BothMainFiles both(workspace_);
        for (Kind kind : {Kind::Hog, Kind::Pig})
            if (!loadFromSetting(kind)) missing << kind;
    }
    if (missing.isEmpty()) return;
    emit dialogComing();
    const bool both = missing.size() == 2;
    const QString names = both ? "DESCENT.HOG and DESCENT.PIG" : textsOf(missing[0]).gameName;
    const QString question = "The game's " + names + (both ? " were" : " was") + " not found.\r\rLocate " +
                             (both ? "them" : "it") +
                             ", or try the editor on demo data: generated files of every kind, written to " +
                             demoFolder() + ".";
    const int way = dialogs().chooseAction(question, {"&Locate...", "Try the &demo data"});
    if (way == 0) {
        for (Kind kind : missing) locateByDialog(kind);
    } else if (way == 1) {
        openDemo();
    }
    QStringList told;
    for (Kind kind : missing) {
        if (isLoaded(kind)) continue;
        emit notLoaded(textsOf(kind).status);
        told << textsOf(kind).notLoaded;
    }
    if (!told.isEmpty()) dialogs().information(told.join('\r'));
}

bool MainFiles::isLoaded(Kind kind) const {
    return kind == Kind::Hog ? workspace_.mainHog() != nullptr : workspace_.mainPig() != nullptr;
}

bool MainFiles::loadAndTell(Kind kind, const QString& file) {
    bool loaded = false;
    yaxui::runUserOperation([&] { loaded = load(kind, file); });
    return loaded;
}

// Its path, or the default name beside the other main file.
bool MainFiles::loadFromSetting(Kind kind) {
    QString& setting = kind == Kind::Hog ? hogSetting_ : pigSetting_;
    const std::string dir = yax::directoryPart(str(path(kind == Kind::Hog ? Kind::Pig : Kind::Hog)));
    if (setting.isEmpty() && !dir.empty()) {
        const std::string found = yax::findFileIgnoringCase(dir, textsOf(kind).defaultName);
        setting = qstr(found.empty() ? dir + textsOf(kind).defaultName : found);
    }
    return isValid(kind, setting) && loadAndTell(kind, setting);
}

// Beside the other main file when that one is loaded, else the user's choice in the open dialog.
void MainFiles::locateByDialog(Kind kind) {
    const KindTexts& texts = textsOf(kind);
    const Kind other = kind == Kind::Hog ? Kind::Pig : Kind::Hog;
    if (isLoaded(other)) {
        const std::string beside =
            yax::findFileIgnoringCase(yax::directoryPart(str(path(other))), texts.defaultName);
        if (!beside.empty() && isValid(kind, qstr(beside)) && loadAndTell(kind, qstr(beside))) return;
    }
    // The dialog says what it asks for, and starts where the file was expected (where it was last
    // looked for when nothing says where).
    FileDialogSpec request = texts.openDialog;
    request.title = QString("Locate the game's ") + texts.gameName;
    const QString folder = qstr(yax::directoryPart(str(path(kind))));
    request.remembers = folder.isEmpty() || !QFileInfo(folder).isDir();
    request.directory = request.remembers ? QDir::homePath() : folder;
    for (;;) {
        const QString chosen = dialogs().openFile(request);
        if (chosen.isEmpty()) return;
        if (isValid(kind, chosen)) {
            if (loadAndTell(kind, chosen)) return;
        } else {
            dialogs().information(refusal(kind, chosen));
        }
        request.directory = qstr(yax::directoryPart(str(chosen)));
    }
}

// The demo files in the user's data folder, made when they are not there (edits made to them
// are kept), loaded as the main files; the HOG document and the patch file top the recent files.
void MainFiles::openDemo() {
    yaxui::runUserOperation([&] {
        const QString folder = demoFolder() + "/";
        yaxui::HourGlass hourGlass;
        if (!isValid(Kind::Hog, folder + "descent.hog") || !isValid(Kind::Pig, folder + "descent.pig")) {
            const yax::DescTables* tables = workspace_.tables();
            yax::writeDemoFiles(str(folder), 1, tables ? tables->rawPalette() : yax::demoRampPalette());
        }
        load(Kind::Hog, folder + "descent.hog");
        load(Kind::Pig, folder + "descent.pig");
        workspace_.noteRecentFile(folder + "demo.yax");
        workspace_.noteRecentFile(folder + "demo.hog");
    });
}

void MainFiles::open(Kind kind) {
    yaxui::runUserOperation([&] {
        // Beside the main PIG, where the game keeps both main files (else beside the current one).
        FileDialogSpec request = textsOf(kind).openDialog;
        // That folder wins over where the dialog was last used.
        const QString beside = path(Kind::Pig).isEmpty() ? path(kind) : path(Kind::Pig);
        if (!beside.isEmpty()) {
            request.directory = QFileInfo(beside).absolutePath();
            request.remembers = !QFileInfo(request.directory).isDir();
        }
        const QString chosen = dialogs().openFile(request);
        if (!chosen.isEmpty()) openFile(kind, chosen);
    });
}

void MainFiles::openFile(Kind kind, const QString& chosen) {
    yaxui::runUserOperation([&] {
        if (const QString why = refusal(kind, chosen); !why.isEmpty()) {
            dialogs().error(why);
            return;
        }
        yaxui::Document* current = kind == Kind::Hog ? static_cast<yaxui::Document*>(workspace_.mainHog())
                                                     : static_cast<yaxui::Document*>(workspace_.mainPig());
        if (current && yaxui::askToSave(*current, workspace_) == yaxui::SaveAnswer::Cancelled) return;
        yaxui::HourGlass hourGlass;
        load(kind, chosen);
    });
}
