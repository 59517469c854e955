#pragma once

// The widgets the building and unit views float over themselves, each read
// from "UI/" + its class name + ".ccbi" (the collect bubble is built in
// code), with its layout members bound by name. The building views hand a
// building record or a building id through QvWidgetBuilding.

#include <cstdint>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "world/widgets/QvWidgetHP.h"

class QvBuilding;
class QvCharacter;
class MSG_onUpdateTickResourceMine;

// What every widget over a building is given.
class QvWidgetBuilding : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvWidgetBuilding)
    virtual void setBuildingGameData(const QvBuilding* building) { _building = building; }
    const QvBuilding* getBuildingGameData() const { return _building; }
    virtual void setBID(int16_t bid) { _bid = bid; }
    int16_t getBID() const { return _bid; }
    bool onAssignLayoutMember(eng::Object*, const std::string&, eng::Node*) override { return false; }
    void onNodeLoaded(eng::Node*, eng::NodeLoader*) override {}

protected:
    const QvBuilding* _building = nullptr;  // the player state's
    int16_t _bid = -1;
};

// The name and level of the selected building: "textName", "textLevel".
class QvWidgetBuildingName : public QvWidgetBuilding {
public:
    ENG_CREATE_FUNC(QvWidgetBuildingName)
    ~QvWidgetBuildingName() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void setBuildingGameData(const QvBuilding* building) override;
    // Level 0, type 60 and the types of 14002..15040, 15043..17050 and
    // 18001..18149 show no level.
    static bool showsLevel(int16_t type, int level);

private:
    eng::LabelBMFont* _textName = nullptr;   // retained
    eng::LabelBMFont* _textLevel = nullptr;  // retained
};

// The clan name over the clan camp: "textClanName" on "kBG" (the label's
// width + 20); hidden without a name.
class QvWidgetClanName : public QvWidgetBuilding {
public:
    static constexpr float kPlateMargin = 20.0f;
    ENG_CREATE_FUNC(QvWidgetClanName)
    ~QvWidgetClanName() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void updateUI(eng::Object* payload = nullptr);

private:
    eng::LabelTTF* _textClanName = nullptr;  // retained
    eng::Scale9Sprite* _bg = nullptr;        // retained
};

// The badge of a clan troop fighting for another base.
class QvWidgetCharAllied : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvWidgetCharAllied)
    ~QvWidgetCharAllied() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void setCharGameData(const QvCharacter* character);
    const QvCharacter* getCharGameData() const { return _character; }
    eng::Layer* getIcon(int which) const { return _icons[which]; }
    eng::Node* getLoadMark() const { return _loadMark; }
    enum EIcon { kAttackIconBG, kDefenseIconBG, kAttackIcon, kDefenseIcon, kDefenseMobIcon, kIconCount };

private:
    void _setEmblem(int mark);

    const QvCharacter* _character = nullptr;
    eng::Layer* _icons[kIconCount] = {};  // retained
    eng::Node* _loadMark = nullptr;       // retained
};

// The harvest bubble over a gold mine or a mana collector: shown once the
// row's "bubble_cooltime" has passed since the later of the last collect and
// the building's "var_time"; a tap on it (or the selection of its building)
// collects. The red sprite shows while the player's store is full.
class QvWidgetBuildingCollect : public QvWidgetBuilding {
public:
    static constexpr int kTagNormal = 1014;
    static constexpr int kTagFull = 1015;
    enum EKind { kNone = 0, kGold = 1, kMana = 2 };

    ENG_CREATE_FUNC(QvWidgetBuildingCollect)
    ~QvWidgetBuildingCollect() override;
    bool init() override;
    void setBuildingGameData(const QvBuilding* building) override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    void touchEnded(eng::Touch* touch, eng::Event* event) override;

    int getKind() const { return _kind; }
    bool getTakesTouches() const { return _takesTouches; }
    uint32_t getLastCollectTime() const { return _lastCollect; }
    void _onUpdateTick(float dt);

private:
    void _onResourceAmountUpdateTick(float dt);
    void _onVarTime(eng::Object* payload);
    void _onSelectBuilding(eng::Object* payload);
    void _onMenuCollect(eng::Object* payload);
    void _updateState();
    void _doCollect(bool byTouch);
    void _hide();
    void _postTick() const;
    bool _isMine(eng::Object* payload) const;

    int _kind = kNone;
    uint32_t _lastCollect = 0;
    bool _takesTouches = false;
    // The tick's message, made once and posted again at every tick.
    mutable MSG_onUpdateTickResourceMine* _tickMessage = nullptr;
};

// The "Full" bubble over an army camp, a gold storage or a mana storage:
// "textDesc".
class QvWidgetBuildingBubble : public QvWidgetBuilding {
public:
    ENG_CREATE_FUNC(QvWidgetBuildingBubble)
    ~QvWidgetBuildingBubble() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void setBID(int16_t bid) override;
    void onEnter() override;
    void onExit() override;
    void updateUI(eng::Object* payload = nullptr);

private:
    eng::LabelBMFont* _textDesc = nullptr;  // retained
};

class QvProgressBar;

// The countdown over a building under construction or being removed:
// "kBar", "textLeftTime"; every 0.1 s until done.
class QvWidgetBuildingUpgrade : public QvWidgetBuilding {
public:
    ENG_CREATE_FUNC(QvWidgetBuildingUpgrade)
    ~QvWidgetBuildingUpgrade() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void setBuildingGameData(const QvBuilding* building) override;
    void updateUI(float dt = 0.0f);
    QvProgressBar* getBar() const { return _bar; }
    eng::LabelBMFont* getLabel() const { return _textLeftTime; }

private:
    QvProgressBar* _bar = nullptr;              // retained
    eng::LabelBMFont* _textLeftTime = nullptr;  // retained
};

// What the training, research and brewing widgets share: "kBar", "kIcon"
// (holding the item's icon) and "textTime".
class QvWidgetProduction : public QvWidgetBuilding {
public:
    static constexpr int kIconZ = 1017;
    ~QvWidgetProduction() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    QvProgressBar* getBar() const { return _bar; }
    eng::LabelBMFont* getLabel() const { return _textTime; }
    int getIconType() const { return _iconType; }

protected:
    // Replaces the icon when the type changes; an empty file leaves none.
    void _setIcon(int type, const std::string& file);
    void _setPercent(float percent);
    void _setText(const std::string& text);

    QvProgressBar* _bar = nullptr;          // retained
    eng::Layer* _icon = nullptr;            // retained
    eng::LabelBMFont* _textTime = nullptr;  // retained
    int _iconType = 0;
};

// The training queue over a barracks.
class QvWidgetTroopTrain : public QvWidgetProduction {
public:
    ENG_CREATE_FUNC(QvWidgetTroopTrain)
    void setBID(int16_t bid) override;
    void onEnter() override;
    void onExit() override;
    void updateUI(eng::Object* payload = nullptr);
    void updateTimeUI(float dt = 0.0f);
};

// The research over the laboratory; hidden while the laboratory upgrades.
class QvWidgetTroopResearch : public QvWidgetProduction {
public:
    ENG_CREATE_FUNC(QvWidgetTroopResearch)
    void setBID(int16_t bid) override;
    void onEnter() override;
    void onExit() override;
    void updateUI(eng::Object* payload = nullptr);
    void updateTimeUI(float dt = 0.0f);

private:
    void _onUpgradeStart(eng::Object* payload);
};

// The brewing over the spell factory, every frame while a spell brews.
class QvWidgetSpellTrain : public QvWidgetProduction {
public:
    ENG_CREATE_FUNC(QvWidgetSpellTrain)
    void onEnter() override;
    void onExit() override;
    void updateUI(eng::Object* payload = nullptr);
    void updateTimeUI(float dt = 0.0f);
};

// Puts the widget classes into the layout reader's registry.
void qvRegisterWorldWidgets();
