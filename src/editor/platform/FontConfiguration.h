// The system's font configuration, read ahead. Reading it (fontconfig parses every file of
// /etc/fonts and loads its caches) costs a start-up several milliseconds, paid by the first
// text any window measures. A FontConfigurationAhead made at the start of main() reads it on a
// thread of its own while the application and the main window's controls are made;
// waitForFontConfiguration() waits for it before the first text is measured (the splash's).
//
// Nothing depends on it but time: fontconfig reads its configuration once, for whichever thread
// asks first, and a second asker meanwhile reads it again and keeps the one that was first. So
// a program (or a test) that never made one, or measures text before waiting, is only slower.
#pragma once

#include <thread>

namespace yaxui {

class FontConfigurationAhead {
public:
    FontConfigurationAhead();
    // Waits for the thread if no one did.
    ~FontConfigurationAhead();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

private:
    std::thread reader_;
};

// Returns once the configuration a FontConfigurationAhead is reading is read; at once when
// none is being read.
void waitForFontConfiguration();

}  // namespace yaxui
