// The messages the core itself must show (information boxes, plain warning boxes, the
// "Problem" box of the BMP reader, internal error reports) go through one reporter that
// each program installs: the editor shows message boxes, the command-line programs print.
#pragma once

#include <string>
#include <vector>

namespace yax {

enum class MessageKind {
    Information,  // a refusal or a result: information icon, OK button
    Plain,        // a warning met on the way; it does not stop the operation
    Problem,      // a box captioned "Problem"
    DebugReport,  // an internal error report captioned "ShowMsg:"
};

struct Message {
    MessageKind kind = MessageKind::Information;
    std::string caption;  // empty: the program's own title
    std::string text;
    int helpContext = 0;  // 0: no Help button
};

class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void show(const Message& message) = 0;
};

// Prints "caption: text" lines on stderr, prefixed with the program's name.
class StderrReporter : public Reporter {
public:
    explicit StderrReporter(std::string program) : program_(std::move(program)) {}
    void show(const Message& message) override;

private:
    std::string program_;
};

// The reporter in force; a StderrReporter until a program installs its own.
Reporter& reporter();
// Installs a reporter (not owned) and returns the previous one; nullptr restores the default.
Reporter* setReporter(Reporter* reporter);

// While one lives, the messages of its thread are kept instead of shown: work done ahead on a
// worker thread hands them to the thread that shows them, in the order the work is taken.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    void keep(Message message) { messages_.push_back(std::move(message)); }
    std::vector<Message> take() { return std::move(messages_); }

private:
    HeldMessages* outer_;
    std::vector<Message> messages_;
};

// Shows messages held on another thread through the reporter in force.
void showMessages(const std::vector<Message>& messages);

void showInformation(const std::string& text, int helpContext = 0);
void showPlain(const std::string& text);
void showProblem(const std::string& text);
// The error report box: caption "ShowMsg:", text "<" + message + ">" cut to 512 characters.
void ShowDebugMessage(const std::string& message);

}  // namespace yax
