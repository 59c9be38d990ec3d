/*
 * Builds messages by kind and routes each one: to the calling thread's innermost HeldMessages
 * while one lives, otherwise to the installed reporter. The holder pointer is separate for each
 * thread, while the reporter pointer is shared by the whole process. Kept messages are shown once
 * their taker passes them to showMessages.
 */
#include "Reporter.h"

#include <cstdio>

#include "TextUtil.h"

namespace yax {

void StderrReporter::show(const Message& message) {
    std::string line = program_ + ": ";
    if (!message.caption.empty()) line += message.caption + " ";
    line += message.text;
    // Names from files in the text never break the line or steer the terminal.
    std::fputs((escapeControlCharacters(line) + "\n").c_str(), stderr);
}

namespace {
StderrReporter defaultReporter("yax");
Reporter* current = &defaultReporter;
thread_local HeldMessages* held = nullptr;

void post(MessageKind kind, std::string caption, std::string text, int helpContext = 0) {
    Message message{kind, std::move(caption), std::move(text), helpContext};
    if (held)
        held->keep(std::move(message));
    else
        current->show(message);
}
}  // namespace

// Holders nest: each saves the one before it and its destructor puts that one back, so they must
// end in reverse order on the thread that made them.
HeldMessages::HeldMessages() : outer_(held) { held = this; }
HeldMessages::~HeldMessages() { held = outer_; }

// Goes straight to the reporter, so a holder on the calling thread does not catch these.
void showMessages(const std::vector<Message>& messages) {
    for (const Message& message : messages) current->show(message);
}

Reporter& reporter() { return *current; }

Reporter* setReporter(Reporter* reporter) {
    Reporter* previous = current;
    current = reporter ? reporter : &defaultReporter;
    return previous;
}

void showInformation(const std::string& text, int helpContext) {
    post(MessageKind::Information, "", text, helpContext);
}
void showPlain(const std::string& text) { post(MessageKind::Plain, "", text); }
void showProblem(const std::string& text) { post(MessageKind::Problem, "Problem", text); }
void ShowDebugMessage(const std::string& message) {
    // The cut comes after the brackets are added, so a message longer than 510 characters loses
    // its closing ">".
    post(MessageKind::DebugReport, "ShowMsg:", ("<" + message + ">").substr(0, 512));
}

}  // namespace yax
