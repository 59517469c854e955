#pragma once

// One row of the defence notice ("UI/QvUIInvadeSlot.ccbi"): the attacker's
// level ("textLevel") and nickname ("textNick"), the crowns the defence won
// or lost ("textCrown", white with "+" from 0 up, red below) and how long ago
// it was ("textTime").

#include <string>

#include "core/state/QvSimpleDefenseInfo.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIInvadeSlot : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvUIInvadeSlot)
    ~QvUIInvadeSlot() override;
    void onExit() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Nothing for a null record.
    void setInfo(const QvSimpleDefenseInfo::stSimpleCombatRecord* record);

    eng::LabelBMFont* getLevelLabel() const { return _textLevel; }
    eng::LabelTTF* getNickLabel() const { return _textNick; }
    eng::LabelBMFont* getCrownLabel() const { return _textCrown; }
    eng::LabelBMFont* getTimeLabel() const { return _textTime; }

private:
    eng::LabelBMFont* _textLevel = nullptr;  // retained
    eng::LabelTTF* _textNick = nullptr;      // retained
    eng::LabelBMFont* _textCrown = nullptr;  // retained
    eng::LabelBMFont* _textTime = nullptr;   // retained
};

using QvUIInvadeSlotLoader = QvNodeLoader<QvUIInvadeSlot, eng::LayerLoader>;
