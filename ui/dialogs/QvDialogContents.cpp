/*
 * Links a page to the frame around it, so that a page which changes can have the frame resized and
 * a page can close its own dialog.
 */
#include "ui/dialogs/QvDialogContents.h"

#include "ui/dialogs/QvDialog.h"

bool QvDialogContents::init() { return eng::Layer::init(); }

bool QvDialogContents::onAssignLayoutMember(eng::Object*, const std::string&, eng::Node*) { return false; }

void QvDialogContents::onNodeLoaded(eng::Node*, eng::NodeLoader*) {}

eng::Size QvDialogContents::getDialogContentsSize() { return getContentSize(); }

void QvDialogContents::onEnter() { eng::Layer::onEnter(); }

void QvDialogContents::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

void QvDialogContents::onChangedDialogContentsSize() {
    // Comes first, so the frame measures nodes that are already arranged.
    onArrangeUI();
    if (m_pkDialog != nullptr) {
        m_pkDialog->arrangeSize();
    }
}

void QvDialogContents::closeDialog() {
    if (m_pkDialog != nullptr) {
        m_pkDialog->close();
    }
}
