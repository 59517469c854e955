#pragma once

// The town-hall upgrade step (stored step 5): two talks, then arrows on the
// town hall, its upgrade button, the info dialog's upgrade button and, while
// the upgrade runs, the quick finish; a last talk once the hall is above
// level 1. It shows nothing until the main scene is open.

#include "progress/tutorial/QvITutorialStep.h"

class QvTutorialStep6 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 8;

    enum EUpgradeArrow { None = 0, TownHall = 1, UpgradeButton = 2, InfoUpgradeButton = 3, QuickFinish = 4 };

    static QvTutorialStep6* create() { return eng::createObject<QvTutorialStep6>(); }
    QvTutorialStep6() : QvITutorialStep(kEndSubStep) {}
    ~QvTutorialStep6() override = default;
    bool init() { return true; }

    // 7 above level 1, 5 while the level-1 hall's upgrade runs, else 0.
    int _getStartSubStep() const override;

    void _setUpgradeArrow(int kind);
    int _getUpgradeArrow() const { return _arrowKind; }
    bool _isStarted() const { return _started; }

    void _onSelectBuilding(eng::Object* payload);
    void _onUnselectBuilding(eng::Object* payload);
    void _onChangeBuildingUpgradeStartTime(eng::Object* payload);
    void _onMainSceneOpen(eng::Object* payload);
    void _onOpenInfoBuildingDlg(eng::Object* payload);
    void _onCloseInfoBuildingDlg(eng::Object* payload);

protected:
    void _onStart() override;
    void _postUpdate() override;
    void _update() override;
    void _addNotifications() override;
    void _removeNotifications() override;
    void _onTutorDlgClicked(eng::Object* payload) override;
    void _onTutorDlgOutroEnded(eng::Object* payload) override;
    void _onTutorDlgTalkEnded(eng::Object* /*payload*/) override {}
    void _onShowBottomMenu(eng::Object* payload) override;
    void _onHideBottomMenu(eng::Object* payload) override;

private:
    int _arrowKind = None;
    bool _menuShown = false;
    bool _started = false;
    bool _infoUpgradeMode = false;
};
