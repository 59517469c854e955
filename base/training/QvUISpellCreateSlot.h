#pragma once

// The two slots of the spell-brewing dialog: a brewing button per spell type
// ("UI/QvUISpellCreateSlot.ccbi": picture, count, level, warning, price with
// its gold or mana icon, info button) and a queue entry
// ("UI/QvUISpellCreateQueueSlot.ccbi": icon, count, cancel button whose tap
// goes to the owner's cancel callback with the slot as sender).

#include <cstdint>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvUISpellCreateSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUISpellCreateSlot.ccbi";
    enum EPriceType { kGold = 0, kMana = 1 };

    ENG_CREATE_FUNC(QvUISpellCreateSlot)
    ~QvUISpellCreateSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setSpellType(int8_t type);
    int8_t getSpellType() const { return _spellType; }
    void setCount(int count);
    void setLevel(int level);
    void setWarning(const std::string& text);
    void setPrice(int kind, int amount);
    void setPriceRed(bool red);
    eng::LabelBMFont* getWarningLabel() const { return _textWarning; }
    eng::LabelBMFont* getPriceLabel() const { return _textPrice; }

    void _onClickInfoButton(eng::Object* sender);

private:
    int8_t _spellType = 0;
    eng::LabelBMFont* _textCount = nullptr;    // retained
    eng::LabelBMFont* _textLevel = nullptr;    // retained
    eng::LabelBMFont* _textWarning = nullptr;  // retained
    eng::LabelBMFont* _textPrice = nullptr;    // retained
    eng::Sprite* _goldIcon = nullptr;          // retained
    eng::Sprite* _manaIcon = nullptr;          // retained
    QvButton* _btnInfo = nullptr;              // retained
    eng::Node* _imageLoad = nullptr;           // retained
};

class QvUISpellCreateQueueSlot : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUISpellCreateQueueSlot.ccbi";

    ENG_CREATE_FUNC(QvUISpellCreateQueueSlot)
    ~QvUISpellCreateQueueSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    void setSpellType(int8_t type);
    int8_t getSpellType() const { return _spellType; }
    void setCount(int8_t count);
    // Not retained; a null target clears it.
    void setCancelCallback(eng::Object* target, eng::SEL_CallFuncN callback) {
        _cancelTarget = target;
        _cancelCallback = callback;
    }
    QvButton* getCancelButton() const { return _btnCancel; }
    eng::Node* getImageLoad() const { return _imageLoad; }

    void _onCancelButton(eng::Object* sender);

private:
    int8_t _spellType = 0;
    eng::LabelBMFont* _textCount = nullptr;  // retained
    QvButton* _btnCancel = nullptr;          // retained
    eng::Layer* _imageLoad = nullptr;        // retained
    eng::Object* _cancelTarget = nullptr;
    eng::SEL_CallFuncN _cancelCallback = nullptr;
};

using QvUISpellCreateSlotLoader = QvNodeLoader<QvUISpellCreateSlot, eng::LayerLoader>;
using QvUISpellCreateQueueSlotLoader = QvNodeLoader<QvUISpellCreateQueueSlot, eng::LayerLoader>;
