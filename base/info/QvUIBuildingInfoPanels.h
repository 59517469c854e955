#pragma once

// The right-hand panels of the building info dialog, each from its own
// layout: one text, a text with stat lines, the troop a barracks' next level
// unlocks, a camp's capacity with up to ten troop or spell slots, and the
// buildings a town hall's next level makes available (as building slots
// with a picture and a "+" count). A tap on a troop of the barracks or camp
// panel opens the troop info dialog.

#include <array>
#include <cstdint>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIPairLines;
class QvUITroopSlot;

// The member binding, description text and exit of the five panels.
class QvUIBuildingInfoPanel : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ~QvUIBuildingInfoPanel() override;
    void onExit() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setText(const std::string& text);
    eng::LabelBMFont* getDescText() const { return _textDesc; }

protected:
    eng::LabelBMFont* _textDesc = nullptr;  // retained
};

class QvUIInfoPanel_1Stage : public QvUIBuildingInfoPanel {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIInfoPanel_1Stage.ccbi";
    ENG_CREATE_FUNC(QvUIInfoPanel_1Stage)
};

class QvUIInfoPanel_2Stage : public QvUIBuildingInfoPanel {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIInfoPanel_2Stage.ccbi";
    ENG_CREATE_FUNC(QvUIInfoPanel_2Stage)
    ~QvUIInfoPanel_2Stage() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    QvUIPairLines* getPairLines() const { return _lines; }

private:
    QvUIPairLines* _lines = nullptr;  // retained
};

class QvUIInfoPanel_TroopTentUpgrade : public QvUIBuildingInfoPanel {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIInfoPanel_TroopTentUpgrade.ccbi";
    ENG_CREATE_FUNC(QvUIInfoPanel_TroopTentUpgrade)
    ~QvUIInfoPanel_TroopTentUpgrade() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // The troop in the slot at the player's level, with its name.
    void setTroopType(int8_t type);
    int8_t getTroopType() const { return _troopType; }
    // Opens the troop info dialog of the type; nothing before one is set.
    void onClickTroopSlot(eng::Object* sender);

    QvUITroopSlot* getTroopSlot() const { return _slot; }
    eng::LabelBMFont* getTroopNameText() const { return _textTroopName; }

private:
    QvUITroopSlot* _slot = nullptr;              // retained
    eng::LabelBMFont* _textTroopName = nullptr;  // retained
    int8_t _troopType = -1;
};

class QvUIInfoPanel_TroopCampInfo : public QvUIBuildingInfoPanel {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIInfoPanel_TroopCampInfo.ccbi";
    static constexpr int kSlotCount = 10;
    static constexpr int kTagInDialog = 191919;
    static constexpr float kNumberGap = 30.0f;

    ENG_CREATE_FUNC(QvUIInfoPanel_TroopCampInfo)
    ~QvUIInfoPanel_TroopCampInfo() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // The title's text and the number text right of it.
    void setCapacity(const std::string& number, const std::string& titleSID);
    // A count below 1 hides the slot; a level below 0 is not shown.
    void setTroopInfo(int index, int8_t type, int count, int level = -1);
    // Opens the troop info dialog of a troop or spell slot.
    void _onClickTroopSlot(eng::Object* sender);

    QvUITroopSlot* getSlot(int index) const;
    eng::LabelBMFont* getTitleText() const { return _textTitle; }
    eng::LabelBMFont* getNumText() const { return _textNum; }

private:
    std::array<QvUITroopSlot*, kSlotCount> _slots{};  // retained
    eng::LabelBMFont* _textTitle = nullptr;           // retained
    eng::LabelBMFont* _textNum = nullptr;             // retained
};

class QvUIInfoPanel_TownHallUpgrade : public QvUIBuildingInfoPanel {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIInfoPanel_TownHallUpgrade.ccbi";

    ENG_CREATE_FUNC(QvUIInfoPanel_TownHallUpgrade)
    ~QvUIInfoPanel_TownHallUpgrade() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // The buildings the town hall's next level adds, in columns of two.
    void updateTownHallUpgradeUI();
    // A slot of the type in the container when level `next` allows more of it than `cur`.
    void addBuildingAvailableInfo(int16_t type, int8_t cur, int8_t next, eng::Node* container);

    eng::ScrollView* getList() const { return _list; }

private:
    eng::ScrollView* _list = nullptr;  // retained
};

class QvUIBuildingInfoSlot : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIBuildingInfoSlot.ccbi";
    static constexpr float kPictureScale = 1.5f;

    ENG_CREATE_FUNC(QvUIBuildingInfoSlot)
    ~QvUIBuildingInfoSlot() override;
    void onExit() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // The type's level-1 view in the picture holder.
    void setBuildingType(int16_t type);
    void setCount(int count);
    eng::LabelBMFont* getCountText() const { return _textCount; }
    eng::Layer* getImageLoad() const { return _imageLoad; }

private:
    eng::LabelBMFont* _textCount = nullptr;  // retained
    eng::Layer* _imageLoad = nullptr;        // retained
};

using QvUIInfoPanel_1StageLoader = QvNodeLoader<QvUIInfoPanel_1Stage, eng::LayerLoader>;
using QvUIInfoPanel_2StageLoader = QvNodeLoader<QvUIInfoPanel_2Stage, eng::LayerLoader>;
using QvUIInfoPanel_TroopTentUpgradeLoader = QvNodeLoader<QvUIInfoPanel_TroopTentUpgrade, eng::LayerLoader>;
using QvUIInfoPanel_TroopCampInfoLoader = QvNodeLoader<QvUIInfoPanel_TroopCampInfo, eng::LayerLoader>;
using QvUIInfoPanel_TownHallUpgradeLoader = QvNodeLoader<QvUIInfoPanel_TownHallUpgrade, eng::LayerLoader>;
using QvUIBuildingInfoSlotLoader = QvNodeLoader<QvUIBuildingInfoSlot, eng::LayerLoader>;

class QvBuildingRender;

// A building view made a still picture for the info dialogs: centred anchor,
// the scale, a wall unjoined, the turret at 50 degrees, particles hidden.
void qvPrepareBuildingPicture(QvBuildingRender* view, int16_t type, float scale);
