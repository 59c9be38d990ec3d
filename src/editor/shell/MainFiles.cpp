#include "MainFiles.h"

#include <QDir>
#include <QFileInfo>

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

void MainFiles::locate() {
    locate(Kind::Hog);
    locate(Kind::Pig);
}

// Its path, or the default name beside the other main file, or the user's choice.
void MainFiles::locate(Kind kind) {
    const KindTexts& texts = textsOf(kind);
    QString& setting = kind == Kind::Hog ? hogSetting_ : pigSetting_;
    const std::string dir = yax::directoryPart(str(path(kind == Kind::Hog ? Kind::Pig : Kind::Hog)));
    if (setting.isEmpty() && !dir.empty()) {
        const std::string found = yax::findFileIgnoringCase(dir, texts.defaultName);
        setting = qstr(found.empty() ? dir + texts.defaultName : found);
    }
    yaxui::runUserOperation([&] {
        if (load(kind, setting)) return;
        // The dialog says what it asks for, and starts where the file was expected.
        emit dialogComing();
        FileDialogSpec request = texts.openDialog;
        request.title = QString("Locate the game's ") + texts.gameName;
        const QString folder = qstr(yax::directoryPart(str(setting)));
        request.directory = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
        for (;;) {
            const QString chosen = dialogs().openFile(request);
            if (chosen.isEmpty()) break;
            if (load(kind, chosen)) return;
            dialogs().information(refusal(kind, chosen));
            request.directory = qstr(yax::directoryPart(str(chosen)));
        }
        emit notLoaded(texts.status);
        dialogs().information(texts.notLoaded);
    });
}

void MainFiles::open(Kind kind) {
    yaxui::runUserOperation([&] {
        // Beside the main PIG, where the game keeps both main files (else beside the current one).
        FileDialogSpec request = textsOf(kind).openDialog;
        const QString beside = path(Kind::Pig).isEmpty() ? path(kind) : path(Kind::Pig);
        if (!beside.isEmpty()) request.directory = QFileInfo(beside).absolutePath();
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
