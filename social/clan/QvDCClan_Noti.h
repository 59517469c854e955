#pragma once

// The small pages the clan dialog shows in place of its regular ones, and the
// clan tournament result:
// - QvDCClan_Noti_JoinRequest: the pending join request, with cancel;
// - QvDCClan_Noti_JoinInvitation: an invitation, with accept and reject;
// - QvDCClan_Noti_Manage: leaving the clan; the chief also edits it;
// - QvDCClan_Noti_Building: buying the clan camp or finishing it for gems,
//   following the camp every frame;
// - QvDCClan_Tournament_Noti: the clan's rank and gem prize.
// QvDCClan_Noti_Mark (emblem and name) and QvDCClan_Noti_Join (a warning
// line) are their shared bases and never loaded alone.

#include <string>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvStaticLabelBMFont;
class QvUITimeGemButton;
class QvUITimeResourceButton;

class QvDCClan_Noti_Mark : public QvDialogContents {
public:
    ENG_CREATE_FUNC(QvDCClan_Noti_Mark)
    ~QvDCClan_Noti_Mark() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;

    // The emblem of the id (a signed 8-bit value) at scale 2; nothing without its row.
    void setClanMarkID(int id);
    void setClanName(const std::string& name);

    eng::Node* getMarkHolder() const { return _kLoadMark; }
    eng::LabelTTF* getNameLabel() const { return _textClanName; }

private:
    eng::Node* _kLoadMark = nullptr;         // retained
    eng::LabelTTF* _textClanName = nullptr;  // retained
};

class QvDCClan_Noti_Join : public QvDCClan_Noti_Mark {
public:
    ENG_CREATE_FUNC(QvDCClan_Noti_Join)
    ~QvDCClan_Noti_Join() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    // Shows the target clan while a request or an invitation is pending.
    void onEnter() override;

    void setWarningTextSID(const std::string& sid);
    eng::LabelBMFont* getWarningLabel() const { return _textWarning; }

private:
    eng::LabelBMFont* _textWarning = nullptr;  // retained
};

class QvDCClan_Noti_JoinRequest : public QvDCClan_Noti_Join {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Noti_JoinRequest.ccbi";

    ENG_CREATE_FUNC(QvDCClan_Noti_JoinRequest)
    ~QvDCClan_Noti_JoinRequest() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    QvButton* getCancelButton() const { return _btnCancel; }
    void _onClickCancel(eng::Object* sender);

private:
    QvButton* _btnCancel = nullptr;  // retained
};

class QvDCClan_Noti_JoinInvitation : public QvDCClan_Noti_Join {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Noti_JoinInvitation.ccbi";

    ENG_CREATE_FUNC(QvDCClan_Noti_JoinInvitation)
    ~QvDCClan_Noti_JoinInvitation() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    QvButton* getAcceptButton() const { return _btnAccept; }
    QvButton* getRejectButton() const { return _btnReject; }
    void _onClickAccept(eng::Object* sender);
    void _onClickReject(eng::Object* sender);

private:
    void _answer(bool accept);

    QvButton* _btnAccept = nullptr;  // retained
    QvButton* _btnReject = nullptr;  // retained
};

class QvDCClan_Noti_Manage : public QvDCClan_Noti_Mark {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Noti_Manage.ccbi";

    ENG_CREATE_FUNC(QvDCClan_Noti_Manage)
    ~QvDCClan_Noti_Manage() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    QvButton* getDefectionButton() const { return _btnDefection; }
    QvButton* getModifyButton() const { return _btnModify; }

    void _refresh(eng::Object* payload = nullptr);
    void _onClickDefection(eng::Object* sender);
    void _onDefectionConfirm(eng::Object* sender);
    void _onClickModify(eng::Object* sender);

private:
    QvButton* _btnDefection = nullptr;  // retained
    QvButton* _btnModify = nullptr;     // retained
};

class QvDCClan_Noti_Building : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Noti_Building.ccbi";
    static constexpr float kViewScale = 6.0f;
    static constexpr float kTurretDegree = 50.0f;

    ENG_CREATE_FUNC(QvDCClan_Noti_Building)
    ~QvDCClan_Noti_Building() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    // The bottom part follows the camp: missing, under construction or built.
    void update(float dt) override;

    eng::Node* getBuildingHolder() const { return _kLoadBuilding; }
    eng::Layer* getBottomLayer() const { return _kBottomLayer; }
    QvUITimeResourceButton* getBuildButton() const { return _btnBuild; }
    QvUITimeGemButton* getFinishNowButton() const { return _btnFinishNow; }
    QvStaticLabelBMFont* getClanDesc() const { return _kDescClan; }
    QvStaticLabelBMFont* getBuildDesc() const { return _kDescBuild; }

    void _onClickBuyBuilding(eng::Object* sender);
    void _onClickFinishNow(eng::Object* sender);
    void _onFinishNowConfirm(eng::Object* sender);

private:
    eng::Node* _kLoadBuilding = nullptr;          // retained
    eng::Layer* _kBottomLayer = nullptr;          // retained
    QvUITimeResourceButton* _btnBuild = nullptr;  // retained
    QvUITimeGemButton* _btnFinishNow = nullptr;   // retained
    QvStaticLabelBMFont* _kDescClan = nullptr;    // retained
    QvStaticLabelBMFont* _kDescBuild = nullptr;   // retained
};

class QvDCClan_Tournament_Noti : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Tournament_Noti.ccbi";
    static constexpr const char* kTitle = "Dialog_Title_Ranking_Win";

    ENG_CREATE_FUNC(QvDCClan_Tournament_Noti)
    ~QvDCClan_Tournament_Noti() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setInfo(int rank, int gem);

    eng::LabelBMFont* getRankLabel() const { return _textRank; }
    eng::LabelBMFont* getDescLabel() const { return _textDesc; }
    eng::LabelBMFont* getGemLabel() const { return _textGem; }
    eng::Layer* getPrizeLayer() const { return _kPrizeLayer; }
    QvButton* getOKButton() const { return _btnOK; }

    void _onClickOK(eng::Object* sender);

private:
    eng::LabelBMFont* _textRank = nullptr;  // retained
    eng::LabelBMFont* _textDesc = nullptr;  // retained
    eng::LabelBMFont* _textGem = nullptr;   // retained
    eng::Layer* _kPrizeLayer = nullptr;     // retained
    QvButton* _btnOK = nullptr;             // retained
};

using QvDCClan_Noti_JoinRequestLoader = QvNodeLoader<QvDCClan_Noti_JoinRequest, eng::LayerLoader>;
using QvDCClan_Noti_JoinInvitationLoader = QvNodeLoader<QvDCClan_Noti_JoinInvitation, eng::LayerLoader>;
using QvDCClan_Noti_ManageLoader = QvNodeLoader<QvDCClan_Noti_Manage, eng::LayerLoader>;
using QvDCClan_Noti_BuildingLoader = QvNodeLoader<QvDCClan_Noti_Building, eng::LayerLoader>;
using QvDCClan_Tournament_NotiLoader = QvNodeLoader<QvDCClan_Tournament_Noti, eng::LayerLoader>;
