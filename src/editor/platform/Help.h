// Help: the editor's HTML help book (help/yax.html, one section per help context, anchors
// "context-100" and so on) shown in one help window. F1 anywhere asks the window that has
// the focus for its help context (the "helpContext" property of it or of a parent window).
#pragma once

#include <QString>

class QTextBrowser;
class QWidget;

namespace yaxui {

constexpr int kHelpContents = 100;
// The program's title, in its windows' captions.
constexpr const char* kProgramTitle = "YAX";

// Shows the help window at a context's section (the contents for 100 or an unknown one).
// While a modal dialog is up (or `owner` is given) the help window belongs to it, so that the
// dialog does not block it; it stays open when the dialog closes.
void showHelp(int context, QWidget* owner = nullptr);
// Closes the help window; called when the main window goes away.
void quitHelp();
// Installs the F1 key on the whole application.
void installHelpKey();
// Shift+F10 opens the context menu of the widget with the focus, as the Menu key does.
void installContextMenuKey();
// The help context of a widget: its own "helpContext" property or the nearest parent's.
int helpContextOf(const QWidget* widget);

}  // namespace yaxui
