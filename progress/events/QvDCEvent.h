#pragma once

// The event list's contents ("UI/QvDCEvent.ccbi"), built on every entry:
// from the top, the running events by ascending priority, then those still
// to come by ascending priority (events of one priority in id order), for
// this build's store channel and with a banner. Few rows hang from the top;
// "textEmpty" shows when there is none.

#include <string>

#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvDCEvent : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCEvent.ccbi";
    static constexpr const char* kTitleSID = "Dialog_Title_Event";

    ENG_CREATE_FUNC(QvDCEvent)
    ~QvDCEvent() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    void _updateUI();

    eng::ScrollView* getList() const { return _list; }
    eng::LabelBMFont* getEmptyText() const { return _empty; }

private:
    eng::ScrollView* _list = nullptr;    // retained
    eng::LabelBMFont* _empty = nullptr;  // retained
};

using QvDCEventLoader = QvNodeLoader<QvDCEvent, eng::LayerLoader>;
