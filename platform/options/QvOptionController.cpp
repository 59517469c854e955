/*
 * Applies the saved sound switches and victory message at start-up, writes them back, and runs the
 * options and language dialogs. The two sound switches live in the shared sound system and the
 * message in the controller; each save rebuilds the file from both. A dialog button changes the
 * sound system directly and then posts a notification, so the change has to come before the post.
 * Logouts and language changes ask a yes/no question first. The platform logout ends in a poll of
 * the shared flag g_bReloadGame, and a raised flag triggers the reload.
 */
#include "platform/options/QvOptionController.h"

#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "platform/bridge/QvPlatformUtil_Quill.h"
#include "scenes/flow/QvSceneNotifications.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "engine/io/EngFileUtils.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "logic/tables/QvTableRows.h"
#include "platform/login/QvDCLogin.h"
#include "progress/tutorial/QvTutorialController.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"
#include "world/media/QvSoundSystem.h"

#include <rapidjson/document.h>

namespace {

// Looked up at each call, with no pointer kept, so a purge of the shared instance leaves nothing
// stale here.
QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

// Observers run inside the call, so a setting saved by a handler is already written when this
// returns. Without a payload the observers get null.
void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

// Deletes in the order listed. The names are bare, without the writable path that readFile is
// given.
void deleteFiles(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        QvJSONFileUtil::deleteFile(name);
    }
}

}  // namespace

// The payload is autoreleased, so the poster does not own it; an observer that needs the text
// later must copy it, as _onSaveVictoryMessage does.
MSG_onSaveVictoryMessage* MSG_onSaveVictoryMessage::create(const std::string& message) {
    auto* payload = new MSG_onSaveVictoryMessage();
    payload->autorelease();
    payload->setmessage(message);
    return payload;
}

// ---- controller

QvOptionController::QvOptionController() {
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    // The handlers that capture this would dangle after the controller's end if the destructor did
    // not remove them.
    centre->addObserver(this, qvnotify::kOptionButtonClicked, [this](eng::Object* p) { _openOption(p); });
    centre->addObserver(this, qvnotify::kQuillLogout, [this](eng::Object* p) { _logoutQuill(p); });
    centre->addObserver(this, qvnotify::kQuillUnregister, [](eng::Object*) {});
    centre->addObserver(this, qvnotify::kSaveOptionSetting, [this](eng::Object*) { _saveSetting(); });
    centre->addObserver(this, qvnotify::kSaveVictoryMessage, [this](eng::Object* p) { _onSaveVictoryMessage(p); });
    _loadSetting();
}

// The observers go first, so no notification can reach a controller that is being torn down. The
// save reads the switches from the shared sound system, so the controller should end before the
// shared instance does: without a sound system both switches are written as on.
QvOptionController::~QvOptionController() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    _saveSetting();
}

// Reads the file at each call and needs no controller. It agrees with the controller's copy after
// a change because _onSaveVictoryMessage writes the file at once.
std::string QvOptionController::getVictoryMessage() {
    rapidjson::Document file;
    if (QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + kFile, file, true) && file.IsObject()) {
        auto found = file.FindMember("victory_msg");
        if (found != file.MemberEnd() && found->value.IsString()) {
            return std::string(found->value.GetString(), found->value.GetStringLength());
        }
    }
    return QvTableUtil::getString(kDefaultMessageSID);
}

// An empty text passes, as nothing is found in it. "it's" is refused because the search stops at
// index 2; "good game" gives npos and is allowed.
bool QvOptionController::isAllowedVictoryMessage(const std::string& text) {
    return text.find_first_of("'\"`") == std::string::npos;
}

void QvOptionController::_loadSetting() {
    // The default is set first, so a missing file, a root that is no object or a message of
    // another type leaves it in place.
    _victoryMessage = QvTableUtil::getString(kDefaultMessageSID);
    QvSoundSystem* sound = services()->soundSystem;
    rapidjson::Document file;
    if (QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + kFile, file, true) && file.IsObject()) {
        auto bgm = file.FindMember("sound_bgm");
        // The type is tested before GetBool, which must not be called on another type. Each member
        // counts alone: {"sound_effect":false} turns the effects off and leaves the music switch
        // as it was, while a "sound_effect" of 0 is a number and is skipped.
        if (bgm != file.MemberEnd() && bgm->value.IsBool() && sound != nullptr) {
            sound->setEnableBG(bgm->value.GetBool());
        }
        auto effect = file.FindMember("sound_effect");
        if (effect != file.MemberEnd() && effect->value.IsBool() && sound != nullptr) {
            sound->setEnableEffect(effect->value.GetBool());
        }
        auto message = file.FindMember("victory_msg");
        if (message != file.MemberEnd() && message->value.IsString()) {
            _victoryMessage.assign(message->value.GetString(), message->value.GetStringLength());
        }
    }
    // Runs with or without a file, and after the switches, so the sound system starts up with the
    // saved choice already in force.
    if (sound != nullptr) {
        sound->init();
    }
}

// Builds the whole file anew from the live state and merges nothing from the old one, so a member
// added to the file by hand is lost at the next save.
void QvOptionController::_saveSetting() {
    const QvSoundSystem* sound = services()->soundSystem;
    rapidjson::Document file(rapidjson::kObjectType);
    auto& allocator = file.GetAllocator();
    file.AddMember("sound_bgm", sound == nullptr || sound->getEnableBG(), allocator);
    file.AddMember("sound_effect", sound == nullptr || sound->getEnableEffect(), allocator);
    // The allocator makes rapidjson copy the text into the document; the literal member names are
    // only referenced.
    file.AddMember("victory_msg", rapidjson::Value(_victoryMessage.c_str(), allocator), allocator);
    QvJSONFileUtil::writeFileToLocal(kFile, file);
}

// Creating the dialog runs its onEnter, which fills the box with the default message. The stored
// one must therefore be set afterwards; otherwise the default would replace it and be saved when
// the dialog closes.
void QvOptionController::_openOption(eng::Object*) {
    auto* dialog = QvUIManager::createDialog<QvDCOption>(QvDCOption::kLayout, "");
    if (dialog != nullptr) {
        dialog->setVictoryMessage(_victoryMessage);
    }
}

// A null payload or one of another type fails the cast and changes nothing. The text is not
// checked here: whoever posts must have passed it through isAllowedVictoryMessage.
void QvOptionController::_onSaveVictoryMessage(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onSaveVictoryMessage*>(payload);
    if (message == nullptr) {
        return;
    }
    _victoryMessage = message->getmessage();
    _saveSetting();
}

// The flag is cleared and the poll started before the platform is asked to log out, so a flag
// raised during that call is not wiped.
void QvOptionController::_logoutQuill(eng::Object*) {
    _onExitGame();
    QvPlatformUtil_Quill::quillLogout();
}

// A flag left over from earlier would make the first poll reload at once, so it is cleared before
// scheduling. The list differs from the plain logout's: it has "QuillLoginData.json" and leaves
// "CN_BRX_LoginData.json" alone.
void QvOptionController::_onExitGame() {
    QvPlatformUtil_Quill::g_bReloadGame = false;
    eng::Director::get()->getScheduler()->schedule(eng_schedule_selector(QvOptionController::_onCheckReloadGame), this,
                                                   kReloadPollInterval, eng::Scheduler::kRepeatForever, 0.0f, false);
    deleteFiles({"QuillLoginData.json", "WorldData.json", "CombatHistory.json", "platformSign.json"});
}

// The const_cast only serves the lookup, which takes the target as a non-const pointer; nothing is
// changed through it.
bool QvOptionController::isPollingReload() const {
    return eng::Director::get()->getScheduler()->isScheduled(
        eng_schedule_selector(QvOptionController::_onCheckReloadGame), const_cast<QvOptionController*>(this));
}

// Takes the flag back and stops the poll before reloading, so one raised flag gives one reload.
void QvOptionController::_onCheckReloadGame(float) {
    if (!QvPlatformUtil_Quill::g_bReloadGame) {
        return;
    }
    QvPlatformUtil_Quill::g_bReloadGame = false;
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvOptionController::_onCheckReloadGame),
                                                     this);
    _doReloadGame();
}

// Clears the old user's data, session included, before anything is loaded again. The first-load
// mark and the tutorial restart come before reloadGame, so that the reload starts from them.
// gameData must exist; the other two controllers may be absent.
void QvOptionController::_doReloadGame() {
    QvSharedInstanceManager* shared = services();
    shared->gameData->clearData();
    if (shared->userDataController != nullptr) {
        shared->userDataController->setFirstLoad(true);
    }
    if (shared->tutorialController != nullptr) {
        shared->tutorialController->restart();
    }
    if (shared->userDataController != nullptr) {
        shared->userDataController->reloadGame(true);
    }
}

// ---- options dialog

const std::pair<const char*, QvButton * QvDCOption::*> QvDCOption::kButtons[12] = {
    {"btnLogoutQuill", &QvDCOption::_btnLogoutQuill},
    {"btnLogout", &QvDCOption::_btnLogout},
    {"btnUnregister", &QvDCOption::_btnUnregister},
    {"btnRegisterAccount", &QvDCOption::_btnRegisterAccount},
    {"btnBGM", &QvDCOption::_btnBGM},
    {"btnEffectSound", &QvDCOption::_btnEffectSound},
    {"btnPush", &QvDCOption::_btnPush},
    {"btnHelp", &QvDCOption::_btnHelp},
    {"btnHomepage", &QvDCOption::_btnHomepage},
    {"btnMail", &QvDCOption::_btnMail},
    {"btnNotice", &QvDCOption::_btnNotice},
    {"btnLanguage", &QvDCOption::_btnLanguage},
};

// The loop over kButtons releases all twelve buttons, so a button added to that table is bound,
// looked up and released without further code.
QvDCOption::~QvDCOption() {
    qvAssignRetained(_textSerial, nullptr);
    qvAssignRetained(_textLogout, nullptr);
    for (const auto& button : kButtons) {
        qvAssignRetained(this->*button.second, nullptr);
    }
    qvAssignRetained(_editVictoryMessage, nullptr);
    qvAssignRetained(_victoryMsgLayer, nullptr);
    qvAssignRetained(_tipLayer, nullptr);
    qvAssignRetained(_textTip, nullptr);
}

// Runs before onNodeLoaded, which uses what is bound here. A name the layout lacks leaves its
// member null, which is why the methods below test their members before use. False means the name
// or the target is not this dialog's.
bool QvDCOption::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textSerial") return qvBindMember(_textSerial, node);
    if (name == "textLogout") return qvBindMember(_textLogout, node);
    if (name == "editVictoryMessage") return qvBindMember(_editVictoryMessage, node);
    if (name == "kVictoryMsgLayer") return qvBindMember(_victoryMsgLayer, node);
    if (name == "kTipLayer") return qvBindMember(_tipLayer, node);
    if (name == "textTip") return qvBindMember(_textTip, node);
    for (const auto& button : kButtons) {
        if (name == button.first) {
            return qvBindMember(this->*button.second, node);
        }
    }
    return false;
}

// Null stands both for an unknown name and for a known button that the layout did not bind.
QvButton* QvDCOption::getButton(const std::string& name) const {
    for (const auto& button : kButtons) {
        if (name == button.first) {
            return this->*button.second;
        }
    }
    return nullptr;
}

// Accepts null, so callers can pass a member without testing it.
void QvDCOption::_bind(QvButton* button, eng::SEL_CallFuncN handler) {
    if (button != nullptr) {
        button->m_pkCallbackTarget = this;
        button->m_pfnCallback = handler;
    }
}

void QvDCOption::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_textSerial != nullptr) {
        _textSerial->setString(QvSharedInstanceManager::sharedInstance()->gameData->loginID);
    }
    _updateLogOutUI();
    _updateBottomUI();
    // Hidden once here; _updateLogOutUI, which runs again after a registration, does not touch
    // this button.
    if (_btnUnregister != nullptr) {
        _btnUnregister->setVisible(false);
    }
    const QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem;
    if (_btnBGM != nullptr) {
        // "Selected" means off, hence the negation: enabled music gives an unselected button.
        // Without a sound system the button shows on, the same value _saveSetting writes in that
        // case.
        _btnBGM->setSelected(sound != nullptr && !sound->getEnableBG());
    }
    _bind(_btnBGM, eng_callfuncN_selector(QvDCOption::onBGMButton));
    if (_btnEffectSound != nullptr) {
        _btnEffectSound->setSelected(sound != nullptr && !sound->getEnableEffect());
    }
    _bind(_btnEffectSound, eng_callfuncN_selector(QvDCOption::onEffectSoundButton));
    if (_btnPush != nullptr) {
        // The push state is not part of the settings file; it is asked of the platform each time
        // the dialog loads.
        _btnPush->setSelected(!QvPlatformUtil::isRegistGCM());
    }
    _bind(_btnPush, eng_callfuncN_selector(QvDCOption::onPushMsgButton));
    // The table copies the button pointers, so it has to be built after the layout has bound them.
    const std::pair<QvButton*, eng::SEL_CallFuncN> links[] = {
        {_btnHelp, eng_callfuncN_selector(QvDCOption::onHelpButton)},
        {_btnHomepage, eng_callfuncN_selector(QvDCOption::onHomepageButton)},
        {_btnMail, eng_callfuncN_selector(QvDCOption::onMailButton)},
        {_btnNotice, eng_callfuncN_selector(QvDCOption::onNoticeButton)},
    };
    for (const auto& link : links) {
        _bind(link.first, link.second);
        if (link.first != nullptr) {
            link.first->setClickSoundName("");
        }
    }
    if (_editVictoryMessage != nullptr) {
        _editVictoryMessage->setMaxCharNum(kMaxChars);
        _editVictoryMessage->setDelegate(this);
    }
    if (_btnLanguage != nullptr) {
        _btnLanguage->setString1(QvTableUtil::getString("Button_Option_Language"));
        _bind(_btnLanguage, eng_callfuncN_selector(QvDCOption::_onChangeLanguage));
    }
    if (_textTip != nullptr) {
        _textTip->setXAdvanceOffset(kTipXAdvanceOffset);
    }
}

// Runs on load and again after a registration, so it sets every state outright and may be
// repeated.
void QvDCOption::_updateLogOutUI() {
    // The casts give the braced list one element type, which the loop needs; a null button stays
    // null through its cast.
    for (eng::Node* hidden :
         {static_cast<eng::Node*>(_btnRegisterAccount), _textLogout, static_cast<eng::Node*>(_btnLogoutQuill)}) {
        if (hidden != nullptr) {
            hidden->setVisible(false);
        }
    }
    if (_btnLogout != nullptr) {
        _btnLogout->setVisible(true);
    }
    _bind(_btnLogout, eng_callfuncN_selector(QvDCOption::_onLogoutButtonClicked));
}

// The message box is hidden and disabled here but still holds text, and onExit still posts that
// text. It must therefore keep being filled with the stored message.
void QvDCOption::_updateBottomUI() {
    if (_victoryMsgLayer != nullptr) {
        _victoryMsgLayer->setVisible(false);
    }
    if (_editVictoryMessage != nullptr) {
        _editVictoryMessage->setEnabled(false);
    }
    if (_tipLayer != nullptr) {
        _tipLayer->setVisible(true);
    }
    if (_textTip != nullptr) {
        _textTip->setString(QvTableUtil::getString("Dialog_Text_Option_Tip_PlayerID"));
    }
}

void QvDCOption::onEnter() {
    QvDialogContents::onEnter();
    if (m_pkDialog != nullptr) {
        m_pkDialog->setTitleSID("Dialog_Title_Option");
    }
    // Only a first filling, which _openOption replaces. An empty stored message is ignored by
    // setVictoryMessage, and then this default stays in the box.
    if (_editVictoryMessage != nullptr) {
        _editVictoryMessage->setText(QvTableUtil::getString(QvOptionController::kDefaultMessageSID));
    }
    post(qvnotify::kDCOptionOpend);
}

// Leaving saves the box's text, with the same check as on return: a refused
// text is not posted, so the saved message stays.
void QvDCOption::onExit() {
    if (_editVictoryMessage != nullptr) {
        const std::string text = _editVictoryMessage->getText();
        if (QvOptionController::isAllowedVictoryMessage(text)) {
            post(qvnotify::kSaveVictoryMessage, MSG_onSaveVictoryMessage::create(text));
        }
    }
    // Posted after the message, so an observer of the closing finds the new text already saved.
    post(qvnotify::kDCOptionClosed);
    QvDialogContents::onExit();
}

// Reads the text from the bound box and not from the argument, which may therefore be null.
void QvDCOption::editBoxReturn(eng::EditBox*) {
    if (_editVictoryMessage == nullptr) {
        return;
    }
    const std::string text = _editVictoryMessage->getText();
    if (QvOptionController::isAllowedVictoryMessage(text)) {
        post(qvnotify::kSaveVictoryMessage, MSG_onSaveVictoryMessage::create(text));
        return;
    }
    post(QvUINotifications::kOnSystemMessage, MSG_onSystemMessage::create("MSG_R_Quill_Friend_Invade_Invalid"));
    // The saved text is read from the file, so the dialog needs no pointer to the controller.
    setVictoryMessage(QvOptionController::getVictoryMessage());
}

void QvDCOption::setVictoryMessage(const std::string& message) {
    if (!message.empty() && _editVictoryMessage != nullptr) {
        _editVictoryMessage->setText(message);
    }
}

// With music on, the button is unselected; a click selects it, "on" becomes false and the music is
// switched off. The next click unselects it, "on" becomes true and a track has to be started as
// well.
void QvDCOption::onBGMButton(eng::Object*) {
    if (_btnBGM == nullptr) {
        return;
    }
    _btnBGM->setSelected(!_btnBGM->isSelected());
    QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem;
    if (sound != nullptr) {
        const bool on = !_btnBGM->isSelected();
        sound->setEnableBG(on);
        // Starts the track named in the global table, whichever one played before. Without the
        // table only the switch changes.
        const stGlobalTable* global = QvTableUtil::getGlobal();
        if (on && global != nullptr) {
            sound->playBGM(global->bgm_village, true);
        }
    }
    // Must follow setEnableBG, as the save reads the switch from the sound system and not from the
    // button.
    post(qvnotify::kSaveOptionSetting);
}

void QvDCOption::onEffectSoundButton(eng::Object*) {
    if (_btnEffectSound == nullptr) {
        return;
    }
    _btnEffectSound->setSelected(!_btnEffectSound->isSelected());
    if (QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem) {
        sound->setEnableEffect(!_btnEffectSound->isSelected());
    }
    post(qvnotify::kSaveOptionSetting);
}

// The state after the flip decides: a button that has just become selected means off and
// unregisters. Nothing is saved here, and the button flips without waiting for the platform's
// answer.
void QvDCOption::onPushMsgButton(eng::Object*) {
    if (_btnPush == nullptr) {
        return;
    }
    _btnPush->setSelected(!_btnPush->isSelected());
    const std::string& session = QvSharedInstanceManager::sharedInstance()->gameData->session;
    if (_btnPush->isSelected()) {
        QvPlatformUtil::requestUnRegistGCM(session);
    } else {
        QvPlatformUtil::requestRegistGCM(session);
    }
}

void QvDCOption::onHelpButton(eng::Object*) { QvPlatformUtil::onClickHelpMsg(); }
void QvDCOption::onHomepageButton(eng::Object*) { QvPlatformUtil::onClickOfficalPage(); }
void QvDCOption::onMailButton(eng::Object*) { QvPlatformUtil::onClickSendMail(); }
void QvDCOption::onNoticeButton(eng::Object*) { QvPlatformUtil::onClickNotice(); }

void QvDCOption::_onChangeLanguage(eng::Object*) {
    QvUIManager::createDialog<QvDCOption_Language>(QvDCOption_Language::kLayout, "Dialog_Title_Option_Language_Change");
}

// Only yes has a handler; after a no the files stay and nothing is posted.
void QvDCOption::_onLogoutButtonClicked(eng::Object*) {
    QvUIManager::ShowTextDialogYesNoConfirm(QvTableUtil::getString("Dialog_Text_Logout"),
                                            QvTableUtil::getString("Dialog_Title_Logout"), this,
                                            eng_callfuncN_selector(QvDCOption::_onLogoutConfirmed), nullptr, nullptr);
}

// The files go before the exit is posted, so the observers of the exit no longer find them.
// "option.json" is not listed, so the settings outlive a logout.
void QvDCOption::_onLogoutConfirmed(eng::Object*) {
    deleteFiles({"platformSign.json", "WorldData.json", "CombatHistory.json", "CN_BRX_LoginData.json"});
    post(QvSceneNotifications::kOnExitGame);
}

void QvDCOption::_onLogoutQuillButtonClicked(eng::Object*) {
    QvUIManager::ShowTextDialogYesNoConfirm(
        QvTableUtil::getString("Dialog_Text_Logout"), QvTableUtil::getString("Dialog_Title_Logout"), this,
        eng_callfuncN_selector(QvDCOption::_onLogoutQuillConfirmed), nullptr, nullptr);
}

// The dialog only announces the choice; the controller deletes the files and calls the platform.
void QvDCOption::_onLogoutQuillConfirmed(eng::Object*) { post(qvnotify::kQuillLogout); }

void QvDCOption::_onUnregisterButtonClicked(eng::Object*) {
    QvUIManager::ShowTextDialogYesNoConfirm(
        QvTableUtil::getString("Dialog_Text_Unregister"), QvTableUtil::getString("Dialog_Title_Unregister"), this,
        eng_callfuncN_selector(QvDCOption::_onUnregisterConfirmed), nullptr, nullptr);
}

// The second question is asked only from the first one's yes, so the notification needs two
// confirmations.
void QvDCOption::_onUnregisterConfirmed(eng::Object*) {
    QvDialog* last = QvUIManager::ShowTextDialogYesNoConfirm(
        QvTableUtil::getString("Dialog_Text_Unregister_Final"), QvTableUtil::getString("Dialog_Title_Unregister_Final"),
        this, eng_callfuncN_selector(QvDCOption::_onUnregisterFinalConfirmed), nullptr, nullptr);
    // The conditional keeps a question that could not be created from being asked for its
    // contents. If the contents are of another type, the question stays open in its usual colour.
    if (auto* text = last != nullptr ? dynamic_cast<QvDCText*>(last->getDialogContents()) : nullptr) {
        text->setTextColor(eng::Color3B(255, 65, 65));
    }
}

void QvDCOption::_onUnregisterFinalConfirmed(eng::Object*) { post(qvnotify::kQuillUnregister); }

void QvDCOption::_onRegisterAccountButtonClicked(eng::Object*) {
    auto* registration =
        QvUIManager::createDialog<QvDCLogin_Register>(QvDCLogin_Register::kLayout, "Dialog_Title_Register");
    if (registration != nullptr) {
        // The dialog refreshes its account buttons only when the registration reports completion.
        registration->setCompletionCallback(this, eng_callfuncN_selector(QvDCOption::_onRegisterAccountCompleted));
    }
}

void QvDCOption::_onRegisterAccountCompleted(eng::Object*) { _updateLogOutUI(); }

// ---- language choice

QvDCOption_Language::~QvDCOption_Language() {
    // A reference to each slot is needed, as a copy of the pointer would leave the member itself
    // set.
    for (QvButton*& button : _buttons) {
        qvAssignRetained(button, nullptr);
    }
}

bool QvDCOption_Language::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    // The index becomes the tag, so this order must match kCodes: "btnSC" is at 2, gets tag 2 and
    // selects "SC". Reordering one list alone would set the wrong language.
    const char* names[] = {"btnKO", "btnEN", "btnSC", "btnTC"};
    for (int tag = 0; tag < 4; ++tag) {
        if (name == names[tag]) {
            return qvBindMember(_buttons[tag], node);
        }
    }
    return false;
}

void QvDCOption_Language::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    for (int tag = 0; tag < 4; ++tag) {
        if (_buttons[tag] != nullptr) {
            _buttons[tag]->setTag(tag);
            _buttons[tag]->m_pkCallbackTarget = this;
            _buttons[tag]->m_pfnCallback = eng_callfuncN_selector(QvDCOption_Language::_onLanguageButton);
        }
    }
}

QvButton* QvDCOption_Language::getLanguageButton(int tag) const {
    return tag >= 0 && tag < 4 ? _buttons[tag] : nullptr;
}

void QvDCOption_Language::_onLanguageButton(eng::Object* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr) {
        return;
    }
    // The yes handler receives the question's frame and not the language button, so the choice
    // travels as the frame's tag. A click on "btnTC" gives the frame tag 3.
    QvDialog* frame = QvUIManager::ShowTextDialogYesNoConfirm(
        QvTableUtil::getString("Dialog_Text_Option_Language_Change"),
        QvTableUtil::getString("Dialog_Title_Option_Language_Change"), this,
        eng_callfuncN_selector(QvDCOption_Language::_onConfirm), nullptr, nullptr);
    if (frame != nullptr) {
        frame->setTag(button->getTag());
    }
}

void QvDCOption_Language::_onConfirm(eng::Object* sender) {
    auto* frame = dynamic_cast<eng::Node*>(sender);
    if (frame == nullptr) {
        return;
    }
    // A tag outside 0 to 3 sets no language, but the reload below still happens.
    const int tag = frame->getTag();
    if (tag >= 0 && tag < 4) {
        QvPlatformUtil::setLocalLanguage(kCodes[tag]);
    }
    // Comes after the language is set, because the reload asks the platform for the current one.
    // Unlike _doReloadGame, this path clears no game data itself.
    if (QvUserDataController* users = QvSharedInstanceManager::sharedInstance()->userDataController) {
        users->reloadGame(false);
    }
}
