#pragma once

// The campaign: the dialog's contents ("UI/QvDCSinglePlay.ccbi") show the
// stages ten to a page, two lines of five slots, with a page bar; stages
// beyond the highest cleared one plus one are locked. A tap on an open stage
// posts "onClickSinglePlay" with its id, or a system message when the boss is
// cooling down or there is no army.

#include <cstdint>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvUIEventTag;
class QvUINavigationBar;

// One stage ("UI/QvUISinglePlaySlot.ccbi").
class QvUISinglePlaySlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUISinglePlaySlot.ccbi";

    ENG_CREATE_FUNC(QvUISinglePlaySlot)
    ~QvUISinglePlaySlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    // Without a table row for the id only the id and flag are kept.
    virtual void setSinglePlayID(int id, bool locked);

    int getSinglePlayID() const { return _id; }
    bool isLocked() const { return _locked; }
    // A bound member by its layout name; null when not bound.
    eng::Node* getMember(const std::string& name) const;
    // "+12 500" for 12500, "0" for 0.
    static std::string rewardText(int amount);

protected:
    void _setRewardText(int gold, int mana);
    void _showGem(int gem);
    // Binds one of the names; false for another name or a node of the wrong kind.
    bool _bind(const char* const* names, eng::Node** slots, int count, const std::string& name, eng::Node* node);

private:
    static constexpr int kMemberCount = 12;
    eng::Node* _members[kMemberCount] = {};  // retained
    int _id = 0;
    bool _locked = false;
};

// A boss stage ("UI/QvUISinglePlaySlot_Boss.ccbi"): after a try it cools
// down for the row's "cooltime" seconds, shown in "textTime".
class QvUISinglePlaySlot_Boss : public QvUISinglePlaySlot {
public:
    static constexpr const char* kLayoutFile = "UI/QvUISinglePlaySlot_Boss.ccbi";

    ENG_CREATE_FUNC(QvUISinglePlaySlot_Boss)
    ~QvUISinglePlaySlot_Boss() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void setSinglePlayID(int id, bool locked) override;
    virtual bool getInCoolTime() const { return _inCoolTime; }
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void _updateTimeUI();
    eng::Node* getBossMember(const std::string& name) const;

private:
    static constexpr int kBossMemberCount = 4;
    eng::Node* _bossMembers[kBossMemberCount] = {};  // retained
    bool _inCoolTime = false;
};

class QvDCSinglePlay : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSinglePlay.ccbi";
    static constexpr int kStagesPerPage = 10;
    static constexpr int kStagesPerLine = 5;

    ENG_CREATE_FUNC(QvDCSinglePlay)
    ~QvDCSinglePlay() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    // The slot of stage 1 on the page, or null.
    QvUISinglePlaySlot* getFirstSinglePlaySlot() const;
    void _onClickSinglePlaySlot(eng::Object* sender);
    void _onPageChanged(eng::Object* sender);
    static int _getPageFromSinglePlayID(int id) { return id / kStagesPerPage; }

    int getHighestCleared() const { return _highestCleared; }
    eng::Node* getContainer() const { return _container; }
    QvUINavigationBar* getNavigationBar() const { return _navigationBar; }

private:
    void _updatePage();

    eng::Node* _container = nullptr;              // retained
    QvUINavigationBar* _navigationBar = nullptr;  // retained
    int _highestCleared = 0;
};

using QvDCSinglePlayLoader = QvNodeLoader<QvDCSinglePlay, eng::LayerLoader>;
using QvUISinglePlaySlotLoader = QvNodeLoader<QvUISinglePlaySlot, eng::LayerLoader>;
using QvUISinglePlaySlot_BossLoader = QvNodeLoader<QvUISinglePlaySlot_Boss, eng::LayerLoader>;
