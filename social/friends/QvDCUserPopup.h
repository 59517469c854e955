#pragma once

// The pop-up of actions on another player ("UI/QvDCUserPopup.ccbi"): up to
// seven buttons, one per bit of the caller's mask, stacked from the bottom in
// bit order under the greeting "textDesc". Clan actions are confirmed with a
// yes/no dialog, then posted for the clan controller; a visit is posted at
// once; clan info opens the clan's info dialog. Each of these closes the
// pop-up. Whether the player may do an action is the caller's mask and the
// server's business.

#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;

class QvDCUserPopup : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCUserPopup.ccbi";
    static constexpr const char* kTitle = "Dialog_Title_Interaction";
    // The buttons by index; bit i of a menu mask shows button i.
    enum EButton { kBan = 0, kPromoteMember, kPromoteElder, kPromoteLeader, kVisit, kInvite, kClanInfo, kMenuCount };
    enum EMenu {
        kMenuKick = 1 << kBan,
        kMenuMember = 1 << kPromoteMember,
        kMenuSubChief = 1 << kPromoteElder,
        kMenuChief = 1 << kPromoteLeader,
        kMenuVisit = 1 << kVisit,
        kMenuInvite = 1 << kInvite,
        kMenuClanInfo = 1 << kClanInfo,
    };
    static constexpr float kMargin = 80.0f;
    static constexpr float kBottom = 45.0f;
    static constexpr float kGap = 20.0f;

    ENG_CREATE_FUNC(QvDCUserPopup)
    QvDCUserPopup() = default;
    ~QvDCUserPopup() override;

    virtual int getUID() const { return _uid; }
    virtual void setUID(int uid) { _uid = uid; }
    virtual int getClanID() const { return _clanID; }
    virtual void setClanID(int id) { _clanID = id; }
    virtual std::string getClanName() const { return _clanName; }
    virtual void setClanName(const std::string& name) { _clanName = name; }
    virtual bool getVisitAsEnemy() const { return _visitAsEnemy; }
    virtual void setVisitAsEnemy(bool enemy) { _visitAsEnemy = enemy; }
    virtual std::string getName() const { return _name; }

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Stores the name and greets with "Dialog_Text_Interaction".
    void setName(const std::string& name);
    // Shows the buttons of bits 0 to 6 (higher bits ignored), then lays out.
    void enableMenu(int mask);
    // The mask last given to enableMenu, bits above 6 cleared.
    int getMenu() const { return _menu; }

    QvButton* getMenuButton(int index) const { return index >= 0 && index < kMenuCount ? _buttons[index] : nullptr; }
    eng::LabelTTF* getTextDesc() const { return _textDesc; }

    void _onClickMenu(eng::Object* sender);
    // The visit button's action: posts "onClickVisit", then closes.
    void onVisit(eng::Object* sender);
    // Yes of the confirmation: posts the pending clan action, then closes.
    void _onConfirmYes(eng::Object* sender);

private:
    void _updateMenuAlign();

    eng::LabelTTF* _textDesc = nullptr;   // retained
    QvButton* _buttons[kMenuCount] = {};  // retained
    int _uid = 0;
    int _clanID = 0;
    std::string _clanName;
    bool _visitAsEnemy = false;
    std::string _name;
    int _menu = 0;
    int _pending = -1;  // the clan action waiting for its confirmation
};

using QvDCUserPopupLoader = QvNodeLoader<QvDCUserPopup, eng::LayerLoader>;
