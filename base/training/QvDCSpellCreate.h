#pragma once

// The spell factory's dialog ("UI/QvDCSpellCreate.ccbi"): a brewing button
// per spell type, the brewing queue with a cancel button each (confirmed
// first), the owned spells, the factory's fill, the time left and a
// finish-now button paid in gems. It finds the factory itself when it
// enters the screen; its actions go to the spell training controller, and
// it redraws on every "onChangeSpellTrainInfo".

#include <cstdint>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"

class QvUIEventTag;
class QvUISpellCreateQueueSlot;
class QvUISpellCreateSlot;
class QvUITroopSlot;

class QvDCSpellCreate : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSpellCreate.ccbi";
    static constexpr int kSlots = 5;
    static constexpr int kMineSlots = 4;

    ENG_CREATE_FUNC(QvDCSpellCreate)
    ~QvDCSpellCreate() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    int16_t getBID() const { return _bid; }
    QvUISpellCreateSlot* getCreateSlot(int index) const {
        return index >= 0 && index < kSlots ? _create[index] : nullptr;
    }
    QvUISpellCreateQueueSlot* getQueueSlot(int index) const {
        return index >= 0 && index < kSlots ? _queue[index] : nullptr;
    }
    QvUITroopSlot* getMineSlot(int index) const { return index >= 0 && index < kMineSlots ? _mine[index] : nullptr; }
    QvButton* getFinishNowButton() const { return _btnFinishNow; }
    eng::LabelBMFont* getFinishNowGemLabel() const { return _textFinishNowGem; }
    eng::Node* getBottomFull() const { return _bottomFull; }
    eng::Node* getBottomNormal() const { return _bottomNormal; }

    void _updateSpellCreateSlot();
    void _updateSpellQueue();
    void _updateSpellTotalCount();
    void _updateMineSpellSlot();
    void _updateTime();

    void _onClickSpellTrain(eng::Object* sender);
    void _onClickCancelSpellTrain(eng::Object* sender);
    void _onClickCancelSpellTrainConfirm(eng::Object* sender);
    void _onClickFinishNow(eng::Object* sender);

private:
    void _onChangedSpellTrainingInfo(eng::Object* payload);

    QvUISpellCreateSlot* _create[kSlots] = {};
    QvUISpellCreateQueueSlot* _queue[kSlots] = {};
    QvUITroopSlot* _mine[kMineSlots] = {};
    eng::Node* _firstQueueTime = nullptr;
    QvProgressBar* _barFirstQueue = nullptr;
    eng::LabelBMFont* _textFirstQueue = nullptr;
    eng::LabelBMFont* _textTotalTime = nullptr;
    eng::LabelBMFont* _textTotalCount = nullptr;
    eng::LabelBMFont* _textFinishNowGem = nullptr;
    eng::Node* _bottomNormal = nullptr;
    eng::Node* _bottomFull = nullptr;
    QvButton* _btnFinishNow = nullptr;
    QvUIEventTag* _eventTag = nullptr;
    eng::LabelBMFont* _textCurCount = nullptr;
    int16_t _bid = -1;
};

using QvDCSpellCreateLoader = QvNodeLoader<QvDCSpellCreate, eng::LayerLoader>;
