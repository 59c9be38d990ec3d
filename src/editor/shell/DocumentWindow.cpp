#include "DocumentWindow.h"

#include <QCloseEvent>

TDocumentWindow::TDocumentWindow(yaxui::Workspace& workspace, yaxui::Document& document, QWidget* parent)
    : QWidget(parent), workspace_(&workspace), document_(&document) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TDocumentWindow::~TDocumentWindow() {
    // The window owns its document's place in the workspace: closing one closes the other.
    if (workspace_ && workspace_->holds(document_)) workspace_->closeDocument(document_);
}

void TDocumentWindow::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}
