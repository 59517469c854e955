/*
 * Receives the back key through a delegate member and hands it to the last dialog under the
 * running scene's UI root. The destructor must unregister that member, since the dispatcher keeps
 * only a plain pointer to it.
 */
#include "QvSceneManager.h"

#include "EngDirector.h"
#include "EngLayer.h"
#include "QvDialog.h"
#include "QvPlatformUtil.h"
#include "QvUIManager.h"

QvSceneManager::~QvSceneManager() { eng::Director::get()->getKeypadDispatcher()->removeDelegate(&_backKey); }

bool QvSceneManager::init() {
    eng::Director::get()->getKeypadDispatcher()->addDelegate(&_backKey);
    return true;
}

void QvSceneManager::quitGame(eng::Object*) { QvPlatformUtil::onGameExit(false); }

void QvSceneManager::keyBackClicked() { passBackKeyToDialog(); }

bool QvSceneManager::passBackKeyToDialog() {
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    eng::Node* root = scene != nullptr ? scene->getChildByTag(QvUIManager::kUIRootTag) : nullptr;
    if (root == nullptr) {
        return false;
    }
    const std::vector<eng::Node*>& children = root->getChildren();
    // Walks from the last child back: with dialogs A and then B open, B takes the key and A is not
    // asked.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* dialog = dynamic_cast<QvDialog*>(*it)) {
            eng::RefPtr<QvDialog> keep(dialog);  // the key may close it
            dialog->onKeyBackClicked();
            return true;
        }
    }
    return false;
}
