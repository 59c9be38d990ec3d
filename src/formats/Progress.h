// Progress of a long write, reported by the writer and shown by whoever called it.
#pragma once

#include <string>

namespace yax {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(const std::string& caption, int maximum) = 0;
    virtual void step(int position) = 0;
    virtual void end() = 0;
};

}  // namespace yax
