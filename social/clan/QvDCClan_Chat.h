#pragma once

// The clan board page ("UI/QvDCClan_Chat.ccbi"): the clan's summary panel,
// the board newest first (20 more rows a press of the "more" row), a chat
// line entry and the troop request button with its cool-down. The page posts
// what the player does for the clan controller; the troop-request row asks
// for the board itself before it opens the send-troop dialog.
//
// Rows are made once per board serial and kept while the page lives: the
// ordinary row (chat lines and clan events), the join-request row with accept
// and decline for the chief and sub-chiefs, the troop-request row with its
// send button, and the "more" row.

#include <rapidjson/fwd.h>

#include <map>
#include <string>

#include "core/state/QvClanInfo.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/lists/QvControlInScrollView.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvContainerInScrollView;
class QvEditBox;
class QvStaticLabelBMFont;
class QvUIClanInfoPanel;

class QvUIClanChatSlot : public QvControlInScrollView,
                         public eng::LayoutMemberAssigner,
                         public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanChatSlot.ccbi";

    ENG_CREATE_FUNC(QvUIClanChatSlot)
    ~QvUIClanChatSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    // Fills the row from the message; the ordinary row also sizes itself to its text.
    virtual void setData(const QvClanInfo::QvClanBoardMessage& message);

    eng::LabelBMFont* getLevelLabel() const { return _textLevel; }
    eng::LabelTTF* getNickLabel() const { return _textNick; }
    eng::LabelBMFont* getGradeLabel() const { return _textGrade; }
    eng::LabelTTF* getMessageLabel() const { return _textMessage; }
    eng::LabelBMFont* getTimeLabel() const { return _textTime; }
    eng::Scale9Sprite* getMineBackground() const { return _kMineBG; }
    eng::Scale9Sprite* getOtherBackground() const { return _kOtherBG; }

protected:
    // Level, nick, grade, time and background; the text stays.
    void _setCommon(const QvClanInfo::QvClanBoardMessage& message);

private:
    void _fitToText();

    eng::LabelBMFont* _textLevel = nullptr;  // retained
    eng::LabelTTF* _textNick = nullptr;      // retained
    eng::LabelBMFont* _textGrade = nullptr;  // retained
    eng::LabelTTF* _textMessage = nullptr;   // retained
    eng::LabelBMFont* _textTime = nullptr;   // retained
    eng::Layer* _kTopLayer = nullptr;        // retained
    eng::Layer* _kBotLayer = nullptr;        // retained
    eng::Scale9Sprite* _kMineBG = nullptr;   // retained
    eng::Scale9Sprite* _kOtherBG = nullptr;  // retained
};

class QvUIClanChatSlot_RequestJoin : public QvUIClanChatSlot {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanChatSlot_RequestJoin.ccbi";

    ENG_CREATE_FUNC(QvUIClanChatSlot_RequestJoin)
    ~QvUIClanChatSlot_RequestJoin() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void setData(const QvClanInfo::QvClanBoardMessage& message) override;

    int getSN() const { return _sn; }
    int getUID() const { return _uid; }
    QvButton* getAcceptButton() const { return _btnAccept; }
    QvButton* getDeclineButton() const { return _btnDecline; }

    void _onClickAccept(eng::Object* sender);
    void _onClickDecline(eng::Object* sender);

private:
    void _confirm(bool accept);

    int _sn = 0;
    int _uid = 0;
    QvButton* _btnAccept = nullptr;   // retained
    QvButton* _btnDecline = nullptr;  // retained
};

class QvUIClanChatSlot_RequestTroop : public QvUIClanChatSlot {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanChatSlot_RequestTroop.ccbi";

    ENG_CREATE_FUNC(QvUIClanChatSlot_RequestTroop)
    ~QvUIClanChatSlot_RequestTroop() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void setData(const QvClanInfo::QvClanBoardMessage& message) override;
    void onEnter() override;
    void onExit() override;

    int getSN() const { return _sn; }
    int getUID() const { return _uid; }
    const std::string& getNickName() const { return _nick; }
    bool isOnScreen() const { return _onScreen; }
    QvButton* getSendButton() const { return _btnSend; }

    void _onClickSend(eng::Object* sender);
    void _onReceiveBoard(int status, rapidjson::Document& answer);
    void _onUpdateEgoClanInfo(eng::Object* payload);

private:
    void _openSendTroop();
    void _stopWaiting();

    int _sn = 0;
    int _uid = 0;
    std::string _nick;
    bool _onScreen = false;
    bool _waiting = false;
    QvButton* _btnSend = nullptr;  // retained
};

class QvUIClanChatSlot_More : public QvControlInScrollView,
                              public eng::LayoutMemberAssigner,
                              public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanChatSlot_More.ccbi";

    ENG_CREATE_FUNC(QvUIClanChatSlot_More)
    ~QvUIClanChatSlot_More() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node*, eng::NodeLoader*) override {}
    // The button's callback.
    void setCallback(eng::Object* target, eng::SEL_CallFuncN selector);

    QvButton* getMoreButton() const { return _btnMore; }

private:
    QvButton* _btnMore = nullptr;  // retained
};

class QvDCClan_Chat : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Chat.ccbi";
    static constexpr int kShowStep = 20;
    static constexpr int kMaxLineLength = 50;

    ENG_CREATE_FUNC(QvDCClan_Chat)
    ~QvDCClan_Chat() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    // The troop request button and its countdown.
    void update(float dt) override;

    int getShowLimit() const { return _showLimit; }
    // The cached row of the serial; null when none was made.
    QvUIClanChatSlot* getCachedRow(int sn) const;
    QvUIClanChatSlot_More* getMoreRow() const { return _more; }
    eng::ScrollView* getList() const { return _kList; }
    QvUIClanInfoPanel* getInfoPanel() const { return _kInfoPanel; }
    QvButton* getRequestButton() const { return _btnRequest; }
    QvButton* getSendButton() const { return _btnSend; }
    QvEditBox* getMessageEdit() const { return _editMessage; }
    eng::LabelBMFont* getRequestTimeLabel() const { return _textRequestTime; }
    eng::Sprite* getTimeIcon() const { return _kTimeIcon; }
    QvStaticLabelBMFont* getRequestCaption() const { return _textButtonRequest; }

    void _onClickSend(eng::Object* sender);
    void _onClickRequest(eng::Object* sender);
    void _onClickMore(eng::Object* sender);
    void _onChangeClanBoard(eng::Object* payload);
    void _onUpdateEgoClanInfo(eng::Object* payload);
    // Redraws the list; with the flag it shows the newest rows.
    void _updateBoardUI(bool toNewest);

private:
    QvUIClanChatSlot* _rowFor(const QvClanInfo::QvClanBoardMessage& message);

    QvUIClanInfoPanel* _kInfoPanel = nullptr;           // retained
    eng::ScrollView* _kList = nullptr;                  // retained
    QvButton* _btnSend = nullptr;                       // retained
    QvButton* _btnRequest = nullptr;                    // retained
    QvEditBox* _editMessage = nullptr;                  // retained
    eng::LabelBMFont* _textRequestTime = nullptr;       // retained
    eng::Sprite* _kTimeIcon = nullptr;                  // retained
    QvStaticLabelBMFont* _textButtonRequest = nullptr;  // retained
    QvContainerInScrollView* _container = nullptr;      // the list's content
    int _showLimit = kShowStep;
    std::map<int32_t, QvUIClanChatSlot*> _rows;  // retained; null for a type without a row
    QvUIClanChatSlot_More* _more = nullptr;      // retained
};

using QvUIClanChatSlotLoader = QvNodeLoader<QvUIClanChatSlot, eng::LayerLoader>;
using QvUIClanChatSlot_RequestJoinLoader = QvNodeLoader<QvUIClanChatSlot_RequestJoin, eng::LayerLoader>;
using QvUIClanChatSlot_RequestTroopLoader = QvNodeLoader<QvUIClanChatSlot_RequestTroop, eng::LayerLoader>;
using QvUIClanChatSlot_MoreLoader = QvNodeLoader<QvUIClanChatSlot_More, eng::LayerLoader>;
using QvDCClan_ChatLoader = QvNodeLoader<QvDCClan_Chat, eng::LayerLoader>;
