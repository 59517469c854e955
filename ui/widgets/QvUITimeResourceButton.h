#pragma once

// A button showing a price in gold or mana, with the resource's icon, and a
// duration (upgrade and research buttons); the price is red when it is more
// than the player has. Its event tag shows a running sale.
//
// Layout members, each optional (a missing one is skipped): "textResource"
// and "textTime" (bitmap-font labels), "kGoldIcon" and "kManaIcon"
// (sprites), "kEventTag" (the tag included from "UI/QvUIBadge_Event.ccbi"),
// "textDesc" (a QvStaticLabelBMFont).

#include <cstdint>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "ui/widgets/QvButton.h"

class QvStaticLabelBMFont;
class QvUIEventTag;

class QvUITimeResourceButton : public QvButton {
public:
    enum eResourceType { kGold = 0, kMana = 1 };

    static constexpr const char* kLayoutFile = "UI/QvUITimeResourceButton.ccbi";
    static constexpr int kResourceXAdvance = -10;

    ENG_CREATE_FUNC(QvUITimeResourceButton)
    ~QvUITimeResourceButton() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // The amount grouped in threes; for gold or mana, the icon and the colour
    // follow the player's balance. Any other type changes only the text.
    void setResource(int amount, int type);
    // The duration, or the text of "Time_I" for 0 s.
    void setTime(uint32_t seconds);

    eng::LabelBMFont* getResourceText() const { return _resourceText; }
    eng::LabelBMFont* getTimeText() const { return _timeText; }
    eng::Sprite* getGoldIcon() const { return _goldIcon; }
    eng::Sprite* getManaIcon() const { return _manaIcon; }
    QvUIEventTag* getEventTag() const { return _eventTag; }
    QvStaticLabelBMFont* getDescText() const { return _descText; }

private:
    eng::LabelBMFont* _resourceText = nullptr;  // retained
    eng::LabelBMFont* _timeText = nullptr;      // retained
    eng::Sprite* _goldIcon = nullptr;           // retained
    eng::Sprite* _manaIcon = nullptr;           // retained
    QvUIEventTag* _eventTag = nullptr;          // retained
    QvStaticLabelBMFont* _descText = nullptr;   // retained
};

using QvUITimeResourceButtonLoader = QvNodeLoader<QvUITimeResourceButton, eng::LayerLoader>;
