#pragma once

// The pages through which a player finds a clan: the clan list
// ("UI/QvDCClan_Join.ccbi", "clan_list.php" on every entry) and the clan
// search ("UI/QvDCClan_Search.ccbi", "clan_search.php" with the typed name,
// 20 results a page under a navigation bar). Their rows: QvUIClanSlot, which
// opens the clan's info dialog when tapped, and the one-line
// QvUIClanSlot_Message. Each page owns the clan records its rows show.

#include <rapidjson/fwd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/state/QvClanData.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/lists/QvControlInScrollView.h"
#include "ui/lists/QvUINavigationBar.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"

class QvUIClanSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanSlot.ccbi";
    static constexpr float kMarkScale = 0.5f;

    ENG_CREATE_FUNC(QvUIClanSlot)
    ~QvUIClanSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // The record is not owned: it belongs to the page of the row.
    void setClanInfo(const QvClanData* clan);
    void updateUI();
    // 0 without a record.
    int getClanUID() const { return _clan != nullptr ? _clan->getUID() : 0; }

    eng::Node* getMarkHolder() const { return _kMarkLoad; }
    eng::LabelTTF* getNameLabel() const { return _textName; }
    eng::LabelBMFont* getNumLabel() const { return _textNum; }
    eng::LabelBMFont* getCrownLabel() const { return _textCrown; }

private:
    const QvClanData* _clan = nullptr;
    eng::Node* _kMarkLoad = nullptr;         // retained
    eng::LabelTTF* _textName = nullptr;      // retained
    eng::LabelBMFont* _textNum = nullptr;    // retained
    eng::LabelBMFont* _textCrown = nullptr;  // retained
};

class QvUIClanSlot_Message : public QvControlInScrollView,
                             public eng::LayoutMemberAssigner,
                             public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanSlot_Message.ccbi";

    ENG_CREATE_FUNC(QvUIClanSlot_Message)
    ~QvUIClanSlot_Message() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setMessage(const std::string& text);
    void setMessageSID(const std::string& sid);
    // The string id last given, empty for a ready text.
    const std::string& getMessageSID() const { return _sid; }
    eng::LabelBMFont* getMessageLabel() const { return _textMessage; }

private:
    eng::LabelBMFont* _textMessage = nullptr;  // retained
    std::string _sid;
};

// What both pages share: the owned records, the list and the row taps.
class QvDCClan_ListPage : public QvDialogContents {
public:
    ~QvDCClan_ListPage() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    eng::ScrollView* getList() const { return _kList; }
    const std::vector<std::unique_ptr<QvClanData>>& getClans() const { return _clans; }

    void _onClickClanSlot(eng::Object* sender);

protected:
    // The answer's "clan_list" read into new records; false, and the records
    // kept, when the answer is not a usable one.
    bool _readClanList(int status, const rapidjson::Document& answer, bool readOver);
    // Adds the rows of the records [begin, end) to the emptied list.
    void _addClanRows(size_t begin, size_t end);

    eng::ScrollView* _kList = nullptr;  // retained
    std::vector<std::unique_ptr<QvClanData>> _clans;
    bool _over = false;
};

class QvDCClan_Join : public QvDCClan_ListPage {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Join.ccbi";

    ENG_CREATE_FUNC(QvDCClan_Join)

    // Asks for the offered clans.
    void onEnter() override;

    void _onReceiveClanList(int status, rapidjson::Document& answer);

private:
    void _updateUI();
};

class QvDCClan_Search : public QvDCClan_ListPage {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Search.ccbi";
    static constexpr int kPageSize = 20;
    static constexpr int kMaxNameLength = 12;

    ENG_CREATE_FUNC(QvDCClan_Search)
    ~QvDCClan_Search() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    bool isOver() const { return _over; }
    QvEditBox* getEditBox() const { return _editSearch; }
    QvButton* getSearchButton() const { return _btnSearch; }
    QvUINavigationBar* getNavigationBar() const { return _bar; }

    void _onClickSearch(eng::Object* sender);
    void _onReceiveSearchResult(int status, rapidjson::Document& answer);
    void _onPageChanged(eng::Object* sender);

private:
    void _updateUI();

    QvEditBox* _editSearch = nullptr;   // retained
    QvButton* _btnSearch = nullptr;     // retained
    QvUINavigationBar* _bar = nullptr;  // retained, added to the list when there are pages
};

using QvUIClanSlotLoader = QvNodeLoader<QvUIClanSlot, eng::LayerLoader>;
using QvUIClanSlot_MessageLoader = QvNodeLoader<QvUIClanSlot_Message, eng::LayerLoader>;
using QvDCClan_JoinLoader = QvNodeLoader<QvDCClan_Join, eng::LayerLoader>;
using QvDCClan_SearchLoader = QvNodeLoader<QvDCClan_Search, eng::LayerLoader>;
