// DescMain: the main window (TMainForm), the MDI frame of the editor: start-up, settings,
// the main HOG and PIG files, the recent-file list and shutdown.
#include "DescMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "About.h"
#include "DataFiles.h"
#include "DescHogF.h"
#include "DescMusi.h"
#include "DescOthe.h"
#include "DescPigF.h"
#include "DescPort.h"
#include "DescSoun.h"
#include "DescSpla.h"
#include "DescText.h"
#include "Dialogs.h"
#include "DocumentCommands.h"
#include "DocumentWindow.h"
#include "EditMenu.h"
#include "Edition.h"
#include "ElidedLabel.h"
#include "FileError.h"
#include "Help.h"
#include "HourGlass.h"
#include "MainFiles.h"
#include "MusicPlayer.h"
#include "Paths.h"
#include "PigPatcher.h"
#include "QtText.h"
#include "Resources.h"
#include "SpeedGlyphs.h"
#include "TextUtil.h"
#include "UserOperation.h"
#include "WindowPlacement.h"

using yaxui::dialogs;
using yaxui::fileDialog;
using yaxui::FileDialogSpec;
using yaxui::HourGlass;
using yaxui::runUserOperation;

namespace {
// Builds the frame window and routes its commands: menu items and speed buttons call member
// handlers through runUserOperation, so a thrown error ends in a box and not in Qt's event loop.
// The handlers act on workspace_, which holds the documents, on mainFiles_, which loads the main
// HOG and PIG, or on the active MDI child. Signals from these come back to refresh the status
// lines, the title mark, the recent list and which commands are on. The widgets must be built
// before FormCreate loads anything, and FormDestroy takes the documents down before the settings
// are written.
constexpr int kMainStatusBorder = 9;
const char* const kNotAvailable = "Not available yet.";

using yaxui::qstr;
using yaxui::str;

// Why the file cannot be opened as a HOG file or a patch file, after its name ("" when it can).
QString hogRefusal(const QString& path) {
    const std::string problem = yax::hogFileProblem(str(path));
    return problem.empty() ? QString() : path + " " + qstr(problem);
}
QString patchRefusal(const QString& path) {
    const std::string problem = yax::pigFileProblem(str(path), true);
    return problem.empty() ? QString() : path + " " + qstr(problem);
}

// A text with "|" is a speed button's hint: tool tip before it, status text after it.
void setHint(QWidget* widget, const QString& hint) {
    // "New HOG file|Create a new HOG file" has its bar at 12: left(12) gives the tool tip and
    // mid(13) the status text. Without a bar indexOf returns -1 and the whole hint serves as both.
    const auto bar = hint.indexOf('|');
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// A status line shows as much of the path as fits; the whole path is its tool tip, with any
// further lines after it.
void setStatusLine(QLabel* line, const QString& text, const yaxui::Document* doc, const QString& more = {}) {
    line->setText(text);
    // The tool tip takes the name from the document and not from the text, which the label may
    // have cut short. With no document loaded it is cleared, so the path of an earlier file does
    // not linger.
    line->setToolTip(doc ? doc->fileName() + (more.isEmpty() ? QString() : "\n" + more) : QString());
}

// Width and height are those of the whole screen, while available leaves out what the desktop
// keeps for its own panels. With no primary screen the defaults of ScreenMetrics are returned as
// they are.
ScreenMetrics primaryScreen() {
    ScreenMetrics metrics;
    if (QScreen* screen = QApplication::primaryScreen()) {
        metrics.width = screen->geometry().width();
        metrics.height = screen->geometry().height();
        metrics.depth = screen->depth();
        metrics.available = screen->availableGeometry();
    }
    return metrics;
}

}  // namespace

// Runs in a fixed order: the helper objects first, then the widgets, then the objects that need
// those widgets, then the signal connections, and FormCreate last. FormCreate already loads files
// and may show dialogs, so the slots it sets off must find their labels and actions in place.
TMainForm::TMainForm(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), options_(options), workspace_(new yaxui::Workspace) {
    // Adopted here, not above: a child's arrival calls event(), which reads members that are
    // not built until the body starts.
    workspace_->setParent(this);
    placement_ = new WindowPlacement(*this);
    mainFiles_ = new MainFiles(*workspace_, this);
    // Connected before FormCreate, because the main files are looked for there and a question may
    // come up while the window is still hidden behind the splash.
    connect(mainFiles_, &MainFiles::dialogComing, this, [this] { showForStartDialog(); });
    connect(mainFiles_, &MainFiles::notLoaded, this,
            [this](char status) { SetMainFileStatus(status, false); });
    yaxui::initResources();
    setObjectName("MainForm");
    // The modified mark shows while the main HOG or main PIG has unsaved changes.
    setWindowTitle("YAX[*]");
    setWindowIcon(yaxui::programIcon());
    setProperty("helpContext", yaxui::kHelpContents);
    // TEditMenu and TRecentFileMenu below take File1, Resources1 and Exit1 from buildMenus, and
    // ClientArea and gauge_ come from buildPanels, so these three calls cannot move below their
    // users.
    buildMenus();
    buildToolBar();
    buildPanels();
    setAcceptDrops(true);
    // The last argument is a function and not a document: it looks up the active window at the
    // time it is called, so the answer follows the user from window to window. It gives null when
    // no document window is active.
    new TEditMenu(menuBar(), Resources1, File1, Exit1, ClientArea, *workspace_, [this]() -> yaxui::Document* {
        TDocumentWindow* window = activeDocumentWindow();
        return window ? &window->document() : nullptr;
    });
    recent_ = new TRecentFileMenu(File1);
    connect(recent_, &TRecentFileMenu::chosen, this,
            [this](int place) { runUserOperation([&] { recentFileClick(place); }); });
    // From here on, work done through the workspace can report to the gauge. FormDestroy takes the
    // pointer away again before it deletes the workspace.
    workspace_->setProgress(gauge_);
    connect(workspace_, &yaxui::Workspace::mainHogReplaced, this, [this] {
        SetMainFileStatus('H', true);
        // The HOG may hold the PIG's tables (bitmaps.bin): the PIG's line tells what was found.
        if (workspace_->mainPig())
            setStatusLine(pigStatusBar, pigStatusText(), workspace_->mainPig(), workspace_->gameTablesNote());
    });
    connect(workspace_, &yaxui::Workspace::mainPigReplaced, this, [this] {
        SetMainFileStatus('P', true);
        // Apply PIG Patch is on only while a main PIG is loaded, so a new main PIG can switch it
        // on for a patch window that is already active.
        updateDocumentCommands();
    });
    connect(workspace_, &yaxui::Workspace::documentChanged, this, [this](yaxui::Document* doc) {
        const auto changed = [](const yaxui::Document* main) { return main && main->isModified(); };
        // Both main files are looked at each time, whichever document changed: saving the main HOG
        // must not clear the mark while the main PIG still has changes. Changes in a document of a
        // child window do not set it.
        setWindowModified(changed(workspace_->mainHog()) || changed(workspace_->mainPig()));
        if (doc == workspace_->mainHog()) setStatusLine(hogStatusBar, hogStatusText(), doc);
        if (doc == workspace_->mainPig())
            setStatusLine(pigStatusBar, pigStatusText(), doc, workspace_->gameTablesNote());
    });
    connect(workspace_, &yaxui::Workspace::recentFileUsed, this, [this](const QString& path) {
        AddRecentFile(path);
        BuildRecentMenu();
    });
    FormCreate();
}

// FormDestroy has to run here, while this is still a TMainForm with all its members; the base
// class destructors delete the child widgets later.
TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::buildMenus() {
    // The action is a reference to a member, so each call both creates the item and fills the
    // member that other code uses to enable it. The slot copies the handler's pointer, as it
    // outlives this function. A helpContext of 0 sets no property on the item.
    auto item = [this](QMenu* menu, QAction*& action, const char* name, const char* caption, const char* hint,
                       void (TMainForm::*handler)(), int helpContext = 0) {
        action = menu->addAction(caption);
        action->setObjectName(name);
        action->setStatusTip(hint);
        if (helpContext) action->setProperty("helpContext", helpContext);
        connect(action, &QAction::triggered, this,
                [this, handler] { runUserOperation([&] { (this->*handler)(); }); });
    };

    File1 = menuBar()->addMenu("&File");
    File1->setObjectName("File1");
    File1->setProperty("helpContext", 102);
    item(File1, newHogFile2, "newHogFile2", "&New HOG File", "Create a new HOG file",
         &TMainForm::newHogFile2Click);
    item(File1, openHogFile2, "openHogFile2", "Open &HOG File...", "Open a HOG file",
         &TMainForm::openHogFile2Click);
    item(File1, saveHogFile2, "saveHogFile2", "&Save HOG File", "Save the current HOG file",
         &TMainForm::saveHogFile2Click);
    item(File1, saveHogFileAs2, "saveHogFileAs2", "Save HOG File &As...",
         "Save the current HOG file under a new name", &TMainForm::saveHogFileAs2Click);
    item(File1, exportSongs2, "exportSongs2", "Export S&ongs for DXX-Rebirth...",
         "Export the current HOG file's songs as an add-on that DXX-Rebirth plays",
         &TMainForm::exportSongs2Click, 206);
    File1->addSeparator();
    item(File1, newPigFile2, "newPigFile2", "N&ew PIG Patch File", "Create a new PIG patch file",
         &TMainForm::newPigFile2Click);
    item(File1, openPigFile2, "openPigFile2", "Open &PIG Patch File...", "Open a PIG patch file",
         &TMainForm::openPigFile2Click);
    item(File1, savePigFile2, "savePigFile2", "Sa&ve PIG Patch File", "Save the current PIG patch file",
         &TMainForm::savePigFile2Click);
    item(File1, savePigFileAs2, "savePigFileAs2", "Save PIG Pa&tch File As...",
         "Save the current PIG patch file under a new name", &TMainForm::savePigFileAs2Click);
    item(File1, applyPigFile2, "applyPigFile2", "Apply PIG Patch to &Game",
         "Apply the current PIG patch file to the main PIG file", &TMainForm::applyPigFile2Click);
    item(File1, exportPigFile2, "exportPigFile2", "Export Patch for &DXX-Rebirth...",
         "Export the current PIG patch file as an add-on that DXX-Rebirth plays",
         &TMainForm::exportPigFile2Click, 206);
    File1->addSeparator();
    item(File1, Exit1, "Exit1", "E&xit", "Exit application", &TMainForm::Exit2Click, 100);
    // The document save commands wait for a document window to be active.
    for (QAction* action : {saveHogFile2, saveHogFileAs2, exportSongs2, savePigFile2, savePigFileAs2,
                            applyPigFile2, exportPigFile2})
        action->setEnabled(false);

    Resources1 = menuBar()->addMenu("&Resources");
    Resources1->setObjectName("Resources1");
    Resources1->setProperty("helpContext", 100);
    // The manager items and the two main Save As items are created enabled. The SetMainFileStatus
    // calls with false in FormCreate turn them off until a main file is loaded; the two Open Main
    // items stay on, since they are the way to load one.
    item(Resources1, Other2, "Other2", "H&OG Manager", "Manage HOG resources", &TMainForm::Other1Click);
    item(Resources1, Music2, "Music2", "&Music Manager", "Manage music", &TMainForm::Music1Click, 203);
    item(Resources1, Images2, "Images2", "&Image Manager", "Manage images", &TMainForm::Images1Click, 201);
    item(Resources1, Sounds2, "Sounds2", "&Sound Manager", "Manage sounds", &TMainForm::Sounds1Click, 202);
    Resources1->addSeparator();
    item(Resources1, openMainHogFile2, "openMainHogFile2", "Open Main &HOG File...",
         "Open a main HOG resource file", &TMainForm::openMainHogFile2Click);
    item(Resources1, saveMainHogFileAs2, "saveMainHogFileAs2", "Save Main HO&G File As...",
         "Save current main HOG resource file", &TMainForm::saveMainHogFileAs2Click);
    Resources1->addSeparator();
    item(Resources1, openMainPigFile2, "openMainPigFile2", "Open Main &PIG File...",
         "Open a main PIG resource file", &TMainForm::openMainPigFile2Click, 102);
    item(Resources1, saveMainPigFileAs2, "saveMainPigFileAs2", "Save Main PIG File &As...",
         "Save current main PIG resource file", &TMainForm::SaveMainPigFileAs2Click, 102);

    // The songs' sound depends on the soundfont, so the user may choose another.
    Options1 = menuBar()->addMenu("&Options");
    Options1->setObjectName("Options1");
    Options1->setProperty("helpContext", 100);
    item(Options1, SoundFont2, "SoundFont2", "&Soundfont...", "Choose the soundfont songs are played with",
         &TMainForm::SoundFont1Click, 100);
    item(Options1, ImageEditor2, "ImageEditor2", "&Image editor...",
         "Choose the program images are edited in (Edit in external program)", &TMainForm::ImageEditor1Click,
         100);
    item(Options1, D1XFolder2, "D1XFolder2", "&D1X Folder...",
         "Choose the folder DXX-Rebirth finds add-ons in", &TMainForm::D1XFolder1Click, 206);

    Help1 = menuBar()->addMenu("&Help");
    Help1->setObjectName("Help1");
    Help1->setProperty("helpContext", 100);
    item(Help1, Contents1, "Contents1", "&Contents", "Show help contents", &TMainForm::Contents1Click, 100);
    Help1->addSeparator();
    item(Help1, About1, "About1", "&About...", "Show application info", &TMainForm::About2Click, 100);

    // Each item of a menu has a letter of its own (a shared one only moves the highlight, and a
    // disabled item would take it), and the desktop's usual shortcuts sit beside them.
    newHogFile2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    newPigFile2->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    openHogFile2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // Save As of the active window's kind, as Save is.
    saveHogFileAs2->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    savePigFileAs2->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Qt triggers neither of two enabled actions that share a key, as it finds the key ambiguous.
    // Sharing works here because updateDocumentCommands enables the HOG pair or the PIG pair,
    // never both.
    saveHogFile2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    savePigFile2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));  // only the active window's kind is on
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // F1 itself shows the help of where it is pressed (see Help.h); here it is only shown.
    Contents1->setShortcut(QKeySequence(Qt::Key_F1));
    // With the window context these keys work when the focus is in this window, including its MDI
    // children, but not while a separate dialog is the active window.
    for (QAction* action : {newHogFile2, newPigFile2, openHogFile2, saveHogFile2, saveHogFileAs2,
                            savePigFile2, savePigFileAs2, Exit1, Contents1})
        action->setShortcutContext(Qt::WindowShortcut);
}

void TMainForm::buildToolBar() {
    SpeedBar = new TSpeedBar(this);
    SpeedBar->setObjectName("SpeedBar");
    SpeedBar->setMovable(false);
    SpeedBar->setFloatable(false);
    SpeedBar->setIconSize(QSize(18, 18));
    // The bar is meant to stay: with its toggle hidden and the context menu turned off below, the
    // main window's usual list of tool bars, from which a bar can be switched off, does not come
    // up.
    SpeedBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, SpeedBar);
    setContextMenuPolicy(Qt::NoContextMenu);

    // The speed buttons share the handlers of the menu items, so both ways into a command pass the
    // same checks and the same error box. As in buildMenus, the button is a reference to a member,
    // filled here for later enabling.
    auto button = [this](QToolButton*& b, const char* name, const char* hint, SpeedGlyph glyph,
                         void (TMainForm::*handler)()) {
        b = new TSpeedButton(SpeedBar);
        b->setObjectName(name);
        b->setIcon(speedGlyph(glyph));
        b->setFixedSize(24, 22);
        b->setAutoRaise(false);
        setHint(b, hint);
        // The button has a picture and no text, so a screen reader needs a name. It is taken from
        // the tool tip, which setHint must have set by then.
        b->setAccessibleName(b->toolTip());
        connect(b, &QToolButton::clicked, this,
                [this, handler] { runUserOperation([&] { (this->*handler)(); }); });
        SpeedBar->addWidget(b);
    };
    button(speedNewHog2, "speedNewHog2", "New HOG file|Create a new HOG file", SpeedGlyph::NewHog,
           &TMainForm::newHogFile2Click);
    button(speedOpenHog2, "speedOpenHog2", "Open HOG file|Open a HOG file", SpeedGlyph::OpenHog,
           &TMainForm::openHogFile2Click);
    button(speedSaveHog2, "speedSaveHog2", "Save HOG file|Save the current HOG file", SpeedGlyph::SaveHog,
           &TMainForm::saveHogFile2Click);
    SpeedBar->addSeparator();
    button(speedNewPig2, "speedNewPig2", "New PIG patch file|Create a new PIG patch file", SpeedGlyph::NewPig,
           &TMainForm::newPigFile2Click);
    button(speedOpenPig2, "speedOpenPig2", "Open PIG patch file|Open a PIG patch file", SpeedGlyph::OpenPig,
           &TMainForm::openPigFile2Click);
    button(speedSavePig2, "speedSavePig2", "Save PIG patch file|Save the current PIG patch file",
           SpeedGlyph::SavePig, &TMainForm::savePigFile2Click);
    SpeedBar->addSeparator();
    button(speedOther2, "speedOther2", "HOG Manager|Manage HOG resources", SpeedGlyph::HogManager,
           &TMainForm::Other1Click);
    button(speedMusic2, "speedMusic2", "Music Manager|Manage music", SpeedGlyph::Music,
           &TMainForm::Music1Click);
    button(speedImages2, "speedImages2", "Image Manager|Manage images", SpeedGlyph::Images,
           &TMainForm::Images1Click);
    button(speedSounds2, "speedSounds2", "Sound Manager|Manage sounds", SpeedGlyph::Sounds,
           &TMainForm::Sounds1Click);
    // No document window exists yet. updateDocumentCommands later switches these two together with
    // the save items of the File menu.
    speedSaveHog2->setEnabled(false);
    speedSavePig2->setEnabled(false);
}

// Stacks the window's middle from top to bottom: a thin rule and a status line for the HOG, the
// same for the PIG, the MDI area, and the hint line with the gauge on it. The order of the
// addWidget calls is the order on screen.
void TMainForm::buildPanels() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto statusLine = [&](QLabel*& label, const char* name) {
        auto* separator = new QFrame(central);
        separator->setFrameStyle(QFrame::HLine | QFrame::Plain);
        separator->setFixedHeight(1);
        layout->addWidget(separator);
        label = new TElidedLabel(central);
        label->setObjectName(name);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setContentsMargins(4, 1, 4, 1);
        // Paths are shown as they are. Left to guess, a QLabel could take a name with markup-like
        // characters for rich text and show it changed.
        label->setTextFormat(Qt::PlainText);
        // A long path is cut at the window's edge; it must not make the window wider than the screen.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(label);
    };
    statusLine(hogStatusBar, "hogStatusBar");
    statusLine(pigStatusBar, "pigStatusBar");

    ClientArea = new QMdiArea(central);
    ClientArea->setObjectName("ClientArea");
    ClientArea->setBackground(palette().brush(QPalette::Dark));
    // The stretch of 1 is the only one in the layout, so all spare height goes to the document
    // area and the lines keep their own heights.
    layout->addWidget(ClientArea, 1);
    // The signal also comes with a null window when none is active any more. The slot drops the
    // argument and asks for the active window itself, so that case turns the save commands off.
    connect(ClientArea, &QMdiArea::subWindowActivated, this, [this] { updateDocumentCommands(); });

    mainStatusBar = new QLabel(central);
    mainStatusBar->setObjectName("mainStatusBar");
    mainStatusBar->setTextFormat(Qt::PlainText);
    mainStatusBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mainStatusBar->setIndent(kMainStatusBorder);
    mainStatusBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    mainStatusBar->setFixedHeight(25);
    // An ignored width keeps a long hint from widening the window, and the fixed height keeps the
    // line from moving the document area when its text changes.
    mainStatusBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(mainStatusBar);

    // The gauge is built on the hint line, not in the layout, and starts from the same border as
    // the line's indent. The two members below only point at the gauge's own widgets.
    gauge_ = new TSaveGauge(mainStatusBar, kMainStatusBorder);
    mainMeterBar = gauge_->meterBar();
    mainMeter = gauge_->meter();

    setCentralWidget(central);
}

// Start-up, in the order the program has always loaded its data.
void TMainForm::FormCreate() {
    auto splash = std::make_unique<TSplashForm>();
    // A second, borrowed pointer to the splash, so that showForStartDialog can hide it when a
    // dialog is about to open. It must be cleared as soon as the splash is deleted at the end of
    // this function.
    splash_ = splash.get();
    splash->showNow();
    yaxui::installHelpKey();
    yaxui::installContextMenuKey();

    // A screen given in the options stands in for the real one. placement_ gets the option itself
    // below, so it can tell a given screen from a measured one.
    const ScreenMetrics screen = options_.screen ? *options_.screen : primaryScreen();
    // Held absolute: the managers change the current directory before shutdown writes the file.
    iniPath_ =
        QFileInfo(options_.iniPath.isEmpty() ? yaxui::defaultIniPath() : options_.iniPath).absoluteFilePath();
    // The settings must be loaded before the next two lines, which take the window's bounds and
    // the remembered paths of the main files from them.
    loadProgramSettings(iniPath_, screen);
    placement_->restore(programSettings().bounds, options_.screen);
    mainFiles_->setSettings(programSettings().MainHogPath, programSettings().MainPigPath);
    // Settings that cannot be kept are better known now than when the window closes.
    if (!settingsWritable(iniPath_)) {
        // A box opened now would come up with the splash still showing and no main window behind
        // it.
        showForStartDialog();
        dialogs().error("Unable to write to " + iniPath_ +
                        "\rThe settings of this session will not be kept.");
    }

    // Fewer than 8 bits a pixel means fewer than 2^8 = 256 colours. This is a notice only, and
    // start-up goes on.
    if (screen.depth < 8)
        dialogs().information(
            "The current display driver supports fewer than 256 colours.\r"
            "Some images may not be imported correctly.",
            902);

    recent_->markBase();
    // Puts both main files in their "not loaded" state first, so the lines and commands are right
    // even if the tables or the files cannot be loaded below. A successful load turns them on
    // again through the workspace's signals.
    SetMainFileStatus('H', false);
    SetMainFileStatus('P', false);

    const QString datPath = options_.datPath.isEmpty() ? yaxui::findDataFile("yax.dat") : options_.datPath;
    // The load may throw; runUserOperation then shows the error and returns false. The managers
    // also stay off in that case, as SetMainFileStatus asks for the tables.
    const bool tablesRead =
        runUserOperation([&] { workspace_->setTables(yax::DescTables::load(str(datPath))); });
    // Without the tables nothing else can be shown: the window opens with nothing loaded.
    if (tablesRead) {
        // The files named on the command line are handed over before the search starts, so that
        // locate() can take them into account.
        mainFiles_->takeNamedFiles(options_.files);
        mainFiles_->locate();
    }
    // The splash goes only after the main files have been dealt with, since that is the slow part
    // of start-up. From here showForStartDialog has nothing to hide.
    splash.reset();
    splash_ = nullptr;
    // Documents named on the command line open once the window is up.
    if (!options_.files.isEmpty()) QTimer::singleShot(0, this, [this] { openNamedDocuments(); });
}

// Safe to call at any time: once start-up is over splash_ is null and the window is normally
// visible, so a later dialogComing changes nothing.
void TMainForm::showForStartDialog() {
    if (splash_) splash_->hide();
    if (!isVisible()) show();
}

// Returns an empty text when the file was dealt with, or the reason for refusing it, which the
// callers show. A HOG that is the main HOG counts as dealt with: openHogDocument tells the user
// itself and the result is still empty. Read errors are thrown past this function, so callers run
// it inside runUserOperation.
QString TMainForm::openDocumentFile(const QString& path) {
    const QString type = qstr(yax::fileType(str(path)));
    if (type == "HOG") {
        if (QString refusal = hogRefusal(path); !refusal.isEmpty()) return refusal;
        openHogDocument(path);
    } else if (type == "YAX") {
        if (QString refusal = patchRefusal(path); !refusal.isEmpty()) return refusal;
        openPatchDocument(path);
    } else {
        return path + " is not a HOG file or a PIG patch file";
    }
    return {};
}

void TMainForm::openNamedDocuments() {
    for (const QString& path : options_.files) {
        const QString type = qstr(yax::fileType(str(path)));
        // A PIG is a main file and not a document. mainFiles_ was given the same list at start-up,
        // so it is passed over here.
        if (type == "PIG") continue;
        // Each file is an operation of its own: with three names and a failure in the second, its
        // error is shown and the third still opens.
        runUserOperation([&] {
            if (const QString refusal = openDocumentFile(path); !refusal.isEmpty()) dialogs().error(refusal);
        });
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!yaxui::droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QStringList files = yaxui::droppedFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    for (const QString& path : files) {
        // A dropped PIG replaces the main PIG instead of opening in a child window. Other files go
        // through openDocumentFile, which refuses whatever is neither a HOG nor a patch.
        if (qstr(yax::fileType(str(path))) == "PIG") {
            mainFiles_->openFile(MainFiles::Kind::Pig, path);
            continue;
        }
        runUserOperation([&] {
            if (const QString refusal = openDocumentFile(path); !refusal.isEmpty()) dialogs().error(refusal);
        });
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window is shown, so the flag keeps FormShow to the first
    // one.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMainForm::setVisible(bool visible) {
    // placement_ is told before the base class acts, while the window is still in its old state.
    // After the call it would already be shown or hidden.
    placement_->aboutToShow(visible);
    QMainWindow::setVisible(visible);
}

void TMainForm::FormShow() {
    // With no remembered files there is nothing to add to the File menu; the first file used
    // builds the list through recentFileUsed.
    if (programSettings().NumRecentFiles > 0) BuildRecentMenu();
}

// ---- main files ----

void TMainForm::LoadMainHog(const QString& path) { mainFiles_->load(MainFiles::Kind::Hog, path); }

void TMainForm::LoadMainPig(const QString& path) { mainFiles_->load(MainFiles::Kind::Pig, path); }

QString TMainForm::MainHogPath() const { return mainFiles_->path(MainFiles::Kind::Hog); }

QString TMainForm::MainPigPath() const { return mainFiles_->path(MainFiles::Kind::Pig); }

QString TMainForm::hogStatusText() const {
    const yaxui::HogDoc* hog = workspace_->mainHog();
    if (!hog) return "Main HOG file: (not loaded)";
    return "Main HOG file: " + hog->fileName() + " (version " + qstr(yax::RealToText(hog->version(), 3, 1)) +
           ")";
}

QString TMainForm::pigStatusText() const {
    const yaxui::PigDoc* pig = workspace_->mainPig();
    if (!pig) return "Main PIG file: (not loaded)";
    // Which game it is by its size, as DXX-Rebirth tells it.
    QString edition;
    // A file that cannot be read leaves the edition empty, and the line then ends after the
    // version. The error is kept in here because this text is also built in slots, where a status
    // line should not break off the work that set them off.
    try {
        edition = ", " + qstr(yax::gameEditionOfFile(yax::GameFileKind::Pig, str(pig->fileName())).name);
    } catch (const yax::FileError&) {
    }
    return "Main PIG file: " + pig->fileName() + " (version " + qstr(yax::RealToText(pig->version(), 3, 1)) +
           edition + ")";
}

// The kind is 'H' for the HOG; anything else is taken as the PIG. Loaded alone is enough for Save
// As, while the managers also need the tables, so a HOG loaded without them can be saved but not
// browsed. The text of the line comes from workspace_ and not from the loaded argument.
void TMainForm::SetMainFileStatus(char kind, bool loaded) {
    // The managers show descriptions from yax.dat: without it they stay off.
    const bool managers = loaded && workspace_->tables();
    if (kind == 'H') {
        for (QAction* action : {Other2, Music2}) action->setEnabled(managers);
        saveMainHogFileAs2->setEnabled(loaded);
        speedOther2->setEnabled(managers);
        speedMusic2->setEnabled(managers);
        setStatusLine(hogStatusBar, hogStatusText(), workspace_->mainHog());
    } else {
        for (QAction* action : {Images2, Sounds2}) action->setEnabled(managers);
        saveMainPigFileAs2->setEnabled(loaded);
        speedImages2->setEnabled(managers);
        speedSounds2->setEnabled(managers);
        setStatusLine(pigStatusBar, pigStatusText(), workspace_->mainPig(), workspace_->gameTablesNote());
    }
}

void TMainForm::openMainHogFile2Click() { mainFiles_->open(MainFiles::Kind::Hog); }

void TMainForm::openMainPigFile2Click() { mainFiles_->open(MainFiles::Kind::Pig); }

void TMainForm::saveMainHogFileAs2Click() {
    if (yaxui::HogDoc* hog = workspace_->mainHog()) yaxui::saveDocumentAs(*hog, *workspace_);
}

void TMainForm::SaveMainPigFileAs2Click() {
    if (yaxui::PigDoc* pig = workspace_->mainPig()) yaxui::saveDocumentAs(*pig, *workspace_);
}

// ---- the gauge ----

void TMainForm::StartProgress(const QString& caption, int maximum) {
    gauge_->StartProgress(caption, maximum);
}
void TMainForm::StepProgress(int position) { gauge_->StepProgress(position); }
void TMainForm::EndProgress() { gauge_->EndProgress(); }

// ---- hints ----

bool TMainForm::event(QEvent* event) {
    // The tips of menu items and buttons arrive here as events. They are shown in the window's own
    // label, and returning true keeps QMainWindow from handling them for a standard status bar.
    // Leaving an item sends an empty tip, which clears the label.
    if (event->type() == QEvent::StatusTip) {
        mainStatusBar->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// ---- recent files ----

void TMainForm::AddRecentFile(const QString& path) { recent_->AddRecentFile(path); }
void TMainForm::RemoveRecentFile(const QString& path) { recent_->RemoveRecentFile(path); }
void TMainForm::BuildRecentMenu() { recent_->BuildRecentMenu(); }
void TMainForm::recentFileClick(int place) {
    // The place is an index into the list in the settings. The name is copied because opening a
    // file can reorder that list, and it is needed again below to remove the entry.
    const QString name = programSettings().RecentFiles[place];
    // Only documents are listed; an item of another ending (edited in by hand) does nothing.
    const QString type = qstr(yax::fileType(str(name)));
    if (type != "HOG" && type != "YAX") return;
    // A refused file, such as one that is gone or of the wrong format, is shown and dropped from
    // the list. An error thrown while opening skips these lines and ends in runUserOperation, so
    // the entry stays.
    const QString refusal = openDocumentFile(name);
    if (refusal.isEmpty()) return;
    dialogs().error(refusal);
    RemoveRecentFile(name);
    BuildRecentMenu();
}

// ---- document windows ----

void TMainForm::showDocumentWindow(TDocumentWindow* window) {
    // The MDI area wraps the form in a sub-window and takes ownership of both. Activation, listing
    // and closing go by that wrapper, which is why other functions here go through sub->widget()
    // to reach the form.
    QMdiSubWindow* sub = ClientArea->addSubWindow(window);
    // A closed window leaves the menu's save items as the next active window wants them.
    connect(sub, &QObject::destroyed, this, [this] { updateDocumentCommands(); });
    window->show();
    ClientArea->setActiveSubWindow(sub);
    // Called outright, so the commands are right even if the activation above brought no signal.
    updateDocumentCommands();
}

// Gives null both when no child is active and when the active child holds some other kind of
// widget. Callers must test the result before using it.
TDocumentWindow* TMainForm::activeDocumentWindow() const {
    QMdiSubWindow* sub = ClientArea->activeSubWindow();
    return sub ? qobject_cast<TDocumentWindow*>(sub->widget()) : nullptr;
}

TDocumentWindow* TMainForm::documentWindowOf(const yaxui::Document* doc) const {
    for (QMdiSubWindow* sub : ClientArea->subWindowList())
        if (auto* window = qobject_cast<TDocumentWindow*>(sub->widget());
            window && &window->document() == doc)
            return window;
    return nullptr;
}

// Returns true when the file is already open and its window was brought forward, which tells the
// caller not to open it again. For an unknown file findDocument gives null; no window's document
// has a null address, so the search finds nothing and the result is false.
bool TMainForm::focusDocument(const QString& fileName, yaxui::Document::Kind kind) {
    TDocumentWindow* window = documentWindowOf(workspace_->findDocument(fileName, kind));
    if (!window) return false;
    for (QMdiSubWindow* sub : ClientArea->subWindowList())
        if (sub->widget() == window) ClientArea->setActiveSubWindow(sub);
    window->setFocus();
    return true;
}

void TMainForm::updateDocumentCommands() {
    // A closed child deleted with the window itself finds its menus gone.
    if (destroyed_) return;
    const TDocumentWindow* window = activeDocumentWindow();
    // At most one of the two flags is true, and with no active window both are false, which turns
    // all the document commands off.
    const bool hog = window && window->document().kind() == yaxui::Document::Kind::Hog;
    const bool pig = window && window->document().kind() == yaxui::Document::Kind::Pig;
    for (QAction* action : {saveHogFile2, saveHogFileAs2}) action->setEnabled(hog);
    speedSaveHog2->setEnabled(hog);
    for (QAction* action : {savePigFile2, savePigFileAs2}) action->setEnabled(pig);
    speedSavePig2->setEnabled(pig);
    // Applying needs a main PIG to patch, while exporting works from the patch file alone. This is
    // why the function also runs when the main PIG is replaced.
    applyPigFile2->setEnabled(pig && workspace_->mainPig());
    exportPigFile2->setEnabled(pig);
    exportSongs2->setEnabled(hog);
}

// ---- HOG documents ----

void TMainForm::newHogFile2Click() {
    yaxui::HogDoc* doc = workspace_->newHogDocument();
    // The window keeps a reference to a document that belongs to the workspace, so the document
    // must outlive it. FormDestroy holds to this by deleting the windows first.
    showDocumentWindow(new THogForm(*workspace_, *doc));
}

void TMainForm::openHogFile2Click() {
    const QString chosen =
        dialogs().openFile(fileDialog("openHogDlg", "Open HOG file", "HOG files (*.hog)|*.hog"));
    if (chosen.isEmpty()) return;
    // The check comes before opening, so a file of the wrong format gets a plain message and no
    // document or window is made for it.
    if (const QString refusal = hogRefusal(chosen); !refusal.isEmpty())
        dialogs().error(refusal);
    else
        openHogDocument(chosen);
}

void TMainForm::openHogDocument(const QString& path) {
    // The main HOG is already held as a document by the workspace. A second one on the same file
    // would let each save overwrite the other's changes.
    if (yaxui::sameFile(path, MainHogPath())) {
        dialogs().information("Opening the current main HOG file is not allowed");
        return;
    }
    if (focusDocument(path, yaxui::Document::Kind::Hog)) return;
    // The file is read before the window is made. If reading throws, no empty window is left
    // behind, and the path does not reach the recent list two lines below.
    yaxui::HogDoc* doc = workspace_->openHogDocument(path);
    showDocumentWindow(new THogForm(*workspace_, *doc));
    workspace_->noteRecentFile(path);
}

void TMainForm::saveHogFile2Click() {
    TDocumentWindow* window = activeDocumentWindow();
    // The item is off for other windows, but the active window can be missing or of the other kind
    // when the handler runs, so both are tested again.
    if (window && window->document().kind() == yaxui::Document::Kind::Hog) window->saveDocument();
}

void TMainForm::saveHogFileAs2Click() {
    TDocumentWindow* window = activeDocumentWindow();
    if (window && window->document().kind() == yaxui::Document::Kind::Hog) window->saveDocumentAs();
}

// ---- PIG patch documents ----

void TMainForm::newPigFile2Click() { showDocumentWindow(TPigForm::newDocument(*workspace_)); }

void TMainForm::openPigFile2Click() {
    const QString path = dialogs().openFile(TPigForm::openPigDlg());
    if (path.isEmpty()) return;
    if (const QString refusal = patchRefusal(path); !refusal.isEmpty())
        dialogs().error(refusal);
    else
        openPatchDocument(path);
}

void TMainForm::openPatchDocument(const QString& path) {
    // A patch that is already open is brought forward instead, so one file does not end up in two
    // windows with separate changes.
    if (!focusDocument(path, yaxui::Document::Kind::Pig))
        showDocumentWindow(TPigForm::openDocument(*workspace_, path));
}

void TMainForm::savePigFile2Click() {
    TDocumentWindow* window = activeDocumentWindow();
    if (window && window->document().kind() == yaxui::Document::Kind::Pig) window->saveDocument();
}

void TMainForm::savePigFileAs2Click() {
    TDocumentWindow* window = activeDocumentWindow();
    if (window && window->document().kind() == yaxui::Document::Kind::Pig) window->saveDocumentAs();
}

// Gives the name of the file to use, or an empty text when the caller must stop. After Cancel or a
// failed save it is empty. If the user declines to save a named patch, the name is returned and
// the file is used as it stands on disk, without the changes. An untitled patch that is still
// without a file gets the message in untitled and an empty result.
QString TMainForm::savedPatchFile(TDocumentWindow* window, const QString& purpose, const QString& untitled) {
    const yaxui::Document& patch = window->document();
    // The file is what is used: changes go into it first.
    if (patch.isModified() || patch.untitled()) {
        // The save reports its success through the document: if it failed or was called off, the
        // patch is still modified. The reference sees the new state, and also the new name when an
        // untitled patch has just been given one.
        const auto save = [&] {
            window->saveDocument();
            return !patch.isModified();
        };
        if (yaxui::askToSave(patch.unsavedQuestion(purpose), save) == yaxui::SaveAnswer::Cancelled) return {};
        if (patch.untitled()) {
            // No file yet, so nothing the game could take.
            dialogs().information(untitled);
            return {};
        }
    }
    return patch.fileName();
}

// Applies the active patch document to the main PIG as yaxpatch does, keeping the old file as
// its ".PI~" backup, then loads the new main PIG.
void TMainForm::applyPigFile2Click() {
    TDocumentWindow* window = activeDocumentWindow();
    yaxui::PigDoc* pig = workspace_->mainPig();
    if (!window || window->document().kind() != yaxui::Document::Kind::Pig || !pig) return;
    const yaxui::Document& patch = window->document();
    // Only whether the result is empty matters here. The name is read from the patch again below,
    // after any save has settled it.
    if (savedPatchFile(window, " before applying it", "The patch is applied from its file: save it first.")
            .isEmpty())
        return;
    // DXX-Rebirth would no longer know the patched DESCENT.PIG: the export may serve better.
    switch (askBeforeApplyingForPort(pig->fileName(), patch.fileName())) {
        case yaxui::Answer::Yes:
            exportPatchForPort(this, *workspace_, patch.fileName());
            return;
        case yaxui::Answer::No:
            break;
        default:
            return;
    }
    // The main PIG is read again afterwards, so No means its unsaved changes are lost: the
    // question says so.
    if (pig->isModified() &&
        yaxui::askToSave("Applying the patch reloads DESCENT.PIG from disk and discards your unsaved "
                         "changes to it. Save them first?",
                         [&] { return yaxui::saveDocument(*pig, *workspace_); }) ==
            yaxui::SaveAnswer::Cancelled)
        return;
    // Copied out now, because loading the main PIG again further down replaces the document that
    // pig points to. After that call pig must not be used, and the closing message takes its text
    // from outcome alone.
    const std::string mainPath = str(pig->fileName());
    yax::PatchOutcome outcome;
    {
        // The block ends the wait cursor and the gauge before any of the message boxes below open,
        // and does so too if applyPatch throws.
        HourGlass hourGlass;
        ProgressGuard progress(*gauge_);
        outcome = yax::applyPatch(mainPath, str(patch.fileName()), nullptr, workspace_->progress());
    }
    // Each refusal shows its reason and returns before the reload, so the main PIG in memory stays
    // as it was. Only None goes on.
    switch (outcome.refusal) {
        case yax::PatchOutcome::Refusal::MainNotPig:
            dialogs().error(pig->fileName() + " is not a PIG file");
            return;
        case yax::PatchOutcome::Refusal::PatchNotPig:
            dialogs().error(patch.fileName() + " is not a PIG patch file");
            return;
        case yax::PatchOutcome::Refusal::NotEnoughSpace:
            dialogs().information("There is not enough space on the target disk");
            return;
        case yax::PatchOutcome::Refusal::None:
            break;
    }
    {
        HourGlass hourGlass;
        LoadMainPig(qstr(mainPath));
    }
    dialogs().information("Old main PIG file saved as " + qstr(outcome.backupPath) +
                          "\r\rImage patches added: " + QString::number(outcome.imagePatches) +
                          "\rSound patches added: " + QString::number(outcome.soundPatches));
}

// The active patch document as an add-on of DXX-Rebirth's (DescPort).
void TMainForm::exportPigFile2Click() {
    TDocumentWindow* window = activeDocumentWindow();
    if (!window || window->document().kind() != yaxui::Document::Kind::Pig) return;
    const QString path =
        savedPatchFile(window, " before exporting it", "The patch is exported from its file: save it first.");
    // An empty path means the user was already told or chose to stop, so nothing more is shown.
    if (!path.isEmpty()) exportPatchForPort(this, *workspace_, path);
}

// The active HOG document's songs for DXX-Rebirth.
void TMainForm::exportSongs2Click() {
    TDocumentWindow* window = activeDocumentWindow();
    if (!window || window->document().kind() != yaxui::Document::Kind::Hog) return;
    // The cast holds because the kind was tested above. The export gets the open document and not
    // a file name, so unlike a patch it is not asked to be saved first.
    exportSongsForPort(this, *workspace_, static_cast<yaxui::HogDoc&>(window->document()));
}

// ---- the managers on the main files ----

void TMainForm::showNotAvailable() { dialogs().information(kNotAvailable); }

// HOG Manager on the main HOG.
void TMainForm::Other1Click() {
    // The same manager that a HOG window opens on its own document, here given the main HOG.
    // Without a main HOG the command does nothing.
    if (yaxui::HogDoc* hog = workspace_->mainHog()) yaxui::showManager<THogResForm>(this, *hog, *workspace_);
}

// Music Manager on the main HOG.
void TMainForm::Music1Click() {
    if (yaxui::HogDoc* hog = workspace_->mainHog()) yaxui::showManager<TMusicForm>(this, *hog, *workspace_);
}

// Image Manager on the main PIG.
void TMainForm::Images1Click() {
    if (yaxui::PigDoc* pig = workspace_->mainPig()) yaxui::showManager<TTextureForm>(this, *pig, *workspace_);
}

// Sound Manager on the main PIG.
void TMainForm::Sounds1Click() {
    if (yaxui::PigDoc* pig = workspace_->mainPig()) yaxui::showManager<TSoundForm>(this, *pig, *workspace_);
}

// ---- options ----

// The General MIDI soundfont for songs: kept for yax.ini, and the next song is played with it.
void TMainForm::SoundFont1Click() {
    FileDialogSpec request =
        fileDialog("openSoundFontDlg", "Choose soundfont", "SoundFont files (*.sf2 *.sf3)|*.sf2;*.sf3", 100);
    // The dialog starts at the soundfont that would be used now, which need not be the one in the
    // settings. If there is none, it opens without a folder or name of its own.
    const QString current = yaxui::chooseSoundFont(programSettings().SoundFont);
    if (!current.isEmpty()) {
        request.directory = QFileInfo(current).absolutePath();
        request.fileName = QFileInfo(current).fileName();
    }
    const QString path = dialogs().openFile(request);
    if (path.isEmpty()) return;
    QString problem;
    {
        HourGlass hourGlass;
        // The check runs in its own block so that the wait cursor is gone before the error box
        // opens.
        problem = yaxui::soundFontProblem(path);
    }
    if (!problem.isEmpty()) {
        // Said now, not at the next Play; the soundfont in use stays.
        dialogs().error(path + " " + problem);
        return;
    }
    // The setting is changed before the player is reset, so a player set up after this finds the
    // new soundfont.
    programSettings().SoundFont = path;
    yaxui::resetMusicPlayer();
}

// The folder DXX-Rebirth finds add-ons in, where the exports offer to put them; kept for yax.ini.
void TMainForm::D1XFolder1Click() {
    const QString chosen = dialogs().chooseDirectory("Choose the D1X folder", d1xFolder());
    // Cancelling gives an empty text and leaves the folder as it was.
    if (!chosen.isEmpty()) programSettings().D1XFolder = chosen;
}

// The program Edit in external program opens pictures in; "" keeps the desktop's choice.
void TMainForm::ImageEditor1Click() {
    FileDialogSpec request = fileDialog("openImageEditorDlg", "Choose image editor", "Programs (*)|*", 100);
    const QString current = programSettings().ImageEditor;
    // With no editor chosen yet the dialog starts in /usr/bin, where most programs of the system
    // are found.
    request.directory = current.isEmpty() ? QString("/usr/bin") : QFileInfo(current).absolutePath();
    if (!current.isEmpty()) request.fileName = QFileInfo(current).fileName();
    const QString path = dialogs().openFile(request);
    if (path.isEmpty()) return;
    // Both tests are needed: a folder the user may enter also counts as executable on Unix, so
    // isExecutable() alone would let it through.
    if (!QFileInfo(path).isExecutable() || QFileInfo(path).isDir()) {
        dialogs().error(path + " is not a program that can be run");
        return;
    }
    programSettings().ImageEditor = path;
}

// ---- help and About ----

void TMainForm::Contents1Click() { yaxui::showHelp(yaxui::kHelpContents); }

void TMainForm::About2Click() {
    TAboutBox box(this);
    box.exec();
}

// ---- closing ----

void TMainForm::Exit2Click() { close(); }

bool TMainForm::FormCloseQuery() {
    // Each main file is asked about, even after a Cancel for the other.
    bool canClose = true;
    // The casts give the list one element type, as the two main files are of different classes. A
    // main file that is not loaded is null and is passed over.
    for (yaxui::Document* doc : {static_cast<yaxui::Document*>(workspace_->mainHog()),
                                 static_cast<yaxui::Document*>(workspace_->mainPig())})
        if (doc && !yaxui::queryClose(*doc, *workspace_)) canClose = false;
    return canClose;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing in the middle of a save would ask about, and free, the lists being written.
    if (gauge_->busy()) {
        event->ignore();
        // The flag lets the connection be made once however often the user tries to close: three
        // attempts during one save still give one close. The zero timer puts that close off until
        // control is back in the event loop, so it does not run inside the save that emits
        // finished.
        if (!closeAfterSave_) {
            closeAfterSave_ = true;
            mainStatusBar->setText("YAX closes when the save has finished.");
            connect(
                gauge_, &TSaveGauge::finished, this, [this] { QTimer::singleShot(0, this, &QWidget::close); },
                Qt::SingleShotConnection);
        }
        return;
    }
    // Cleared once nothing is being saved, so if this close is cancelled, an attempt during a
    // later save can wait for it in the same way.
    closeAfterSave_ = false;
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Each document window asks about its own file; a Cancel in any calls the exit off with
    // every window still open.
    QList<TDocumentWindow*> windows;
    // The windows are gathered first so that the two passes below, asking and then closing, go
    // over the same list even if the questions change which window is active.
    for (QMdiSubWindow* sub : ClientArea->subWindowList())
        if (auto* window = qobject_cast<TDocumentWindow*>(sub->widget())) windows << window;
    for (TDocumentWindow* window : windows)
        if (!window->queryClose()) {
            event->ignore();
            return;
        }
    // Reached only when all windows have agreed. Doing this in the loop above would already have
    // settled the first windows when a later one is cancelled.
    for (TDocumentWindow* window : windows) window->closeAsked();
    yaxui::quitHelp();
    event->accept();
}

void TMainForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Both paths are read while the workspace still has its main files; they are written to the
    // settings after it has been deleted.
    const QString hogPath = MainHogPath();
    const QString pigPath = MainPigPath();
    // The document windows, the documents, the clipboard, the main files' lists and the tables go
    // before yax.ini is written.
    // Windows closed but not yet deleted go later, with the window's widgets: they must no longer
    // reach this window, which is no TMainForm by then.
    for (QMdiSubWindow* sub : ClientArea->findChildren<QMdiSubWindow*>())
        disconnect(sub, nullptr, this, nullptr);
    // subWindowList returns a copy, so deleting while going through it is fine. The windows hold
    // references to documents in the workspace and must go before it does.
    for (QMdiSubWindow* sub : ClientArea->subWindowList()) delete sub;
    workspace_->setProgress(nullptr);
    delete workspace_;
    // An empty workspace takes the old one's place, so that workspace_ does not point at freed
    // memory for the rest of the teardown. As a child of this window it is deleted with it.
    workspace_ = new yaxui::Workspace(this);

    ProgramSettings& settings = programSettings();
    // The state is kept apart from the rectangle: placement_ supplies the frame to keep, so the
    // window can come back maximized and still have a size to return to. The settings variable is
    // a reference, so these values are what saveProgramSettings writes below.
    settings.bounds.maximized = isMaximized();
    const QRect frame = placement_->frameToKeep();
    settings.bounds.left = frame.x();
    settings.bounds.top = frame.y();
    settings.bounds.width = frame.width();
    settings.bounds.height = frame.height();
    settings.MainPigPath = pigPath;
    settings.MainHogPath = hogPath;
    saveProgramSettings(iniPath_);
    // closeEvent does this too, but a window that is destroyed without having been closed comes
    // only through here.
    yaxui::quitHelp();
}
