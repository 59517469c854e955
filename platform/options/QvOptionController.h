#pragma once

// The device's settings and the options dialog.
//
// QvOptionController (one of the home scene's feature controllers): its
// constructor registers its observers, applies "option.json" (music and
// effect switches, victory message; a member of another type is skipped)
// and only then initialises the sound system; its destructor removes them
// and saves. "onOptionButtonClicked" opens the dialog; "onSaveOptionSetting"
// and "onSaveVictoryMessage" save; "onQuillLogout" leaves the social
// platform's account and reloads the game once the platform hands over the
// next user, polled every 0.5 s; "onQuillUnregister" does nothing.
//
// QvDCOption ("UI/QvDCOption.ccbi"): the player's id, the music, effect and
// push switches (a switch shows "selected" when off), four links, the
// language choice and the logout. A victory message with a refused
// character (apostrophe, double quotation mark, backquote) is never posted,
// neither on return nor on leaving; on return the saved one comes back.
//
// QvDCOption_Language ("UI/QvDCOption_Language.ccbi"): four buttons tagged
// 0 to 3 ("KO", "EN", "SC", "TC"); yes to the question sets the language and
// reloads the game, also for the current one. Main thread only.

#include "engine/base/EngObject.h"
#include "engine/nodes/EngEditBox.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

#include <string>
#include <utility>

class QvButton;
class QvDialog;
class QvEditBox;
namespace eng {
class LabelBMFont;
class LabelTTF;
class Layer;
}  // namespace eng

class MSG_onSaveVictoryMessage : public eng::Object {
public:
    static MSG_onSaveVictoryMessage* create(const std::string& message);

    virtual std::string getmessage() const { return _message; }
    virtual void setmessage(const std::string& message) { _message = message; }

private:
    std::string _message;
};

class QvOptionController : public eng::Object {
public:
    static constexpr const char* kFile = "option.json";
    static constexpr const char* kDefaultMessageSID = "Dialog_Text_Option_Msg_2";
    static constexpr float kReloadPollInterval = 0.5f;

    ENG_CREATE_FUNC(QvOptionController)
    QvOptionController();
    ~QvOptionController() override;
    bool init() { return true; }

    // The saved message when "option.json" reads and holds it as a string,
    // otherwise the localised default.
    static std::string getVictoryMessage();
    // True when the text holds none of the refused characters.
    static bool isAllowedVictoryMessage(const std::string& text);

    const std::string& getStoredVictoryMessage() const { return _victoryMessage; }
    bool isPollingReload() const;

    void _saveSetting();
    void _onExitGame();
    void _onCheckReloadGame(float dt);
    void _doReloadGame();

private:
    void _loadSetting();
    void _openOption(eng::Object* payload);
    void _logoutQuill(eng::Object* payload);
    void _onSaveVictoryMessage(eng::Object* payload);

    std::string _victoryMessage;
};

class QvDCOption : public QvDialogContents, public eng::EditBoxDelegate {
public:
    static constexpr const char* kLayout = "UI/QvDCOption.ccbi";
    static constexpr int kMaxChars = 25;
    static constexpr int kTipXAdvanceOffset = -8;

    ENG_CREATE_FUNC(QvDCOption)
    ~QvDCOption() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    void editBoxEditingDidBegin(eng::EditBox*) override {}
    void editBoxEditingDidEnd(eng::EditBox*) override {}
    void editBoxTextChanged(eng::EditBox*, const std::string&) override {}
    void editBoxReturn(eng::EditBox* editBox) override;

    // An empty message is ignored.
    void setVictoryMessage(const std::string& message);

    void onBGMButton(eng::Object* sender);
    void onEffectSoundButton(eng::Object* sender);
    void onPushMsgButton(eng::Object* sender);
    void onHelpButton(eng::Object* sender);
    void onHomepageButton(eng::Object* sender);
    void onMailButton(eng::Object* sender);
    void onNoticeButton(eng::Object* sender);
    void _onChangeLanguage(eng::Object* sender);
    void _onLogoutButtonClicked(eng::Object* sender);
    void _onLogoutConfirmed(eng::Object* sender);
    // The platform-account and registration buttons' handlers; the buttons
    // stay hidden and unbound in this build.
    void _onLogoutQuillButtonClicked(eng::Object* sender);
    void _onLogoutQuillConfirmed(eng::Object* sender);
    void _onUnregisterButtonClicked(eng::Object* sender);
    void _onUnregisterConfirmed(eng::Object* sender);
    void _onUnregisterFinalConfirmed(eng::Object* sender);
    void _onRegisterAccountButtonClicked(eng::Object* sender);
    void _onRegisterAccountCompleted(eng::Object* sender);

    QvButton* getButton(const std::string& name) const;
    QvEditBox* getEditBox() const { return _editVictoryMessage; }
    eng::LabelTTF* getSerialLabel() const { return _textSerial; }
    eng::LabelBMFont* getTipLabel() const { return _textTip; }
    eng::Node* getVictoryMessageLayer() const { return _victoryMsgLayer; }
    eng::Node* getTipLayer() const { return _tipLayer; }
    eng::Node* getLogoutText() const { return _textLogout; }

private:
    void _updateLogOutUI();
    void _updateBottomUI();
    void _bind(QvButton* button, eng::SEL_CallFuncN handler);

    // The bound buttons by layout member name.
    static const std::pair<const char*, QvButton * QvDCOption::*> kButtons[12];

    eng::LabelTTF* _textSerial = nullptr;  // all retained
    eng::Node* _textLogout = nullptr;
    QvButton* _btnLogoutQuill = nullptr;
    QvButton* _btnLogout = nullptr;
    QvButton* _btnUnregister = nullptr;
    QvButton* _btnRegisterAccount = nullptr;
    QvButton* _btnBGM = nullptr;
    QvButton* _btnEffectSound = nullptr;
    QvButton* _btnPush = nullptr;
    QvButton* _btnHelp = nullptr;
    QvButton* _btnHomepage = nullptr;
    QvButton* _btnMail = nullptr;
    QvButton* _btnNotice = nullptr;
    QvEditBox* _editVictoryMessage = nullptr;
    QvButton* _btnLanguage = nullptr;
    eng::Node* _victoryMsgLayer = nullptr;
    eng::Node* _tipLayer = nullptr;
    eng::LabelBMFont* _textTip = nullptr;
};

class QvDCOption_Language : public QvDialogContents {
public:
    static constexpr const char* kLayout = "UI/QvDCOption_Language.ccbi";
    static constexpr const char* kCodes[] = {"KO", "EN", "SC", "TC"};

    ENG_CREATE_FUNC(QvDCOption_Language)
    ~QvDCOption_Language() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void _onLanguageButton(eng::Object* sender);
    // Yes to the question: the sender is its frame, tagged as the button.
    void _onConfirm(eng::Object* sender);

    QvButton* getLanguageButton(int tag) const;

private:
    QvButton* _buttons[4] = {};  // retained; by tag
};

using QvDCOptionLoader = QvNodeLoader<QvDCOption, eng::LayerLoader>;
using QvDCOption_LanguageLoader = QvNodeLoader<QvDCOption_Language, eng::LayerLoader>;
