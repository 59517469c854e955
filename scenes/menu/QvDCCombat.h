#pragma once

// The combat dialog's contents ("UI/QvDCCombat.ccbi"): the battle log in two
// tabs (0 defences, 1 attacks; five rows a page, newest first), the cost of a
// match-making search, the player's crowns and the campaign's progress, and
// the two ways on: find a match (after the cost, army and shield checks,
// posting "onClick_FindMatch") and open the campaign. The list is rebuilt on
// the frame after a tab or page change.

#include <cstdint>
#include <string>
#include <vector>

#include "core/state/QvCombatHistoryInfo.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDCTabContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;
class QvUIEventTag;
class QvUINavigationBar;

class QvDCCombat : public QvDCTabContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCCombat.ccbi";
    static constexpr int kRowsPerPage = 5;
    static constexpr int kTownHallType = 10;

    ENG_CREATE_FUNC(QvDCCombat)
    ~QvDCCombat() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onTabSelected(int tab) override;

    void _onFindEnemyClicked(eng::Object* sender);
    void onConfirmFindMatch(eng::Object* sender);
    void _onSinglePlayClicked(eng::Object* sender);
    void _onPageChanged(eng::Object* sender);
    void _updateNewContents(eng::Object* payload);

    // Fills the list for the current tab and page, then stacks the rows.
    void updateCombatHistoryUI();
    void _reArrange();

    // The records of a tab, newest first.
    static std::vector<const QvCombatHistoryInfo::stCombatRecord*> recordsOfTab(int tab);

    int getMatchCost() const { return _matchCost; }
    int getSelectedTab() const { return _selectedTab; }
    QvButton* getFindEnemyButton() const { return _btnFindEnemy; }
    QvButton* getSinglePlayButton() const { return _btnSinglePlay; }
    eng::LabelBMFont* getCostLabel() const { return _textCost; }
    eng::LabelBMFont* getCrownLabel() const { return _textCrown; }
    eng::LabelBMFont* getClearNumLabel() const { return _textClearNum; }
    eng::ScrollView* getList() const { return _list; }
    QvUINavigationBar* getNavigationBar() const { return _navigationBar; }
    eng::Node* getSinglePlayNewMark() const { return _notiSinglePlay; }

private:
    QvButton* _btnFindEnemy = nullptr;  // retained, like every bound member
    QvButton* _btnSinglePlay = nullptr;
    eng::LabelBMFont* _textCost = nullptr;
    eng::LabelBMFont* _textCrown = nullptr;
    eng::LabelBMFont* _textClearNum = nullptr;
    eng::ScrollView* _list = nullptr;
    QvUINavigationBar* _navigationBar = nullptr;
    eng::Node* _notiSinglePlay = nullptr;
    QvUIEventTag* _eventTagFindMatch = nullptr;

    int _matchCost = 0;
    int _selectedTab = 0;
    bool _refresh = false;
};

using QvDCCombatLoader = QvNodeLoader<QvDCCombat, eng::LayerLoader>;
