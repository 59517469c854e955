#pragma once

// The send-troop dialog ("UI/QvDCSendTroop.ccbi"): the player picks troops of
// the own army for a platform friend or for a clan member's troop request,
// within the receiver's room, the troops owned and five troop types. OK posts
// the choice as troop-list text for the controller of the path; the dialog
// sends nothing itself.
//
// Openers call the setters of their path (friend: platform id; clan: board
// serial), the nickname and the room, then updateUI.

#include <map>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvUITroopSlot;

class QvDCSendTroop : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSendTroop.ccbi";
    static constexpr const char* kTitle = "Dialog_Title_Gift_Troop";
    static constexpr int kTypeCount = 10;
    static constexpr int kMaxChosenTypes = 5;

    ENG_CREATE_FUNC(QvDCSendTroop)
    ~QvDCSendTroop() override;

    // "(type,count)" for each type from 1 to 10 with a count above 0, joined
    // by ","; "" when none. The format of every troop gift and donation.
    static std::string makeTroopListText(const std::map<int, int>& counts);

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    virtual std::string getNickName() const { return _nick; }
    virtual void setNickName(const std::string& nick) { _nick = nick; }
    virtual int getMaxHousingSpace() const { return _maxHousing; }
    virtual void setMaxHousingSpace(int space) { _maxHousing = space; }
    virtual std::string getQuillID() const { return _quillID; }
    virtual void setQuillID(const std::string& id) { _quillID = id; }
    virtual int getClanBoardSN() const { return _clanBoardSN; }
    virtual void setClanBoardSN(int sn) { _clanBoardSN = sn; }

    // Slots show types 1 to 10 at the player's levels; the choice empties.
    void updateUI();

    int getChosenTypes() const { return _chosenTypes; }
    int getChosenHousing() const { return _chosenHousing; }
    int getChosenCount(int type) const;
    QvUITroopSlot* getSlot(int type) const;
    eng::LabelBMFont* getSlotCountLabel(int type) const;
    eng::LabelTTF* getDescLabel() const { return _textDesc; }
    eng::LabelBMFont* getCountLabel() const { return _textCount; }
    eng::LabelBMFont* getSizeLabel() const { return _textSize; }

    void _onTroopSlotClicked(eng::Object* sender);
    void _onConfirm(eng::Object* sender);

private:
    // Housing space of one troop of the type at the player's level; -1 without a row.
    static int _housingOf(int type);
    void _recount();
    void _updateSlots();
    void _updateCountTexts();

    eng::LabelTTF* _textDesc = nullptr;              // retained
    eng::LabelBMFont* _textCount = nullptr;          // retained
    eng::LabelBMFont* _textSize = nullptr;           // retained
    QvUITroopSlot* _slots[kTypeCount] = {};          // retained
    eng::LabelBMFont* _slotCounts[kTypeCount] = {};  // retained
    std::string _nick;
    std::string _quillID;
    int _clanBoardSN = 0;
    int _maxHousing = 0;
    int _chosenTypes = 0;
    int _chosenHousing = 0;
    std::map<int, int> _chosen;
};

using QvDCSendTroopLoader = QvNodeLoader<QvDCSendTroop, eng::LayerLoader>;
