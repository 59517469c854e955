#pragma once

// The clan info page ("UI/QvDCClan_Info.ccbi"): a summary panel over the
// clan's members ranked by crowns, and the join button while the player is
// in no clan. The player's own clan comes from the player state (asked anew
// through "RequestUpdateEgoClanInfo"); any other clan from "clan_info.php" by
// id or by name. Tapping another member opens the user pop-up with what the
// player's grade allows on that member.
//
// Also here: the member row QvUIClanUserSlot and the summary QvUIClanInfoPanel.

#include <rapidjson/fwd.h>

#include <string>

#include "core/state/QvClanData.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/lists/QvControlInScrollView.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvUIClanInfoPanel : public QvControlInScrollView,
                          public eng::LayoutMemberAssigner,
                          public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvUIClanInfoPanel)
    ~QvUIClanInfoPanel() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Name, crowns, members of the maximum, join method, crown limit and
    // emblem; a null clan or one with id 0 changes nothing.
    void setClanData(const QvClanData* clan);

    eng::Node* getMarkHolder() const { return _kLoadMark; }
    eng::LabelTTF* getNameLabel() const { return _textName; }
    eng::LabelBMFont* getCrownLabel() const { return _textCrown; }
    eng::LabelBMFont* getNumLabel() const { return _textNum; }
    eng::LabelBMFont* getJoinLabel() const { return _textJoin; }
    eng::LabelBMFont* getLimitLabel() const { return _textLimit; }

private:
    eng::Node* _kLoadMark = nullptr;         // retained
    eng::LabelTTF* _textName = nullptr;      // retained
    eng::LabelBMFont* _textCrown = nullptr;  // retained
    eng::LabelBMFont* _textNum = nullptr;    // retained
    eng::LabelBMFont* _textJoin = nullptr;   // retained
    eng::LabelBMFont* _textLimit = nullptr;  // retained
};

class QvUIClanUserSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanUserSlot.ccbi";

    ENG_CREATE_FUNC(QvUIClanUserSlot)
    ~QvUIClanUserSlot() override;

    virtual int getUID() const { return _uid; }
    virtual std::string getNickName() const { return _nick; }
    virtual int getGrade() const { return _grade; }

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setClanMemberData(const QvClanData::ClanMember& member);
    void setRank(int rank);

    eng::LabelBMFont* getRankLabel() const { return _textRank; }
    eng::LabelBMFont* getLevelLabel() const { return _textLevel; }
    eng::LabelBMFont* getGradeLabel() const { return _textGrade; }
    eng::LabelBMFont* getCrownLabel() const { return _textCrown; }
    eng::LabelBMFont* getSupportLabel() const { return _textSupport; }
    eng::LabelTTF* getNameLabel() const { return _textName; }
    eng::Node* getUserBackground() const { return _bgUser; }
    eng::Node* getMineBackground() const { return _bgMine; }

private:
    int _uid = 0;
    std::string _nick;
    int _grade = EClanGrade::None;
    eng::LabelBMFont* _textRank = nullptr;     // retained
    eng::LabelBMFont* _textLevel = nullptr;    // retained
    eng::LabelBMFont* _textGrade = nullptr;    // retained
    eng::LabelBMFont* _textCrown = nullptr;    // retained
    eng::LabelBMFont* _textSupport = nullptr;  // retained
    eng::LabelTTF* _textName = nullptr;        // retained
    eng::Scale9Sprite* _bgUser = nullptr;      // retained
    eng::Scale9Sprite* _bgMine = nullptr;      // retained
};

class QvDCClan_Info : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Info.ccbi";
    static constexpr const char* kTitle = "Dialog_Title_Guild_Info";
    // Request modes: the player may join; the player's own clan; another
    // clan while the player is in one.
    enum ERequestMode { kModeJoin = 0, kModeOwn = 1, kModeOther = 2 };

    ENG_CREATE_FUNC(QvDCClan_Info)
    ~QvDCClan_Info() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onExit() override;

    // The player's own clan id shows the own clan; another asks the server.
    void setClanUID(int clanID);
    // The player's own clan name (byte for byte) shows the own clan; another
    // name, also an empty one, asks the server.
    void setClanName(const std::string& name);
    void SetEgoClan();

    int getShownClanID() const { return _clanID; }
    int getRequestMode() const { return _requestMode; }
    const QvClanData* getCurrentClan() const { return _current; }
    QvUIClanInfoPanel* getInfoPanel() const { return _kInfoPanel; }
    QvButton* getRequestButton() const { return _btnRequest; }
    eng::LabelBMFont* getRequestLabel() const { return _textRequest; }
    eng::Node* getBottomBG() const { return _kBottomBG; }
    eng::ScrollView* getList() const { return _kList; }
    // The user pop-up mask for a member of the shown clan (see the table in
    // the source); the caller has checked that the row is another player's.
    int getMemberMenuMask(int memberGrade) const;

    void _onReceiveClanInfo(int status, rapidjson::Document& answer);
    void _onUpdateEgoClanInfo(eng::Object* payload);
    void _onClickRequest(eng::Object* sender);
    void _onClickJoinConfirm(eng::Object* sender);
    void _onClickClanUserSlot(eng::Object* sender);

private:
    void _request(const char* key, const std::string& value);
    void _updateUI();
    void _updateMemberUI();

    QvUIClanInfoPanel* _kInfoPanel = nullptr;  // retained
    QvButton* _btnRequest = nullptr;           // retained
    eng::LabelBMFont* _textRequest = nullptr;  // retained
    eng::Scale9Sprite* _kBottomBG = nullptr;   // retained
    eng::ScrollView* _kList = nullptr;         // retained
    int _clanID = 0;
    QvClanData _pageClan;
    const QvClanData* _current = nullptr;  // the page's record or the own clan's
    int _requestMode = kModeOther;
    bool _observingEgoClan = false;
};

using QvUIClanInfoPanelLoader = QvNodeLoader<QvUIClanInfoPanel, eng::LayerLoader>;
using QvUIClanUserSlotLoader = QvNodeLoader<QvUIClanUserSlot, eng::LayerLoader>;
using QvDCClan_InfoLoader = QvNodeLoader<QvDCClan_Info, eng::LayerLoader>;
