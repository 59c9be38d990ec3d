/*
 * Gives the editor tests small HOG and PIG files, a way into the main window's children, and
 * control over modal dialogs. The writers produce real files on disk, which the editor then loads
 * through its normal path. The lookup functions find widgets by object name or type, so renaming
 * an object in the editor breaks them. Modal forms block their caller, so a test hands its steps
 * to whenModal first and opens the form after that.
 */
#include "EditorTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QTextBrowser>
#include <QTimer>

#include "DocumentWindow.h"
#include "Hog.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "Records.h"
#include "WindowPlacement.h"

namespace edtest {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

void writeHog(const std::string& path, const std::vector<Blob>& blobs) {
    // Each blob first becomes a file of its own, because a directory entry names its data by
    // SourcePath. The folder must therefore last until WriteHogFile has run.
    yaxtest::TempDir parts;
    yax::HogEntryList entries;
    yax::MusicList songs;
    int n = 0;
    for (const auto& blob : blobs) {
        // Numbered part names keep two blobs with the same name apart.
        const std::string part = parts.file("part" + std::to_string(n++));
        yaxtest::writeText(part, blob.data);
        auto entry =
            std::make_unique<yax::THogDirEntry>(blob.name, static_cast<std::int32_t>(blob.data.size()), 0);
        entry->SourcePath = part;
        entries.push_back(std::move(entry));
    }
    yax::WriteHogFile(path, entries, songs, "");
}

void writePig(const std::string& path, int images, int sounds, bool layout14) {
    yaxtest::TestPig pig;
    // The header offset alone decides the layout: the threshold value selects the 1.4 layout, 0
    // the older one.
    pig.headerOffset = layout14 ? yax::kPigLayout14Threshold : 0;
    for (int i = 0; i < images; ++i)
        pig.images.push_back(
            yaxtest::plainImage("img" + std::to_string(i), 4, 2, static_cast<std::uint8_t>(i)));
    for (int i = 0; i < sounds; ++i)
        pig.sounds.push_back(yaxtest::testSound("snd" + std::to_string(i), 3, static_cast<std::uint8_t>(i)));
    yaxtest::writeFile(path, yaxtest::buildPig(pig));
}

void Workspace::writeMainFiles(const std::string& hogName, const std::string& pigName, int images,
                               int sounds) const {
    std::vector<Blob> blobs;
    // Each level is one byte longer than the one before, from 20 bytes for level0 to 31 for
    // level11, so entries can be told apart by size.
    for (int i = 0; i < 12; ++i)
        blobs.push_back({"level" + std::to_string(i) + ".rdl", std::string(20 + i, 'x')});
    blobs.push_back({"reactor.pof", "model"});
    writeHog(dir.file(hogName), blobs);
    writePig(dir.file(pigName), images, sounds, true);
}

QStringList lines(const TListBoxTabs& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.lineText(i);
    return texts;
}

yaxui::Workspace& workspaceOf(const TMainForm& form) {
    auto* workspace = form.findChild<yaxui::Workspace*>(QString(), Qt::FindDirectChildrenOnly);
    if (!workspace) qFatal("the main window holds no workspace");
    return *workspace;
}

QList<QAction*> recentItems(const TMainForm& form) {
    QList<QAction*> items;
    for (QAction* action : control<QMenu>(form, "File1")->actions())
        if (action->objectName().startsWith("recentFile")) items << action;
    return items;
}

QStringList recentItemTexts(const TMainForm& form) {
    QStringList texts;
    for (QAction* action : recentItems(form)) texts << action->text();
    return texts;
}

TDocumentWindow* activeDocumentWindow(const TMainForm& form) {
    // The result is null when no subwindow is active or when the active one holds some other
    // widget.
    QMdiSubWindow* sub = control<QMdiArea>(form, "ClientArea")->activeSubWindow();
    return sub ? qobject_cast<TDocumentWindow*>(sub->widget()) : nullptr;
}

yaxui::HogDoc& hogDocOf(const TDocumentWindow* window) {
    // The cast is not checked, so the window must show a HOG document; pigDocOf asks the same for
    // a PIG.
    return *qobject_cast<yaxui::HogDoc*>(&window->document());
}

yaxui::PigDoc& pigDocOf(const TDocumentWindow* window) {
    return *qobject_cast<yaxui::PigDoc*>(&window->document());
}

// Sends a right click at the middle of the widget and returns the menu that came up, already
// closed, or null. It relies on the menu being opened without blocking, since the event would
// otherwise not return.
QMenu* popUpMenu(QWidget* window) {
    const QPoint at(window->width() / 2, window->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
    QApplication::sendEvent(window, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu) menu->close();
    return menu;
}

QList<TDocumentWindow*> MainWindowFixture::documentWindows() const {
    QList<TDocumentWindow*> windows;
    for (QMdiSubWindow* sub : control<QMdiArea>(*form, "ClientArea")->subWindowList())
        if (auto* window = qobject_cast<TDocumentWindow*>(sub->widget())) windows << window;
    return windows;
}

QWidget* helpWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "helpWindow") return window;
    return nullptr;
}

int shownHelpContext() {
    QWidget* window = helpWindow();
    const auto* browser = window ? window->findChild<QTextBrowser*>("helpBrowser") : nullptr;
    if (!browser) return 0;
    const QString anchor = browser->source().fragment();
    // Skips the eight characters of "context-", so "context-202" gives 202. No help window, no
    // browser or another anchor gives 0.
    return anchor.startsWith("context-") ? anchor.mid(8).toInt() : 0;
}

bool placingFrame(const TMainForm& form) {
    const auto* placement = form.findChild<WindowPlacement*>();
    return placement && placement->placing();
}

void whenModal(std::function<void(QDialog*)> act) {
    // The timer fires in the event loop that the dialog itself runs, so this must be called before
    // the dialog opens. It fires once: if no modal dialog is up by then, act is never called.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        act(dialog);
        // Closes a dialog that act left open, because exec() would otherwise never return and the
        // test would hang. The -1 differs from both Accepted and Rejected.
        if (dialog->isVisible()) dialog->done(-1);
    });
}

bool saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("YAX_SCREENSHOT_DIR");
    // Without a folder in the environment variable there is nothing to save, and that counts as
    // success.
    if (dir.isEmpty()) return true;
    QDir().mkpath(dir);
    const QPixmap picture = widget.grab();
    return !picture.isNull() && picture.save(dir + "/" + name + ".png");
}

}  // namespace edtest
