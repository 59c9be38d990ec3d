#include "DocumentWindow.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

TDocumentWindow::TDocumentWindow(yaxui::Workspace& workspace, yaxui::Document& document, QWidget* parent)
    : QWidget(parent), workspace_(&workspace), document_(&document) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TDocumentWindow::~TDocumentWindow() {
    // The window owns its document's place in the workspace: closing one closes the other.
    if (workspace_ && workspace_->holds(document_)) workspace_->closeDocument(document_);
}

void TDocumentWindow::closeEvent(QCloseEvent* event) {
    if (!asked_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TDocumentWindow::closeAsked() {
    asked_ = true;
    // The MDI frame closes with its child; a window without one closes alone.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    (frame ? frame : this)->close();
    asked_ = false;
}
