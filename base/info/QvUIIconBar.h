#pragma once

// A stat row of the info dialogs: an icon of the kind of value, a title, the
// current value, a bar of it against the highest level and, in upgrade mode,
// a back bar and a "+" text of what the next level adds. Its owner sets
// everything; the bar colours of the kinds are filled when it enters.

#include <array>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"

class QvProgressBar;

class QvUIIconBar : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    enum eDataType {
        kGold = 0,
        kMana,
        kDefense,
        kAttack,
        kTime,
        kGoldStorage,
        kManaStorage,
        kHeal,
        kSpeed,
        kJump,
        kSpell,
        kTroop,
        kDataTypeCount
    };
    static constexpr int kColourCount = 5;
    static constexpr int kValueXAdvance = -10;
    static constexpr float kNextGap = 8.0f;

    ENG_CREATE_FUNC(QvUIIconBar)
    ~QvUIIconBar() override;
    void onEnter() override;
    void onExit() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Shows the icon of the type and the bar of its colour; the back bar only
    // with the upgrade flag.
    void setDataType(int type, bool upgrade);
    void setPercent(float percent, float nextPercent);
    // Bars of cur and next against max (empty for a max of 0 or less), cur as
    // text and, with the upgrade flag, "+" and next - cur beside it.
    void setValue(float max, float cur, float next, bool asDecimal);
    void setTitleSID(const std::string& sid);
    // The text as the value; no gain text.
    void setText(const std::string& text);

    int getDataType() const { return _dataType; }
    bool getUpgrade() const { return _upgrade; }
    eng::LabelBMFont* getCurText() const { return _textCur; }
    eng::LabelBMFont* getNextText() const { return _textNext; }
    eng::LabelBMFont* getTitleText() const { return _textTitle; }
    eng::Sprite* getIcon(int type) const;
    QvProgressBar* getBar(int colour) const;
    QvProgressBar* getBackBar(int colour) const;
    // The colour index of a data type's bar; -1 before entering or for another type.
    int getColour(int type) const;

private:
    static std::string _valueText(float value, bool asDecimal);

    std::array<eng::Sprite*, kDataTypeCount> _icons{};  // retained
    std::array<QvProgressBar*, kColourCount> _bars{};   // retained
    std::array<QvProgressBar*, kColourCount> _backs{};  // retained
    std::array<int, kDataTypeCount> _colours{};
    eng::LabelBMFont* _textCur = nullptr;    // retained
    eng::LabelBMFont* _textNext = nullptr;   // retained
    eng::LabelBMFont* _textTitle = nullptr;  // retained
    int _dataType = kGold;
    bool _upgrade = false;
    bool _coloured = false;
};

using QvUIIconBarLoader = QvNodeLoader<QvUIIconBar, eng::LayerLoader>;
