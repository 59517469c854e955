#pragma once

// The nickname step (stored step 8, the last): two top-most talks, then the
// nickname dialog; the chosen name goes to "set_nickname.php" and the step
// ends once the server has taken it. It shows nothing until the main scene
// is open.

#include <rapidjson/fwd.h>

#include "progress/tutorial/QvITutorialStep.h"

class QvDCNickName;

class QvTutorialStep9 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 4;

    static QvTutorialStep9* create() { return eng::createObject<QvTutorialStep9>(); }
    QvTutorialStep9() : QvITutorialStep(kEndSubStep) {}
    ~QvTutorialStep9() override;
    bool init() { return true; }

    // 3 when the player already has a nickname, else 0.
    int _getStartSubStep() const override;

    QvDCNickName* _getNickNameDialog() const { return _nickDialog; }

    void _onClickNickNameConfirm(eng::Object* payload);
    void _onMainSceneOpen(eng::Object* payload);
    void _onReceiveSetNickName(int status, rapidjson::Document& answer);

protected:
    void _onStart() override;
    void _postUpdate() override;
    void _update() override;
    void _addNotifications() override;
    void _removeNotifications() override;
    void _onTutorDlgClicked(eng::Object* payload) override;

private:
    void _setConfirmEnabled(bool enabled);
    // An answer that could not be used: the dialog takes a new try and says why.
    void _retryNickName();

    QvDCNickName* _nickDialog = nullptr;  // retained while open
    bool _started = false;
};
