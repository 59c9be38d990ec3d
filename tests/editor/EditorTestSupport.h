// Helpers of the editor's window tests: small main files built with the core's writers, a
// settings file in a private folder, and the main window started on them with every dialog
// answered by the scripted fake.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DescMain.h"
#include "DialogReporter.h"
#include "ListBoxT.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

namespace edtest {

// Every window test sees the core's messages in the scripted boxes, as the program does.
inline yaxui::DialogReporter coreReporter;

struct Blob {
    std::string name;
    std::string data;
};

// A HOG file written by the core's HOG writer, one entry per blob.
void writeHog(const std::string& path, const std::vector<Blob>& blobs);
// A main PIG (built by the tests' own PIG builder) with `images` images of 4 x 2 pixels and
// `sounds` sounds of 3 samples, in layout 1.0 or (with a 10000-byte prefix) 1.4.
void writePig(const std::string& path, int images, int sounds, bool layout14);

QString q(const std::string& text);
std::string s(const QString& text);

// A settings file and main files in a fresh folder.
class Workspace {
public:
    yaxtest::TempDir dir;
    QString ini() const { return q(dir.file("yax.ini")); }
    QString path(const std::string& name) const { return q(dir.file(name)); }
    void writeIni(const std::string& text) const { yaxtest::writeText(dir.file("yax.ini"), text); }
    std::string iniText() const { return yaxtest::readText(dir.file("yax.ini")); }
    // descent.hog (1.0: it has reactor.pof) and descent.pig (layout 1.4) in the folder.
    void writeMainFiles(const std::string& hogName = "descent.hog",
                        const std::string& pigName = "descent.pig", int images = 25, int sounds = 7) const;
    // The main files and a settings file that names the main PIG (the main HOG is found beside it).
    void writeMainFilesAndSettings() const {
        writeMainFiles();
        writeIni("[Descent Files]\nMainPIG=" + dir.file("descent.pig") + "\n");
    }
    StartOptions options() const {
        StartOptions o;
        o.iniPath = ini();
        o.screen = ScreenMetrics{800, 600, 32, QRect()};
        return o;
    }
};

inline std::unique_ptr<TMainForm> startMainForm(const StartOptions& options) {
    return std::make_unique<TMainForm>(options);
}

// What the main window has open (its workspace, a child of the window): the main files, the
// documents, the clipboard, the tables.
yaxui::Workspace& workspaceOf(const TMainForm& form);

// The recent-file items now in the File menu, and their texts.
QList<QAction*> recentItems(const TMainForm& form);
QStringList recentItemTexts(const TMainForm& form);

// The document window of the main window's active MDI child, or null.
TDocumentWindow* activeDocumentWindow(const TMainForm& form);
// The document of a document window, as its kind.
yaxui::HogDoc& hogDocOf(const TDocumentWindow* window);
yaxui::PigDoc& pigDocOf(const TDocumentWindow* window);
// Opens the window's pop-up menu as a right click in it does, then closes it again; the menu that
// came up, or null.
QMenu* popUpMenu(QWidget* window);
inline QMenu* popUpMenu(QWidget& window) { return popUpMenu(&window); }

// True until the main window has been placed with its frame after it was first shown.
bool placingFrame(const TMainForm& form);

// The text of every line of a tabbed list, top to bottom.
QStringList lines(const TListBoxTabs& list);
inline QStringList lines(const TListBoxTabs* list) { return lines(*list); }

// The control named `name` (its objectName) inside `window`, of type T; the test fails when there is
// none or it has another type, so a renamed control is caught where it is used.
template <typename T>
T* control(const QObject* window, const char* name) {
    T* found = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(QLatin1String(name))), __FILE__,
                     __LINE__);
    return found;
}
template <typename T>
T* control(const QObject& window, const char* name) {
    return control<T>(&window, name);
}

// A main window started on the files of a fresh folder, shown, with every dialog answered by the
// scripted fake. A test's fixture writes the files it needs into `files`, then calls start().
struct MainWindowFixture {
    Workspace files;
    yaxui::ScriptedDialogs dlg;
    std::unique_ptr<TMainForm> form;

    void start() {
        form = startMainForm(files.options());
        form->show();
    }
    yaxui::Workspace& workspace() const { return workspaceOf(*form); }
    // The document windows in the MDI area's order, those of type W.
    QList<TDocumentWindow*> documentWindows() const;
    template <class W>
    QList<W*> windows() const {
        QList<W*> found;
        for (TDocumentWindow* window : documentWindows())
            if (auto* w = qobject_cast<W*>(window)) found << w;
        return found;
    }
    int windowCount() const { return static_cast<int>(documentWindows().size()); }
    template <class W>
    W* active() const {
        return qobject_cast<W*>(activeDocumentWindow(*form));
    }
};

// The help window ("helpWindow"), or null while there is none.
QWidget* helpWindow();
// The help context whose section the help window shows (its page's anchor "context-N"); 0 without
// a window.
int shownHelpContext();

// Runs `act` on the next modal dialog once it is up; the dialog is always closed, so exec() returns.
void whenModal(std::function<void(QDialog*)> act);

// A picture of the widget (QWidget::grab) as NAME.png in the folder YAX_SCREENSHOT_DIR names;
// false when it could not be written. Nothing is taken when the variable is not set.
bool saveScreenshot(QWidget& widget, const QString& name);

}  // namespace edtest
