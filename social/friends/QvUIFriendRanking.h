#pragma once

// The friend ranking tab ("UI/QvDCSocial_Friend_Ranking3.ccbi"): the player
// and the friends with game data by crowns, ten rows a page, with the
// player's own row kept apart (`kMine`, never touched). A friend's row opens
// the user pop-up; the player's own row inside the list posts
// "onFriendRankingMyslotClicked".

#include <string>

#include "core/state/QvSocialFriendInfo.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "social/friends/QvSocialUI.h"
#include "social/friends/QvUIFriendListPage.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvUIFriendRankingSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSocial_Friend_Ranking_Slot2.ccbi";

    ENG_CREATE_FUNC(QvUIFriendRankingSlot)
    ~QvUIFriendRankingSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void updateInfo(const QvSocialFriendInfo::_stRankInfo& entry);
    void forceToTouchEnable(bool enabled) { setTouchEnabled(enabled); }
    void _onClick(eng::Object* sender);
    void _onTextureLoaded(eng::Texture2D* texture);

    int getUID() const { return _uid; }
    eng::LabelBMFont* getGradeText() const { return _textGrade; }
    eng::LabelBMFont* getCrownText() const { return _textCrown; }
    eng::Node* getMineBackground() const { return _bgMine; }
    eng::Node* getUserBackground() const { return _bgUser; }

private:
    eng::Node* _bgUser = nullptr;            // retained
    eng::Node* _bgMine = nullptr;            // retained
    eng::LabelBMFont* _textCrown = nullptr;  // retained
    eng::LabelBMFont* _textGrade = nullptr;  // retained
    qvsocial::stPlayerLabels _player;
    int _uid = -1;
    std::string _name;
};

class QvUIFriendRanking : public QvUIFriendListPage {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSocial_Friend_Ranking3.ccbi";

    ENG_CREATE_FUNC(QvUIFriendRanking)
    ~QvUIFriendRanking() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void updateFriends();
    void _onPageChanged(eng::Object* sender) override;

    QvUIFriendRankingSlot* getMine() const { return _kMine; }

private:
    QvUIFriendRankingSlot* _kMine = nullptr;  // retained
};

using QvUIFriendRankingLoader = QvNodeLoader<QvUIFriendRanking, eng::LayerLoader>;
using QvUIFriendRankingSlotLoader = QvNodeLoader<QvUIFriendRankingSlot, eng::LayerLoader>;
