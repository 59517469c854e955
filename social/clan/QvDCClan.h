#pragma once

// The clan dialog ("UI/QvDCClan.ccbi"): tabs by the player's join state, each
// attaching one page in the middle of the dialog. Outside a clan: the notice
// (the clan camp, a pending request or an invitation), the clan list and
// the create page (with a built clan camp, or while a request or an
// invitation is pending) and the search; a member: the board, the own
// clan's info, the management page and the search. The board tab shows the
// unread count; the tabs are rebuilt when the clan state or the clan camp
// changes. The board, search and create pages are kept while the dialog
// lives; the others are loaded anew each time.

#include "ui/dialogs/QvDCTabContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvDCClan_Chat;
class QvDCClan_Create;
class QvDCClan_Search;

class QvDCClan : public QvDCTabContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan.ccbi";
    enum ETab {
        kTabNotice = 0,
        kTabJoin = 1,
        kTabMake = 2,
        kTabSearch = 3,
        kTabChat = 4,
        kTabInfo = 5,
        kTabEdit = 6,
    };

    ENG_CREATE_FUNC(QvDCClan)
    ~QvDCClan() override;

    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onTabSelected(int tab) override;
    void onEnter() override;
    void onExit() override;
    // Renumbers the dialog's touch priorities after a change of tabs or page.
    void update(float dt) override;

    // The tab ids in button order.
    std::vector<int> getTabIDs() const;
    eng::Node* getCurrentPage() const { return _current; }

    void _updateTab(eng::Object* payload = nullptr);
    void _updateContents(int tab);
    void _onChangeBuildingLevel(eng::Object* payload);
    void _onRefreshUnreadCount(eng::Object* payload);

private:
    void _attach(eng::Node* page);

    eng::Node* _current = nullptr;           // retained
    QvDCClan_Chat* _chatPage = nullptr;      // retained
    QvDCClan_Search* _searchPage = nullptr;  // retained
    QvDCClan_Create* _createPage = nullptr;  // retained
    bool _arrange = false;
    bool _firstOpen = true;
};

using QvDCClanLoader = QvNodeLoader<QvDCClan, eng::LayerLoader>;
