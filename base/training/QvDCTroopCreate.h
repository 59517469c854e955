#pragma once

// The barracks' training dialog ("UI/QvDCTroopCreate.ccbi"): the ten troop
// types with price, level and queued count, the queue of up to five types
// with a cancel button each, the time left, the army camps' fill and a
// finish-now button paid in gems. It changes nothing itself: every action is
// a notification for the troop training controller, and it redraws when the
// barracks' queue changes. The opener calls setBID after opening it.

#include <cstdint>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"

class QvUIEventTag;

class QvDCTroopCreate : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCTroopCreate.ccbi";
    static constexpr int kTroopTypes = 10;
    static constexpr int kQueueSlots = 5;
    static constexpr int kTagQueueIcon = 1025;
    static constexpr float kTimeInterval = 0.1f;

    ENG_CREATE_FUNC(QvDCTroopCreate)
    ~QvDCTroopCreate() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    void setBID(int16_t bid);
    int16_t getBID() const { return _bid; }
    QvButton* getTroopButton(int type) const;
    eng::LabelBMFont* getPriceLabel(int type) const;
    QvButton* getFinishNowButton() const { return _btnFinishNow; }
    eng::LabelBMFont* getFinishNowLabel() const { return _textFinishNow; }
    eng::LabelBMFont* getTotalTimeLabel() const { return _textTotalTime; }
    eng::LabelBMFont* getFirstQueueLabel() const { return _textFirstQueue; }
    QvProgressBar* getFirstQueueBar() const { return _barFirstQueue; }

    void updateTroopCount();
    void updateTroopPrice();
    void updateTroopQueueInfo();
    void updateTroopEnable();
    void updateTimeUI(float dt);

    void onTroopTrainClicked(eng::Object* sender);
    void onTroopTrainCancelClicked(eng::Object* sender);
    void onTroopInfoClicked(eng::Object* sender);
    void onTroopTrainFinishNow(eng::Object* sender);

    // The gold and mana of the troops queued here and not yet sent.
    void _getQueueTrainingCost(int& gold, int& mana) const;

private:
    void onUpdateQueue(eng::Object* payload);
    void onFinishNowResponse(eng::Object* payload);
    int _queueHousing() const;

    QvButton* _btnTroop[kTroopTypes] = {};
    QvButton* _btnTroopInfo[kTroopTypes] = {};
    eng::LabelBMFont* _textPrice[kTroopTypes] = {};
    eng::Node* _goldIcon[kTroopTypes] = {};
    eng::Node* _manaIcon[kTroopTypes] = {};
    eng::LabelBMFont* _textCount[kTroopTypes] = {};
    eng::LabelBMFont* _textLevel[kTroopTypes] = {};
    eng::LabelBMFont* _textWarning[kTroopTypes] = {};
    eng::Node* _queue[kQueueSlots] = {};
    eng::Node* _queueImg[kQueueSlots] = {};
    eng::LabelBMFont* _queueCount[kQueueSlots] = {};
    QvButton* _btnCancel[kQueueSlots] = {};
    eng::LabelBMFont* _textTotalCount = nullptr;
    eng::LabelBMFont* _textTotalTime = nullptr;
    eng::LabelBMFont* _textFirstQueue = nullptr;
    QvProgressBar* _barFirstQueue = nullptr;
    eng::Node* _firstQueueTime = nullptr;
    QvButton* _btnFinishNow = nullptr;
    eng::LabelBMFont* _textFinishNow = nullptr;
    QvUIEventTag* _eventTag = nullptr;
    eng::Node* _bottomNormal = nullptr;
    eng::Node* _bottomFull = nullptr;
    eng::Node* _infoLayer = nullptr;
    int16_t _bid = 0;
    bool _timing = false;
};

using QvDCTroopCreateLoader = QvNodeLoader<QvDCTroopCreate, eng::LayerLoader>;
