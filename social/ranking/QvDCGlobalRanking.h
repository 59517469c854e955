#pragma once

// The world ranking dialog ("UI/QvDCGlobalRanking.ccbi"): a user tab and a
// clan tab, each a page of ten rows of what the player state holds, with the
// player's own entry pinned below and a navigation bar. Pages are asked for
// through the ranking controller's notifications; each page asks once for a
// refresh when it is made. User rows open the user pop-up, clan rows the
// clan info dialog.

#include <string>

#include "core/state/QvGlobalRankingInfo.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/dialogs/QvDCTabContents.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/lists/QvUINavigationBar.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

// The rank change of a row: up, down, equal or new.
class QvUIUpDown : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvUIUpDown)
    ~QvUIUpDown() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // difference = previous rank - rank.
    void setInfo(int difference, bool isNew);

    eng::LabelBMFont* getUpText() const { return _textUp; }
    eng::LabelBMFont* getDownText() const { return _textDown; }
    eng::Layer* getUp() const { return _kUp; }
    eng::Layer* getDown() const { return _kDown; }
    QvStaticLabelBMFont* getNew() const { return _textNew; }
    eng::Sprite* getEqual() const { return _kEqual; }

private:
    eng::LabelBMFont* _textUp = nullptr;      // retained
    eng::LabelBMFont* _textDown = nullptr;    // retained
    eng::Layer* _kUp = nullptr;               // retained
    eng::Layer* _kDown = nullptr;             // retained
    QvStaticLabelBMFont* _textNew = nullptr;  // retained
    eng::Sprite* _kEqual = nullptr;           // retained
};

// What both ranking rows show: backgrounds, crowns, rank, emblem and change.
class QvUIGlobalRanking_Slot : public QvButton {
public:
    ~QvUIGlobalRanking_Slot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    eng::Node* getUserBackground() const { return _bgUser; }
    eng::Node* getMineBackground() const { return _bgMine; }
    eng::LabelBMFont* getCrownLabel() const { return _textCrown; }
    eng::LabelBMFont* getGradeLabel() const { return _textGrade; }
    eng::Node* getMarkHolder() const { return _kLoadMark; }
    QvUIUpDown* getUpDown() const { return _kUpDown; }

protected:
    void _fill(int rank, int prevRank, int crown, int mark);
    void _setMine(bool mine);

    eng::Scale9Sprite* _bgUser = nullptr;    // retained
    eng::Scale9Sprite* _bgMine = nullptr;    // retained
    eng::LabelBMFont* _textCrown = nullptr;  // retained
    eng::LabelBMFont* _textGrade = nullptr;  // retained
    eng::Node* _kLoadMark = nullptr;         // retained
    QvUIUpDown* _kUpDown = nullptr;          // retained
};

class QvUIGlobalRanking_User_Slot : public QvUIGlobalRanking_Slot {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIGlobalRanking_User_Slot.ccbi";

    ENG_CREATE_FUNC(QvUIGlobalRanking_User_Slot)
    ~QvUIGlobalRanking_User_Slot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Mine: the own background and no touch.
    void setMyRanking(bool mine);
    void updateInfo(const QvGlobalRankingInfo::stUserRankingInfo& row);
    // The user pop-up with 80 (a player in a clan), 48 (the player leads a
    // clan) or 16; nothing on the player's own row.
    void _onClick(eng::Object* sender);

    int getUID() const { return _uid; }
    eng::LabelBMFont* getLevelLabel() const { return _textLevel; }
    eng::LabelTTF* getNickLabel() const { return _textNick; }
    eng::LabelTTF* getClanNameLabel() const { return _textClanName; }

private:
    eng::LabelBMFont* _textLevel = nullptr;  // retained
    eng::LabelTTF* _textNick = nullptr;      // retained
    eng::LabelTTF* _textClanName = nullptr;  // retained
    int _uid = 0;
    std::string _nick;
    std::string _clanName;
};

class QvUIGlobalRanking_Clan_Slot : public QvUIGlobalRanking_Slot {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIGlobalRanking_Clan_Slot.ccbi";

    ENG_CREATE_FUNC(QvUIGlobalRanking_Clan_Slot)
    ~QvUIGlobalRanking_Clan_Slot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setMyRanking(bool mine) { _setMine(mine); }
    void updateInfo(const QvGlobalRankingInfo::stClanRankingInfo& row);
    // The clan info dialog; nothing for clan id 0.
    void _onClick(eng::Object* sender);

    int getClanID() const { return _clanID; }
    eng::LabelBMFont* getMemberCountLabel() const { return _textMemberCount; }
    eng::LabelTTF* getNameLabel() const { return _textName; }

private:
    eng::LabelBMFont* _textMemberCount = nullptr;  // retained
    eng::LabelTTF* _textName = nullptr;            // retained
    int _clanID = 0;
    std::string _clanName;
};

// One ranking tab: the list of the last asked page, the pinned own row and
// the navigation bar.
class QvDCGlobalRanking_Page : public QvDialogContents {
public:
    ~QvDCGlobalRanking_Page() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    int getLastRequestedPage() const { return _lastRequestedPage; }
    eng::ScrollView* getList() const { return _kList; }
    QvUINavigationBar* getNavigationBar() const { return _kNavigationBar; }

    void _onPageChanged(eng::Object* sender);
    void _onGlobalRankingUpdated(eng::Object* payload);
    // The answer failed: the page may be asked for again.
    void _onGlobalRankingFailed(eng::Object* payload);
    void _reArrange();

    // What tells one ranking's page from the other's.
    struct stNames {
        const char* updated;  // observed
        const char* failed;   // observed
        const char* refresh;  // posted once when made
        const char* request;  // posted with the page asked for
        eng::Object* (*makeRequest)(int page);
    };

protected:
    explicit QvDCGlobalRanking_Page(const stNames& names) : _names(names) {}
    virtual void _prepare() = 0;
    virtual void _rebuild() = 0;
    // The bar's last page from the total, then the held rows of the last
    // asked page, each marked mine or not.
    template <class Slot, class Rows, class IsMine>
    void _showRows(int total, const Rows& rows, IsMine isMine);

    const stNames& _names;

    eng::ScrollView* _kList = nullptr;             // retained
    QvUINavigationBar* _kNavigationBar = nullptr;  // retained
    int _lastRequestedPage = 0;
    bool _rebuilt = false;
};

class QvDCGlobalRanking_User : public QvDCGlobalRanking_Page {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCGlobalRanking_User.ccbi";

    ENG_CREATE_FUNC(QvDCGlobalRanking_User)
    ~QvDCGlobalRanking_User() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    QvUIGlobalRanking_User_Slot* getMyRow() const { return _kMyRank; }

    QvDCGlobalRanking_User();

protected:
    void _prepare() override;
    void _rebuild() override;

private:
    QvUIGlobalRanking_User_Slot* _kMyRank = nullptr;  // retained
};

class QvDCGlobalRanking_Clan : public QvDCGlobalRanking_Page {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCGlobalRanking_Clan.ccbi";

    ENG_CREATE_FUNC(QvDCGlobalRanking_Clan)
    ~QvDCGlobalRanking_Clan() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void update(float dt) override;
    QvUIGlobalRanking_Clan_Slot* getMyRow() const { return _kMyClanRank; }
    eng::LabelBMFont* getLeftTimeLabel() const { return _textLeftTime; }
    eng::LabelBMFont* getGemLabel(int i) const { return i >= 0 && i < 3 ? _textGem[i] : nullptr; }

    QvDCGlobalRanking_Clan();

protected:
    void _prepare() override;
    void _rebuild() override;

private:
    QvUIGlobalRanking_Clan_Slot* _kMyClanRank = nullptr;  // retained
    eng::LabelBMFont* _textLeftTime = nullptr;            // retained
    eng::LabelBMFont* _textGem[3] = {};                   // retained
};

class QvDCGlobalRanking : public QvDCTabContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCGlobalRanking.ccbi";
    enum ETab { kTabUser = 1, kTabClan = 2 };

    ENG_CREATE_FUNC(QvDCGlobalRanking)
    ~QvDCGlobalRanking() override;

    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onTabSelected(int tab) override;

    int getSelectedTab() const { return _tab; }
    QvDCGlobalRanking_User* getUserPage() const { return _userPage; }
    QvDCGlobalRanking_Clan* getClanPage() const { return _clanPage; }
    QvDialogContents* getShownPage() const { return _shown; }

private:
    void _updateTabContents();

    int _tab = 0;
    QvDialogContents* _shown = nullptr;           // one of the two pages
    QvDCGlobalRanking_User* _userPage = nullptr;  // retained until the dialog goes
    QvDCGlobalRanking_Clan* _clanPage = nullptr;  // retained until the dialog goes
};

using QvUIUpDownLoader = QvNodeLoader<QvUIUpDown, eng::LayerLoader>;
using QvUIGlobalRanking_User_SlotLoader = QvNodeLoader<QvUIGlobalRanking_User_Slot, eng::LayerLoader>;
using QvUIGlobalRanking_Clan_SlotLoader = QvNodeLoader<QvUIGlobalRanking_Clan_Slot, eng::LayerLoader>;
using QvDCGlobalRanking_UserLoader = QvNodeLoader<QvDCGlobalRanking_User, eng::LayerLoader>;
using QvDCGlobalRanking_ClanLoader = QvNodeLoader<QvDCGlobalRanking_Clan, eng::LayerLoader>;
using QvDCGlobalRankingLoader = QvNodeLoader<QvDCGlobalRanking, eng::LayerLoader>;
