/*
 * Creates the notice, stores its title id and adds it to the running scene at z-order 2; setInfo()
 * fills in block time and reason afterwards.
 */
#include "QvDCBlockLogin.h"

#include "EngDirector.h"

QvDCBlockLogin* QvDCBlockLogin::open(const std::string& titleId) {
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    QvDCBlockLogin* dialog = create();
    if (scene == nullptr || dialog == nullptr) {
        return nullptr;
    }
    dialog->_titleId = titleId;
    scene->addChild(dialog, 2);
    return dialog;
}

void QvDCBlockLogin::setInfo(uint32_t blockedTime, int reason) {
    _blockedTime = blockedTime;
    _reason = reason;
}
