/*
 * Holds one ProgramSettings object for the process and moves it to and from an INI file.
 * loadProgramSettings() has to come first: it fills the object and keeps the file's contents as a
 * baseline. saveProgramSettings() writes the object over a copy of that baseline and merges the
 * differences into the file as it stands by then. The recent-file methods shift names within a
 * fixed array, and fitFrame() turns stored bounds into a frame that fits the screen.
 */
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "Dialogs.h"
#include "FileError.h"
#include "IniFile.h"
#include "QtText.h"
#include "UserOperation.h"

namespace {
const char* const kPosition = "Position";
const char* const kMisc = "Misc";
const char* const kRecent = "Recent Files List";
const char* const kDescent = "Descent Files";
const char* const kDialogFolders = "File Dialog Folders";
const char* const kDialogFilters = "File Dialog Filters";

using yaxui::qstr;
using yaxui::str;
// Applied both when storing and when comparing; otherwise a path longer than the limit would never
// match its own shortened entry.
QString cutName(const QString& path) { return path.left(kMaxRecentName); }
}  // namespace

ProgramSettings& programSettings() {
    static ProgramSettings settings;
    return settings;
}

QString recentFileKey(int place) { return QString::number(place % 10); }

// On a screen 1920 wide, a stored left of 3000 becomes 0 and a width of 1000 then fits; a left of
// 1500 is kept and the width is cut to 420.
void ProgramSettings::read(const yax::IniFile& ini, const ScreenMetrics& screen) {
    bounds.left = ini.readInteger(kPosition, "Left", 0);
    bounds.top = ini.readInteger(kPosition, "Top", 0);
    bounds.width = ini.readInteger(kPosition, "Width", screen.width);
    bounds.height = ini.readInteger(kPosition, "Height", screen.height);
    // In the order left, top, width, height, each against the value already corrected.
    if (bounds.left < 0 || bounds.left > screen.width) bounds.left = 0;
    if (bounds.top < 0 || bounds.top > screen.height) bounds.top = 0;
    // Summed wide: a huge stored width must not wrap round and escape the cut.
    if (std::int64_t{bounds.left} + bounds.width > screen.width) bounds.width = screen.width - bounds.left;
    if (std::int64_t{bounds.top} + bounds.height > screen.height) bounds.height = screen.height - bounds.top;
    bounds.maximized = ini.readBool(kPosition, "Maximized", false);

    Animate = ini.readBool(kMisc, "Animate", true);
    SaveDir = qstr(ini.readString(kMisc, "SaveDir", ""));
    SoundFont = qstr(ini.readString(kMisc, "SoundFont", ""));
    Dither = ini.readBool(kMisc, "Dither", false);
    HighQualitySound = ini.readBool(kMisc, "HighQualitySound", false);
    SmoothScaling = ini.readBool(kMisc, "SmoothScaling", false);
    ImageEditor = qstr(ini.readString(kMisc, "ImageEditor", ""));
    UndoLimit = ini.readInteger(kMisc, "UndoLimit", kDefaultUndoLimit);
    D1XFolder = qstr(ini.readString(kMisc, "D1XFolder", ""));
    NumRecentFiles = ini.readInteger(kRecent, "NumRecentFiles", kMaxRecentFiles);
    // Only the upper end is limited, to stay within the array; zero or less leaves the list empty
    // and makes AddRecentFile() store nothing.
    if (NumRecentFiles > kMaxRecentFiles) NumRecentFiles = kMaxRecentFiles;
    for (auto& place : RecentFiles) place.clear();
    for (int i = 1; i <= NumRecentFiles; ++i)
        RecentFiles[i] = cutName(qstr(ini.readString(kRecent, str(recentFileKey(i)), "")));
    MainPigPath = qstr(ini.readString(kDescent, "MainPIG", ""));
    MainHogPath = qstr(ini.readString(kDescent, "MainHOG", ""));
    FileDialogs.clear();
    // A dialog may have a key in just one of the two sections; its entry is then created with the
    // other field empty.
    for (const char* section : {kDialogFolders, kDialogFilters})
        for (const std::string& key : ini.keys(section)) {
            FileDialogUse& use = FileDialogs[qstr(key)];
            (section == kDialogFolders ? use.folder : use.filter) = qstr(ini.readString(section, key, ""));
        }
}

void ProgramSettings::write(yax::IniFile& ini) const {
    ini.writeBool(kPosition, "Maximized", bounds.maximized);
    ini.writeInteger(kPosition, "Left", bounds.left);
    ini.writeInteger(kPosition, "Top", bounds.top);
    ini.writeInteger(kPosition, "Width", bounds.width);
    ini.writeInteger(kPosition, "Height", bounds.height);
    ini.writeBool(kMisc, "Animate", Animate);
    ini.writeString(kMisc, "SaveDir", str(SaveDir));
    // Written only once chosen, so a file without it keeps following the system's default.
    if (!SoundFont.isEmpty())
        ini.writeString(kMisc, "SoundFont", str(SoundFont));
    else
        ini.deleteKey(kMisc, "SoundFont");
    // These only once chosen, like the soundfont: the file of a user who never chose them keeps
    // its old keys alone.
    for (const auto& [key, on] :
         {std::pair{"Dither", Dither}, std::pair{"HighQualitySound", HighQualitySound},
          std::pair{"SmoothScaling", SmoothScaling}}) {
        // Deleting the key is the same as storing false, because read() defaults these three to
        // false.
        if (on)
            ini.writeBool(kMisc, key, true);
        else
            ini.deleteKey(kMisc, key);
    }
    if (!ImageEditor.isEmpty())
        ini.writeString(kMisc, "ImageEditor", str(ImageEditor));
    else
        ini.deleteKey(kMisc, "ImageEditor");
    if (!D1XFolder.isEmpty())
        ini.writeString(kMisc, "D1XFolder", str(D1XFolder));
    else
        ini.deleteKey(kMisc, "D1XFolder");
    ini.writeInteger(kRecent, "NumRecentFiles", NumRecentFiles);
    // Covers all ten places whatever NumRecentFiles says, so a place emptied during the session
    // loses its old key.
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        const std::string key = str(recentFileKey(i));
        if (!RecentFiles[i].isEmpty())
            ini.writeString(kRecent, key, str(RecentFiles[i]));
        else
            ini.deleteKey(kRecent, key);
    }
    ini.writeString(kDescent, "MainPIG", str(MainPigPath));
    ini.writeString(kDescent, "MainHOG", str(MainHogPath));
    for (auto use = FileDialogs.cbegin(); use != FileDialogs.cend(); ++use) {
        if (!use->folder.isEmpty()) ini.writeString(kDialogFolders, str(use.key()), str(use->folder));
        if (!use->filter.isEmpty()) ini.writeString(kDialogFilters, str(use.key()), str(use->filter));
    }
}

QRect fitFrame(const WindowBounds& bounds, const QRect& usable) {
    // Without this check the clamps below could get an upper limit under their lower one, which
    // std::clamp does not allow.
    if (usable.isEmpty()) return {bounds.left, bounds.top, bounds.width, bounds.height};
    const int width = std::clamp(bounds.width, 1, usable.width());
    const int height = std::clamp(bounds.height, 1, usable.height());
    // Uses left + width because QRect::right() is one less. In an area at (0, 30) of 1920 x 1050,
    // a 1000 x 1200 frame at (1500, -20) becomes 1000 x 1050 at (920, 30).
    const int left = std::clamp(bounds.left, usable.left(), usable.left() + usable.width() - width);
    const int top = std::clamp(bounds.top, usable.top(), usable.top() + usable.height() - height);
    return {left, top, width, height};
}

// Takes out an existing entry before inserting, so a reopened file moves to the top instead of
// appearing twice: A, B, C with B added becomes B, A, C.
void ProgramSettings::AddRecentFile(const QString& path) {
    const QString name = cutName(path);
    for (int i = 1; i <= kMaxRecentFiles; ++i)
        if (RecentFiles[i] == name)
            for (int j = i; j < kMaxRecentFiles; ++j) RecentFiles[j] = RecentFiles[j + 1];
    if (NumRecentFiles > 0) {
        // Runs from the bottom up so that each name is copied before its place is overwritten; the
        // name in the last place drops out when the list is full.
        for (int j = NumRecentFiles; j >= 2; --j) RecentFiles[j] = RecentFiles[j - 1];
        RecentFiles[1] = name;
    }
}

void ProgramSettings::RemoveRecentFile(const QString& path) {
    const QString name = cutName(path);
    for (int i = 1; i <= kMaxRecentFiles; ++i)
        if (RecentFiles[i] == name) {
            for (int j = i; j < kMaxRecentFiles; ++j) RecentFiles[j] = RecentFiles[j + 1];
            // The shift leaves the last name in both place 9 and place 10, so the second copy has
            // to go.
            RecentFiles[kMaxRecentFiles].clear();
        }
}

namespace {
// The file as start-up read it: shutdown writes only the keys this session changed.
yax::IniFile& fileAsRead() {
    static yax::IniFile file;
    return file;
}
}  // namespace

void loadProgramSettings(const QString& iniPath, const ScreenMetrics& screen) {
    yax::IniFile ini;
    // If loading fails, `ini` stays empty and read() falls back to its defaults.
    yaxui::runUserOperation([&] { ini = yax::IniFile::load(str(iniPath)); });
    programSettings().read(ini, screen);
    // Kept uncorrected, as the baseline saveProgramSettings() compares against.
    fileAsRead() = ini;
}

void saveProgramSettings(const QString& iniPath) {
    yax::IniFile ini;
    yaxui::runUserOperation([&] { ini = yax::IniFile::load(str(iniPath)); });
    // The file as it is now (edited by hand, maybe) takes only the keys this session changed.
    yax::IniFile after = fileAsRead();
    // write() has no line for UndoLimit, so it never counts as a difference: a value changed by
    // hand from 100 to 200 while the program runs stays 200.
    programSettings().write(after);
    ini.mergeChanges(fileAsRead(), after);
    // The folder must exist before save() can create the file in it.
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    try {
        ini.save(str(iniPath));
    } catch (const yax::FileError& error) {
        yaxui::dialogs().error(qstr(error.reason()));
    }
}

bool settingsWritable(const QString& iniPath) {
    const QFileInfo place(iniPath);
    // A folder at this path also exists, but cannot be written as a file.
    if (place.exists()) return place.isFile() && place.isWritable();
    // The folders still missing are made at shutdown; the nearest existing one must allow it.
    QString dir = place.absolutePath();
    // Climbs one parent at a time and stops at the root, whose parent is itself.
    while (!QFileInfo::exists(dir) && QFileInfo(dir).absolutePath() != dir)
        dir = QFileInfo(dir).absolutePath();
    return QFileInfo(dir).isDir() && QFileInfo(dir).isWritable();
}
