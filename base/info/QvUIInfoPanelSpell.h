#pragma once

// The stat panel of a spell ("UI/QvUIInfoPanelSpell.ccbi"): what and where it
// hits, its bars by spell type against the highest level (with the next
// level's gains in upgrade mode) and its description. Filled once by updateUI.

#include <cstdint>
#include <string>

#include "base/info/QvUIInfoPanelStats.h"
#include "engine/nodes/EngLabel.h"
#include "ui/loading/QvNodeLoader.h"

struct stSpellTable;

class QvUIInfoPanelSpell : public QvUIInfoPanelStats {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIInfoPanelSpell.ccbi";
    enum EIconBarInfo { kTotalDamage = 0, kTotalHeal, kIncreaseDamage, kIncreaseSpeed, kSummonCost, kSummonTime };

    ENG_CREATE_FUNC(QvUIInfoPanelSpell)
    ~QvUIInfoPanelSpell() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual int8_t getSpellType() const { return _spellType; }
    virtual void setSpellType(char type) { _spellType = static_cast<int8_t>(type); }

    void updateUI();
    void _setIconBarInfo(QvUIIconBar* bar, int kind, const stSpellTable* max, const stSpellTable* cur,
                         const stSpellTable* next);

    // A row's total damage: the larger damage times total_tick / hit_tick in
    // single precision, as a signed 16-bit number; 0 for a hit_tick of 0.
    static int16_t totalDamage(const stSpellTable& row);

    eng::LabelBMFont* getDescText() const { return _textDesc; }

private:
    eng::LabelBMFont* _textDesc = nullptr;  // retained
    int8_t _spellType = 0;
};

using QvUIInfoPanelSpellLoader = QvNodeLoader<QvUIInfoPanelSpell, eng::LayerLoader>;
