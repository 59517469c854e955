#pragma once

// The icon button of one troop or spell type ("UI/QvUITroopSlot.ccbi"): the
// type's level-1 icon, a count, a level badge, a warning, an info icon and a
// red overlay its owner shows or hides; in allied mode a clan emblem (the
// slot's clan mark) instead of the icon. Owners set the allied flag and the
// mark before setTroopType or entering, the two that draw the icon.

#include <cstdint>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvUITroopSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUITroopSlot.ccbi";
    static constexpr const char* kNoEmblemPicture = "UI/Resource/icon_character_11.png";
    static constexpr float kEmblemScale = 0.86f;
    static constexpr int kTagIcon = 1000;

    ENG_CREATE_FUNC(QvUITroopSlot)
    ~QvUITroopSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    virtual bool getAllied() const { return _allied; }
    virtual void setAllied(bool allied) { _allied = allied; }
    virtual int getClanMark() const { return _clanMark; }
    virtual void setClanMark(int mark) { _clanMark = mark; }
    virtual eng::LabelBMFont* getCountText() const { return _textCount; }
    virtual eng::LabelBMFont* getWarningText() const { return _textWarning; }
    virtual eng::Layer* getLevelLayer() const { return _level; }
    virtual eng::Node* getImageLoad() const { return _imageLoad; }
    virtual eng::LabelBMFont* getLevelText() const { return _textLevel; }
    virtual eng::Sprite* getInfoIcon() const { return _infoIcon; }
    virtual eng::Scale9Sprite* getRedLayer() const { return _redBG; }

    // Stores the type and draws its icon.
    void setTroopType(int8_t type);
    int8_t getTroopType() const { return _type; }
    // The number in plain decimal.
    void setCount(int count);
    int getCount() const { return _count; }
    // Below 1 the level badge is hidden.
    void setLevel(int level);
    int getLevel() const { return _levelNumber; }
    // An empty text hides the warning.
    void setWarning(const std::string& text);
    void showRedLayer(bool show);

    // The icon drawn last; null when none.
    eng::Sprite* getIconSprite() const;

private:
    void _updateIcon();

    eng::LabelBMFont* _textCount = nullptr;    // retained
    eng::LabelBMFont* _textWarning = nullptr;  // retained
    eng::Layer* _level = nullptr;              // retained
    eng::Node* _imageLoad = nullptr;           // retained
    eng::LabelBMFont* _textLevel = nullptr;    // retained
    eng::Sprite* _infoIcon = nullptr;          // retained
    eng::Scale9Sprite* _redBG = nullptr;       // retained
    int8_t _type = 0;
    bool _allied = false;
    int _clanMark = -1;
    int _count = 0;
    int _levelNumber = 0;
};

using QvUITroopSlotLoader = QvNodeLoader<QvUITroopSlot, eng::LayerLoader>;
