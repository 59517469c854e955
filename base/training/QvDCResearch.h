#pragma once

// The laboratory's dialog ("UI/QvDCResearch.ccbi"): a button per troop type
// (1-10) and spell type (51-53) with its level and next research price,
// locks by barracks, spell factory and laboratory level, the running
// research with its levels, picture and time left, and finishing it at once
// for gems. A type tap opens the info dialog in upgrade mode, which starts
// research itself. Prices are read once, when the layout is loaded.

#include <cstdint>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvUITimeGemButton;
class QvUITroopSlot;

class QvDCResearch : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCResearch.ccbi";
    static constexpr int kButtons = 15;
    static constexpr int kTagPicture = 1000;
    enum EPriceChild { kGoldIcon = 1, kManaIcon = 2, kPriceLabel = 3, kNoMoreLabel = 4 };

    ENG_CREATE_FUNC(QvDCResearch)
    ~QvDCResearch() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void setBID(int16_t bid) { _bid = bid; }
    int16_t getBID() const { return _bid; }
    void updateUI();
    void updateTroopButtonUI();
    void updateBottomUI();
    void updateTimeUI();

    QvUITroopSlot* getTypeButton(int index) const {
        return index >= 1 && index <= kButtons ? _btn[index - 1] : nullptr;
    }
    eng::Node* getPriceNode(int index) const { return index >= 1 && index <= kButtons ? _price[index - 1] : nullptr; }
    QvUITimeGemButton* getFinishNowButton() const { return _btnFinishNow; }
    QvUITimeGemButton* getFinishNowStoppedButton() const { return _btnFinishNowStopped; }
    eng::LabelBMFont* getCurrentLevelText() const { return _textCur; }
    eng::LabelBMFont* getNextLevelText() const { return _textNext; }
    eng::Node* getLevelNode() const { return _level; }

    void onTroopButtonClicked(eng::Object* sender);
    void onFinishResearchClicked(eng::Object* sender);
    void onRequestFinishNow(eng::Object* payload);
    void notifyFinishNow(eng::Object* sender);

private:
    void onChangeResearchInfo(eng::Object* payload);
    void onShopOpened(eng::Object* payload);

    QvUITroopSlot* _btn[kButtons] = {};
    eng::Node* _price[kButtons] = {};
    eng::Node* _bottomStopped = nullptr;
    eng::Node* _bottomExist = nullptr;
    eng::Node* _bottomEmpty = nullptr;
    QvUITimeGemButton* _btnFinishNow = nullptr;
    QvUITimeGemButton* _btnFinishNowStopped = nullptr;
    eng::Node* _loadImage = nullptr;
    eng::LabelBMFont* _textCur = nullptr;
    eng::LabelBMFont* _textNext = nullptr;
    eng::Node* _level = nullptr;
    int _buttonType[kButtons] = {};
    int16_t _bid = -1;
};

using QvDCResearchLoader = QvNodeLoader<QvDCResearch, eng::LayerLoader>;
