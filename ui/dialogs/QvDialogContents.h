#pragma once

// The base of every dialog's page: the part inside the frame (QvDialog) read
// from the dialog's own layout. It knows its frame (not retained: the frame
// owns the contents as a child), reports its size, lays its own nodes out
// when that size changes and can close its dialog.
//
// Size protocol: contents whose size follows what they show change their
// nodes, then call onChangedDialogContentsSize(), which runs onArrangeUI()
// and has the frame rebuild itself around getDialogContentsSize().
//
// Subclasses bind their layout members in onAssignLayoutMember (only when the
// target is themselves) and wire their controls in onNodeLoaded. Leaving the
// screen stops the contents' running actions.

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvDialog;

class QvDialogContents : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvDialogContents)
    QvDialogContents() = default;
    bool init() override;

    virtual QvDialog* getDialog() const { return m_pkDialog; }
    // Called by QvDialog::setDialogContents.
    virtual void setDialog(QvDialog* dialog) { m_pkDialog = dialog; }
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    // The contents' own content size.
    virtual eng::Size getDialogContentsSize();
    virtual void onArrangeUI() {}

    void onEnter() override;
    void onExit() override;

    // onArrangeUI, then the frame's arrangeSize when there is a frame.
    void onChangedDialogContentsSize();
    // Closes the frame; nothing outside one.
    void closeDialog();

protected:
    QvDialog* m_pkDialog = nullptr;  // the frame, not retained
};

using QvDialogContentsLoader = QvNodeLoader<QvDialogContents, eng::LayerLoader>;
