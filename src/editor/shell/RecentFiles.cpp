/*
 * Keeps the tail of a menu in step with the recent paths held in the program settings. Adding or
 * removing a path changes only the settings; the menu shows it after the next BuildRecentMenu,
 * which relies on markBase having counted the fixed items first.
 */
#include "RecentFiles.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "Settings.h"

TRecentFileMenu::TRecentFileMenu(QMenu* menu) : QObject(menu), menu_(menu) {}

void TRecentFileMenu::markBase() { baseCount_ = static_cast<int>(menu_->actions().size()); }

void TRecentFileMenu::AddRecentFile(const QString& path) { programSettings().AddRecentFile(path); }
void TRecentFileMenu::RemoveRecentFile(const QString& path) { programSettings().RemoveRecentFile(path); }

void TRecentFileMenu::BuildRecentMenu() {
    ProgramSettings& settings = programSettings();
    const QList<QAction*> all = menu_->actions();
    if (all.size() > baseCount_) {
        for (int i = baseCount_; i < all.size(); ++i) {
            menu_->removeAction(all[i]);
            // Deletion waits for the event loop, so an action whose own triggered signal led here
            // outlives that signal.
            all[i]->deleteLater();
        }
        // Places above the configured number are emptied: with 4, from place 5 on. The max keeps a
        // negative number from reaching below place 1.
        for (int i = std::max(settings.NumRecentFiles + 1, 1); i <= kMaxRecentFiles; ++i)
            settings.RecentFiles[i].clear();
    }
    if (settings.NumRecentFiles <= 0) return;
    bool any = false;
    for (int i = 1; i <= settings.NumRecentFiles; ++i) any = any || !settings.RecentFiles[i].isEmpty();
    if (!any) return;
    menu_->addSeparator();
    for (int i = 1; i <= settings.NumRecentFiles; ++i) {
        const QString& name = settings.RecentFiles[i];
        if (name.isEmpty()) continue;
        // "&" in a path would otherwise become an accelerator.
        QString shown = name;
        shown.replace("&", "&&");
        // Place 10 gets the key 0 (10 % 10).
        QAction* action = menu_->addAction("&" + QString::number(i % 10) + " " + shown);
        action->setObjectName(QString("recentFile%1").arg(i));
        action->setStatusTip("Open this file");
        connect(action, &QAction::triggered, this, [this, i] { emit chosen(i); });
    }
}
