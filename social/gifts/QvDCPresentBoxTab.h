#pragma once

// The present box ("UI/QvDCPresentBoxTab.ccbi"): the presents page and the
// troop page, ten rows a page, with count badges on the tabs. Accepting a
// row posts "onOpenInboxItem"; gold or mana beyond the storages' room is
// warned about first, troops that do not fit into the clan camp are refused,
// and an event prize opens its winner page on the web instead.

#include <string>

#include "core/state/QvSocialFriendInfo.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "social/friends/QvSocialUI.h"
#include "social/friends/QvUIFriendListPage.h"
#include "ui/dialogs/QvDCTabContents.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

// What both rows share: sender, time, the accept button and the portrait.
class QvUIPresentBoxRow : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ~QvUIPresentBoxRow() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual int getSN() const { return _sn; }
    virtual void _onAcceptButtonClicked(eng::Object* sender) = 0;
    void _onTextureLoaded(eng::Texture2D* texture);

    QvButton* getAcceptButton() const { return _btnAccept; }
    eng::LabelTTF* getNickText() const { return _player.textNick; }
    eng::LabelTTF* getQuillNickText() const { return _player.textQuillNick; }
    eng::LabelBMFont* getTimeText() const { return _textTime; }

protected:
    // The sender's platform name and picture from its playing-friend record
    // (else, when asked, its platform-friend record), and its game name and
    // level; what is unknown is hidden.
    void _showSender(const QvSocialFriendInfo::_stQuillGiftInfo& present, bool platformFriendToo,
                     const std::string& nameFormat);
    void _showTime(int32_t receivedAt);
    void _postOpen();

    qvsocial::stPlayerLabels _player;
    QvButton* _btnAccept = nullptr;         // retained
    eng::LabelBMFont* _textTime = nullptr;  // retained
    int _sn = -1;
};

class QvUIPresentBox_Slot : public QvUIPresentBoxRow {
public:
    ENG_CREATE_FUNC(QvUIPresentBox_Slot)
    ~QvUIPresentBox_Slot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual int getGiftType() const { return _kind; }
    void updateInfo(const QvSocialFriendInfo::_stQuillGiftInfo& present);
    void _onAcceptButtonClicked(eng::Object* sender) override;
    void _acceptPresentBox(eng::Object* sender);

    eng::LabelBMFont* getGemCountText() const { return _textGemCount; }
    eng::Sprite* getGemIcon() const { return _kGemIcon; }
    eng::Sprite* getGoldIcon() const { return _kGoldIcon; }
    eng::Sprite* getManaIcon() const { return _kManaIcon; }
    eng::Node* getLogoHolder() const { return _kLoadLogo; }

private:
    eng::LabelBMFont* _textGemCount = nullptr;  // retained
    eng::Sprite* _kGemIcon = nullptr;           // retained
    eng::Sprite* _kGoldIcon = nullptr;          // retained
    eng::Sprite* _kManaIcon = nullptr;          // retained
    eng::Node* _kLoadLogo = nullptr;            // retained
    int _kind = 128;
    int _amount = 0;
    bool _gold = false;
    bool _mana = false;
};

class QvUIPresentBoxArmySlot : public QvUIPresentBoxRow {
public:
    static constexpr int kSlots = 5;

    ENG_CREATE_FUNC(QvUIPresentBoxArmySlot)
    ~QvUIPresentBoxArmySlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;

    virtual int getHousingSpace() const { return _housingSpace; }
    void updateInfo(const QvSocialFriendInfo::_stQuillTroopGiftInfo& present);
    void _onAcceptButtonClicked(eng::Object* sender) override;

    // kSlot1 .. kSlot5 by index 0 .. 4.
    eng::Node* getSlot(int index) const { return index >= 0 && index < kSlots ? _kSlots[index] : nullptr; }
    eng::Node* getClanMark() const { return _clanMark; }

private:
    eng::Node* _kSlots[kSlots] = {};  // retained
    eng::Node* _clanMark = nullptr;   // retained
    int _housingSpace = 0;
};

// One page of presents: the other presents (troops = false) or the troop ones.
class QvUIPresentBoxPage : public QvUIFriendListPage {
public:
    ~QvUIPresentBoxPage() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void updateBox();
    void _onPageChanged(eng::Object* sender) override;
    void _onSuccessOpenInBoxItem(eng::Object* payload);

    QvStaticLabelBMFont* getEmptyText() const { return _textEmpty; }

protected:
    explicit QvUIPresentBoxPage(bool troops);
    int _count() const;

    const bool _troops;
    QvStaticLabelBMFont* _textEmpty = nullptr;  // retained
};

class QvUIPresentBox : public QvUIPresentBoxPage {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIPresentBoxDefault.ccbi";
    ENG_CREATE_FUNC(QvUIPresentBox)
    QvUIPresentBox() : QvUIPresentBoxPage(false) {}
};

class QvUIPresentBoxArmy : public QvUIPresentBoxPage {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIPresentBoxQuillArmy.ccbi";
    ENG_CREATE_FUNC(QvUIPresentBoxArmy)
    QvUIPresentBoxArmy() : QvUIPresentBoxPage(true) {}
};

class QvDCPresentBoxTab : public QvDCTabContents {
public:
    ENG_CREATE_FUNC(QvDCPresentBoxTab)
    QvDCPresentBoxTab();
    ~QvDCPresentBoxTab() override;

    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onTabSelected(int tab) override;
    void _updateTabContents(int tab);
    void updateBox();
    void _updateCountMark();
    void update(float dt) override;
    void _onPresentBoxListChanged(eng::Object* payload);

    int getShownPage() const { return _shownPage; }
    QvUIPresentBoxPage* getPage(int tab) const { return tab == 0 ? _presents : tab == 1 ? _troops : nullptr; }

private:
    QvUIPresentBoxPage* _presents = nullptr;  // retained
    QvUIPresentBoxPage* _troops = nullptr;    // retained
    int _shownPage = 0;
    bool _rearrange = false;
};

using QvDCPresentBoxTabLoader = QvNodeLoader<QvDCPresentBoxTab, eng::LayerLoader>;
using QvUIPresentBoxLoader = QvNodeLoader<QvUIPresentBox, eng::LayerLoader>;
using QvUIPresentBox_SlotLoader = QvNodeLoader<QvUIPresentBox_Slot, eng::LayerLoader>;
using QvUIPresentBoxArmyLoader = QvNodeLoader<QvUIPresentBoxArmy, eng::LayerLoader>;
using QvUIPresentBoxArmySlotLoader = QvNodeLoader<QvUIPresentBoxArmySlot, eng::LayerLoader>;
