// The program-wide settings of yax.ini (window bounds, Animate, SaveDir, the recent-file
// list, the main file paths, the import and image-editor choices, where each file dialog was last
// used): read once at start-up with the corrections
// below, held in memory while the program runs, and written back at shutdown. Only the main window reads and
// writes the file; every other window uses the values here.
#pragma once

#include <QMap>
#include <QRect>
#include <QString>
#include <array>

namespace yax {
class IniFile;
}

struct ScreenMetrics {
    int width = 0;
    int height = 0;
    int depth = 0;  // bits per pixel
    // The usable area of the screen the window opens on (panels and docks left out); an
    // empty one means the whole screen from (0, 0).
    QRect available;

    QRect usableArea() const { return available.isEmpty() ? QRect(0, 0, width, height) : available; }
};

struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
};

// Where a file dialog was last used (the folder of the file chosen) and with which filter.
struct FileDialogUse {
    QString folder;
    QString filter;  // as Qt shows it: "HOG files (*.hog)"
};

constexpr int kMaxRecentFiles = 10;
constexpr int kMaxRecentName = 79;
constexpr int kDefaultUndoLimit = 100;

struct ProgramSettings {
    WindowBounds bounds;
    bool Animate = true;
    QString SaveDir;
    QString SoundFont;                  // the General MIDI soundfont for songs; "" for the system's default
    bool Dither = false;                // true-colour pictures are dithered when imported
    bool HighQualitySound = false;      // replaced sounds are resampled, mixed and dithered
    bool SmoothScaling = false;         // imported pictures are resized smoothly before the colour match
    QString ImageEditor;                // the program images are edited in; "" for the desktop's default
    int UndoLimit = kDefaultUndoLimit;  // steps each document keeps; the oldest go first (set by hand)
    QString D1XFolder;  // where DXX-Rebirth finds add-ons; "" for its own default (~/.d1x-rebirth)
    int NumRecentFiles = kMaxRecentFiles;
    // Places 1 to 10 (index 0 unused); "" is an empty place.
    std::array<QString, kMaxRecentFiles + 1> RecentFiles;
    QString MainPigPath;
    QString MainHogPath;
    // Each file dialog's last use, by the dialog's name ("openMainHogDlg"), kept across sessions.
    QMap<QString, FileDialogUse> FileDialogs;

    // Reads every key with its default and applies the corrections against the screen.
    void read(const yax::IniFile& ini, const ScreenMetrics& screen);
    // Writes every key in the file's order; empty recent-file places delete their keys.
    void write(yax::IniFile& ini) const;

    // Puts a document file at the top of the list (nothing is stored with NumRecentFiles <= 0).
    void AddRecentFile(const QString& path);
    // Takes a name out of the list; the later names move up.
    void RemoveRecentFile(const QString& path);
};

// The window's outer frame as stored, fitted into a screen's usable area: no larger than the
// area, and moved inside it so that the whole frame, title bar included, can be seen.
QRect fitFrame(const WindowBounds& bounds, const QRect& usable);

// The settings of the running program.
ProgramSettings& programSettings();
inline const QString& SaveDir() { return programSettings().SaveDir; }
inline void setSaveDir(const QString& dir) { programSettings().SaveDir = dir; }
inline bool Animate() { return programSettings().Animate; }
inline void setAnimate(bool animate) { programSettings().Animate = animate; }
inline bool Dither() { return programSettings().Dither; }
inline void setDither(bool dither) { programSettings().Dither = dither; }
inline bool HighQualitySound() { return programSettings().HighQualitySound; }
inline void setHighQualitySound(bool on) { programSettings().HighQualitySound = on; }
inline bool SmoothScaling() { return programSettings().SmoothScaling; }
inline void setSmoothScaling(bool on) { programSettings().SmoothScaling = on; }
inline const QString& ImageEditor() { return programSettings().ImageEditor; }

// The settings file: read into programSettings() at start-up (against `screen`), written from
// it at shutdown with the lines and keys of other programs kept. Errors are shown in error boxes.
void loadProgramSettings(const QString& iniPath, const ScreenMetrics& screen);
void saveProgramSettings(const QString& iniPath);
// Whether saveProgramSettings() can write the file: it is a writable file, or the nearest folder
// that exists lets the missing ones and the file be made.
bool settingsWritable(const QString& iniPath);

// The key of recent-file place i: "1" to "9", and "0" for place 10.
QString recentFileKey(int place);
