/*
 * Runs the search for an opponent from the request to the change of scene. Entering the scene's
 * layer creates the controller, whose init puts up the HUD and then sends the request chosen by
 * the find-enemy mode in the shared game data. The answer either fills that game data with the
 * target and arms a one-shot timer for the combat scene, or leads back to the loading scene.
 * Leaving the layer uninits the controller, which cancels an armed timer. The mode and its ids
 * have to be set before the scene is entered.
 */
#include "scenes/menu/QvFindEnemyScene.h"

#include <list>
#include <string>

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTableRows.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/combat/QvCombatScene.h"
#include "scenes/loading/QvLoadingScene.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/media/QvSoundSystem.h"

namespace {

// The fixed target_uid of the Tutorial2 and Tutorial5 modes: these searches name their opponent
// and ignore the target history.
constexpr int kTutorialTarget1 = 900000001;
constexpr int kTutorialTarget2 = 900000002;

// Null when there is no shared instance manager or it holds no game data. onReceiveFindTarget
// checks this before it calls _applyTarget, which uses the pointer unchecked.
QvGameData* gameData() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    return r != nullptr ? r->gameData : nullptr;
}

// A scene that could not be made leaves the running one in place.
void replaceScene(eng::Scene* scene) {
    if (scene != nullptr) {
        eng::Director::get()->replaceScene(scene);
    }
}

// The refusals shown in a dialog without a close button.
const char* refusalText(int error) {
    // A code not listed gives null, which makes onReceiveFindTarget use the common error handler
    // instead of a dialog: -88 gives the shield text, -1 gives null.
    switch (error) {
        case -88:
            return "MSG_R_BattleFail_Shield";
        case -89:
            return "MSG_R_BattleFail_Already";
        case -90:
            return "MSG_R_BattleFail_Online";
        case -113:
            return "MSG_R_BattleFail_Maintenance";
        case -114:
            return "MSG_R_BattleFail_Disable";
        default:
            return nullptr;
    }
}

// A missing key or a value that is no number counts as 0, so a target without amounts still loads.
// A JSON integer such as 10 is accepted as 10.0f.
float readFloat(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? static_cast<float>(it->value.GetDouble()) : 0.0f;
}

}  // namespace

// Scene

QvFindEnemyScene::~QvFindEnemyScene() { qvAssignRetained(_controller, nullptr); }

eng::Scene* QvFindEnemyScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    QvFindEnemyScene* layer = QvFindEnemyScene::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer, 0, 0);
    QvUIManager::attachUINode(scene);
    return scene;
}

void QvFindEnemyScene::onEnter() {
    eng::Layer::onEnter();
    // Each entry gets a new controller. create() runs init, so the HUD is loaded and the request
    // goes out right here.
    qvAssignRetained(_controller, QvFindEnemyController::create());
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (r != nullptr && r->soundSystem != nullptr && global != nullptr) {
        r->soundSystem->playBGM(global->bgm_find_match, true);
    }
}

void QvFindEnemyScene::onExit() {
    eng::Layer::onExit();
    // uninit comes before the reference is dropped, so the pending switch is cancelled even if
    // something else still retains the controller.
    if (_controller != nullptr) {
        _controller->uninit();
    }
    qvAssignRetained(_controller, nullptr);
}

// Controller

QvFindEnemyController::~QvFindEnemyController() { uninit(); }

// Succeeds even without a HUD or a UI node, and the request still goes out. The HUD has to be
// among the UI node's children before _sendRequest runs, because that is where _sendRequest looks
// for it to change its text.
bool QvFindEnemyController::init() {
    eng::Node* ui = QvUIManager::getUINode();
    if (QvHUDFindEnemy* hud = QvUILoader::load<QvHUDFindEnemy>(QvHUDFindEnemy::kLayoutFile); hud != nullptr) {
        if (ui != nullptr) {
            const eng::Size& size = ui->getContentSize();
            hud->setPosition(eng::Point(size.width * 0.5f, size.height * 0.5f));
            ui->addChild(hud, 0);
        }
    }
    _sendRequest();
    return true;
}

// May be called repeatedly, as on exit and again from the destructor: the flag limits the
// unscheduling to an armed switch.
void QvFindEnemyController::uninit() {
    if (_switchScheduled) {
        eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvFindEnemyController::onTimer), this);
        _switchScheduled = false;
    }
}

// Each case of the switch picks the endpoint and its parameters, and the shared tail adds the URL
// and the callback. A revenge without a cid and an unlisted mode return early and send nothing.
void QvFindEnemyController::_sendRequest() {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return;
    }
    QvFindEnemyInfo* info = data->getFindEnemyInfo();
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    const char* endpoint = nullptr;
    const int mode = static_cast<int>(info->getFindEnemyMode());
    // 4 to 6 cover the two tutorial modes and SinglePlay, which show the campaign text. The test
    // rests on the enum's values, so a mode added or renumbered there has to be checked against
    // this range.
    if (mode >= 4 && mode <= 6) {
        if (eng::Node* ui = QvUIManager::getUINode()) {
            for (eng::Node* child : ui->getChildren()) {
                if (auto* hud = dynamic_cast<QvHUDFindEnemy*>(child)) {
                    hud->setLoadingTextSID("SinglePlay_Text");
                }
            }
        }
    }
    switch (mode) {
        case QvFindEnemyInfo::eFindEnemyMode_FindMatch: {
            // The list is newest first: its front goes out as prev_target and the rest, joined by
            // commas, as prev_history. A history of 103, 102, 101 sends "103" and "102,101"; a
            // single entry sends an empty prev_history.
            const std::list<int32_t> history = data->targetHistory;
            if (history.empty()) {
                endpoint = "find_target.php";
                param->addString("session", data->session);
                break;
            }
            endpoint = "find_next_target.php";
            std::string older;
            for (auto it = std::next(history.begin()); it != history.end(); ++it) {
                older += (older.empty() ? "" : ",") + std::to_string(*it);
            }
            param->addString("session", data->session);
            param->addString("prev_target", std::to_string(history.front()));
            param->addString("prev_history", older);
            break;
        }
        case QvFindEnemyInfo::eFindEnemyMode_Revenge:
            if (info->getRevengeCID() == 0) {
                return;
            }
            endpoint = "revenge.php";
            param->addString("session", data->session);
            param->addInt("cid", info->getRevengeCID());
            break;
        case QvFindEnemyInfo::eFindEnemyMode_QuillCombat:
            endpoint = "quill_combat_find_target.php";
            param->addString("session", data->session);
            param->addString("quill_id", info->getTargetQuillID());
            break;
        case QvFindEnemyInfo::eFindEnemyMode_Tutorial2:
        case QvFindEnemyInfo::eFindEnemyMode_Tutorial5:
            endpoint = "tutorial_find_target.php";
            param->addInt("target_uid",
                          mode == QvFindEnemyInfo::eFindEnemyMode_Tutorial2 ? kTutorialTarget1 : kTutorialTarget2);
            param->addString("session", data->session);
            break;
        case QvFindEnemyInfo::eFindEnemyMode_SinglePlay:
            endpoint = "singleplay_find_target.php";
            param->addString("session", data->session);
            param->addInt("singleplay_id", info->getSinglePlayID());
            break;
        default:
            return;
    }
    // Each case that breaks out of the switch has set the endpoint, so it is not null here.
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->setCallback(qv_remoteapi_selector(QvFindEnemyController::onReceiveFindTarget));
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
}

void QvFindEnemyController::onReceiveFindTarget(int status, rapidjson::Document& answer) {
    if (status != 0) {
        onReloadGame();
        return;
    }
    int error = 0;
    // An answer that says nothing usable leaves the search, as a visit's does.
    if (!answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
        onReloadGame();
        return;
    }
    // A refusal applies nothing and arms no switch.
    if (error < 0) {
        // A code with its own text keeps the search screen up until the dialog calls onReloadGame.
        // Other negative codes go to the common handler and then straight home.
        if (const char* sid = refusalText(error)) {
            QvDialog* dialog = QvUIManager::ShowTextDialogConfirm(
                QvTableUtil::getString(sid), QvTableUtil::getString("Dialog_Title_BattleFail"), this,
                eng_callfuncN_selector(QvFindEnemyController::onReloadGame), this,
                eng_callfuncN_selector(QvFindEnemyController::onReloadGame));
            if (dialog != nullptr) {
                dialog->setCloseButtonEnable(false);
            }
        } else {
            if (QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
                r != nullptr && r->commonPacketController != nullptr) {
                r->commonPacketController->HandleError(error);
            }
            onReloadGame();
        }
        return;
    }
    QvGameData* data = gameData();
    if (data == nullptr) {
        return;
    }
    // The player's own data and the stage list below are applied whether or not the answer brings
    // a base.
    if (auto user = answer.FindMember("user"); user != answer.MemberEnd() && user->value.IsObject()) {
        data->updateUserInfoFromJSON(user->value);
    }
    bool based = false;
    if (auto target = answer.FindMember("target"); target != answer.MemberEnd() && target->value.IsObject()) {
        based = _applyTarget(target->value);
    }
    if (auto stages = answer.FindMember("singleplay"); stages != answer.MemberEnd() && stages->value.IsArray()) {
        data->updateSinglePlayInfoFromJSON(stages->value);
    }
    // No base to attack: back home, so that nobody (in the tutorial too) waits for ever.
    if (!based) {
        onReloadGame();
    }
}

bool QvFindEnemyController::_applyTarget(const rapidjson::Value& target) {
    QvGameData* data = gameData();
    float gold = 0.0f;
    float mana = 0.0f;
    if (auto user = target.FindMember("user"); user != target.MemberEnd() && user->value.IsObject()) {
        data->updateTargetUserInfoFromJSON(user->value);
        int uid = 0;
        if (QvJSONReadUtil::readInt(user->value, "uid", uid)) {
            // There is no check of the mode here: a target found by revenge or in the campaign
            // joins the history too, and the next FindMatch search sends it.
            data->insertCurTarget(uid);
        }
        gold = readFloat(user->value, "gold");
        mana = readFloat(user->value, "mana");
    }
    if (auto allied = target.FindMember("army_allied"); allied != target.MemberEnd() && allied->value.IsArray()) {
        data->updateTargetAlliedArmyInfoFromJSON(allied->value);
    }
    auto buildings = target.FindMember("building");
    // Only the type counts: an empty array is a base, while a missing key or an object is not.
    const bool based = buildings != target.MemberEnd() && buildings->value.IsArray();
    if (based) {
        data->updateAllBuildingFromJSON(buildings->value, false);
        // A further base that arrives while the switch is armed updates the data but does not
        // restart the delay.
        if (!_switchScheduled) {
            eng::Director::get()->getScheduler()->scheduleOnce(eng_schedule_selector(QvFindEnemyController::onTimer),
                                                               this, kSwitchDelay);
            _switchScheduled = true;
        }
    }
    // Runs after the building update, and also when no base came; amounts the target did not give
    // are 0.
    data->updateResourceStorageAmount(gold, mana, false);
    data->updateMineResourceStorageAmount();
    return based;
}

void QvFindEnemyController::onTimer(float) {
    // The one-shot timer is spent, so the flag is cleared before the scene changes; otherwise
    // uninit would unschedule it again on the way out.
    _switchScheduled = false;
    replaceScene(QvCombatScene::createScene());
}

void QvFindEnemyController::onReloadGame(eng::Object*) {
    // Cancelling first keeps an armed switch from replacing the loading scene with the combat
    // scene.
    uninit();
    replaceScene(QvLoadingScene::createScene(false));
}

// HUD

QvHUDFindEnemy::~QvHUDFindEnemy() {
    qvAssignRetained(_btnExit, nullptr);
    qvAssignRetained(_textLoading, nullptr);
}

bool QvHUDFindEnemy::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "btnExit") {
        return qvBindMember(_btnExit, node);
    }
    if (name == "textLoading") {
        return qvBindMember(_textLoading, node);
    }
    return false;
}

// Either member may have stayed unbound, hence the null checks. The default text set at the end is
// replaced later by _sendRequest for the campaign and tutorial modes.
void QvHUDFindEnemy::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_btnExit != nullptr) {
        _btnExit->m_pkCallbackTarget = this;
        _btnExit->m_pfnCallback = eng_callfuncN_selector(QvHUDFindEnemy::onExitClicked);
        QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
        if (r != nullptr && r->tutorialController != nullptr && r->tutorialController->inTutorial()) {
            _btnExit->setVisible(false);
        }
    }
    if (_textLoading != nullptr) {
        _textLoading->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
    setLoadingTextSID("Searching_Text");
}

void QvHUDFindEnemy::setLoadingTextSID(const std::string& sid) {
    if (_textLoading != nullptr) {
        _textLoading->setString(QvTableUtil::getString(sid));
    }
}

// Leaves the controller alone: the change of scene runs QvFindEnemyScene::onExit, which cancels a
// pending switch.
void QvHUDFindEnemy::onExitClicked(eng::Object*) { replaceScene(QvLoadingScene::createScene(false)); }
