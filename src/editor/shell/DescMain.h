// DescMain: the main window (TMainForm), the MDI frame of the editor. It starts the program
// (settings, yax.dat, the main HOG and PIG into its workspace), shows the main files' state,
// runs the main-file commands with the save gauge and the recent-file list of the File menu,
// and writes yax.ini when it goes away.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

#include "Gauge.h"
#include "RecentFiles.h"
#include "Settings.h"
#include "Workspace.h"

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class TSplashForm;
class TDocumentWindow;
class MainFiles;
class WindowPlacement;

// What the program entry (or a test) tells the main window.
struct StartOptions {
    QString iniPath;                      // "" = the user's yax/yax.ini
    QString datPath;                      // "" = yax.dat beside the program or in share/yax
    std::optional<ScreenMetrics> screen;  // unset = the primary screen
    // Files named on the command line: HOG and patch documents to open, a main PIG to load.
    QStringList files;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(const StartOptions& options = {}, QWidget* parent = nullptr);
    ~TMainForm() override;
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A HOG, patch or main PIG file dropped on the window opens as the command line would open it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Menus and their items.
    QMenu* File1;
    QMenu* Resources1;
    QMenu* Options1;
    QMenu* Help1;
    QAction* newHogFile2;
    QAction* openHogFile2;
    QAction* saveHogFile2;
    QAction* saveHogFileAs2;
    QAction* newPigFile2;
    QAction* openPigFile2;
    QAction* savePigFile2;
    QAction* savePigFileAs2;
    QAction* applyPigFile2;
    QAction* exportPigFile2;
    QAction* exportSongs2;
    QAction* Exit1;
    QAction* Other2;
    QAction* Music2;
    QAction* Images2;
    QAction* Sounds2;
    QAction* openMainHogFile2;
    QAction* saveMainHogFileAs2;
    QAction* openMainPigFile2;
    QAction* saveMainPigFileAs2;
    QAction* SoundFont2;
    QAction* ImageEditor2;
    QAction* D1XFolder2;
    QAction* Contents1;
    QAction* About1;

    // Tool bar.
    QToolBar* SpeedBar;
    QToolButton* speedNewHog2;
    QToolButton* speedOpenHog2;
    QToolButton* speedSaveHog2;
    QToolButton* speedNewPig2;
    QToolButton* speedOpenPig2;
    QToolButton* speedSavePig2;
    QToolButton* speedOther2;
    QToolButton* speedMusic2;
    QToolButton* speedImages2;
    QToolButton* speedSounds2;

    QLabel* hogStatusBar;
    QLabel* pigStatusBar;
    QMdiArea* ClientArea;
    QLabel* mainStatusBar;
    QFrame* mainMeterBar;
    QProgressBar* mainMeter;

    // The main file paths as they stand (the setting's value while none is loaded).
    QString MainHogPath() const;
    QString MainPigPath() const;

    void LoadMainHog(const QString& path);
    void LoadMainPig(const QString& path);
    void SetMainFileStatus(char kind, bool loaded);
    void StartProgress(const QString& caption, int maximum);
    void StepProgress(int position);
    void EndProgress();

    // Document windows (MDI children).
    // Adds the window to the client area, shows it and brings it to the front.
    void showDocumentWindow(TDocumentWindow* window);
    // The active child, when it shows a document.
    TDocumentWindow* activeDocumentWindow() const;
    TDocumentWindow* documentWindowOf(const yaxui::Document* doc) const;
    // Gives the focus to the window of the open document with this exact file name.
    bool focusDocument(const QString& fileName, yaxui::Document::Kind kind);

    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    void BuildRecentMenu();

    // Command handlers.
    void newHogFile2Click();
    void openHogFile2Click();
    void saveHogFile2Click();
    void saveHogFileAs2Click();
    void newPigFile2Click();
    void openPigFile2Click();
    void savePigFile2Click();
    void savePigFileAs2Click();
    void applyPigFile2Click();
    void exportPigFile2Click();
    void exportSongs2Click();
    void Exit2Click();
    void Other1Click();
    void Music1Click();
    void Images1Click();
    void Sounds1Click();
    void openMainHogFile2Click();
    void saveMainHogFileAs2Click();
    void openMainPigFile2Click();
    void SaveMainPigFileAs2Click();
    void SoundFont1Click();
    void ImageEditor1Click();
    void D1XFolder1Click();
    void Contents1Click();
    void About2Click();
    void recentFileClick(int place);

    void buildMenus();
    void buildToolBar();
    void buildPanels();
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();
    void showNotAvailable();
    // The save items of the File menu follow the active document window's kind.
    void updateDocumentCommands();
    // The active patch window's file, saved first when it has changes (asked "... Save PIG patch
    // file" + `purpose` + "?"); "" when there is none to use (`untitled` says why for a new one).
    QString savedPatchFile(TDocumentWindow* window, const QString& purpose, const QString& untitled);
    QString hogStatusText() const;
    QString pigStatusText() const;

    StartOptions options_;
    // What the editor has open: the main files, the documents, the clipboard, the tables (a child
    // of the window).
    yaxui::Workspace* workspace_;
    TSaveGauge* gauge_ = nullptr;
    TRecentFileMenu* recent_ = nullptr;
    // The window was asked to close while a save was running: it closes when the save ends.
    bool closeAfterSave_ = false;
    QString iniPath_;
    bool shown_ = false;
    bool destroyed_ = false;
    // Opens a HOG file as a document window, or focuses the one already open.
    void openHogDocument(const QString& path);
    void openPatchDocument(const QString& path);
    // Opens a HOG file or PIG patch file by its name's ending, as the command line and the
    // recent-file items do; returns why it could not ("" when it was opened).
    QString openDocumentFile(const QString& path);

    WindowPlacement* placement_ = nullptr;
    MainFiles* mainFiles_ = nullptr;

    // Start-up: boxes and dialogs come over the main window, not over the splash alone.
    void showForStartDialog();
    void openNamedDocuments();
    TSplashForm* splash_ = nullptr;
};
