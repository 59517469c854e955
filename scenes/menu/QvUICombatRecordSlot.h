#pragma once

// One row of the battle log ("UI/QvUICombatRecordSlot.ccbi"): who won, an
// attack, a defence or a battle between friends, the opponent with clan, the
// crowns and the crown change, the loot, the gem reward, how long ago, the
// troops spent (at most 10 icons), and the replay and revenge buttons, which
// post "onClickReplay" and "onClickRevenge" with the record's combat id.

#include <cstdint>
#include <string>
#include <vector>

#include "core/state/QvCombatHistoryInfo.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvUIEventTag;

class QvUICombatRecordSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUICombatRecordSlot.ccbi";
    static constexpr const char* kTroopSlotLayout = "UI/QvUITroopSlot.ccbi";
    static constexpr int kMaxTroopIcons = 10;
    static constexpr int kReplayVersion = 10;
    static constexpr int kClanMemberState = 3;

    ENG_CREATE_FUNC(QvUICombatRecordSlot)
    ~QvUICombatRecordSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    // Null changes nothing.
    void updateRecord(const QvCombatHistoryInfo::stCombatRecord* record);

    void onReplay(eng::Object* sender);
    void onRevenge(eng::Object* sender);
    void onRevengeConfirm(eng::Object* sender);
    void _onClick(eng::Object* sender);

    // The user popup's menu (QvDCUserPopup::EMenu bits) for an opponent, by
    // the player's clan state and grade.
    static int popupMenuMask(int joinState, int grade, const std::string& opponentClanName);

    int getCID() const { return _cid; }
    int getOpponentUID() const { return _opponentUID; }
    const std::string& getOpponentNick() const { return _opponentNick; }
    const std::string& getOpponentClanName() const { return _opponentClanName; }
    // A bound member by its layout name; null when not bound.
    eng::Node* getMember(const std::string& name) const;
    // The names of the members the layout binds, "textTime" with them.
    static std::vector<std::string> getMemberNames();

private:
    void _setLabel(const char* name, const std::string& text) const;
    void _show(const char* name, bool shown) const;
    void _color(const char* name, const eng::Color3B& color) const;
    void _opacity(const char* name, uint8_t opacity) const;

    static constexpr int kMemberCount = 29;
    eng::Node* _members[kMemberCount] = {};  // retained

    int _cid = 0;
    int _opponentUID = 0;
    std::string _opponentNick;
    int _opponentClanMark = 0;
    std::string _opponentClanName;
};

using QvUICombatRecordSlotLoader = QvNodeLoader<QvUICombatRecordSlot, eng::LayerLoader>;
