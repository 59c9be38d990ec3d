#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <system_error>

namespace yaxui {

namespace {
std::mutex readerMutex;
std::thread* unwaited = nullptr;  // the reader no one has waited for yet
}  // namespace

FontConfigurationAhead::FontConfigurationAhead() {
    const std::lock_guard<std::mutex> lock(readerMutex);
    try {
        reader_ = std::thread([] { FcInit(); });
        unwaited = &reader_;
    } catch (const std::system_error&) {
        // No thread to spare: the first text reads the configuration, as it would anyway.
    }
}

FontConfigurationAhead::~FontConfigurationAhead() {
    const std::lock_guard<std::mutex> lock(readerMutex);
    if (reader_.joinable()) reader_.join();
    if (unwaited == &reader_) unwaited = nullptr;
}

void waitForFontConfiguration() {
    const std::lock_guard<std::mutex> lock(readerMutex);
    if (unwaited && unwaited->joinable()) unwaited->join();
    unwaited = nullptr;
}

}  // namespace yaxui
