#pragma once

// The event tag badge ("UI/QvUIBadge_Event.ccbi"): the player state's
// current label for one event kind, on a background sized to it ("textTag",
// a bitmap-font label, over "kBG", a nine-slice sprite). With a kind set it
// refreshes every 1.0 s while on screen and hides while the label is empty;
// leaving the screen stops the refresh, entering again restarts it.

#include <string>

#include "core/state/QvEventType.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIEventTag : public eng::Layer, public eng::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIBadge_Event.ccbi";
    static constexpr float kRefreshSeconds = 1.0f;

    ENG_CREATE_FUNC(QvUIEventTag)
    ~QvUIEventTag() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onEnter() override;
    void onExit() override;

    // -1: none (hidden, no refresh); any other kind: shown now and every 1.0 s.
    void setEventType(int type);
    int getEventType() const { return _eventType; }
    // The loot kind of a loot event's label (EEventRobSubType).
    void setRobSubType(int subType) { _robSubType = subType; }
    bool isRefreshing() const;
    eng::LabelBMFont* getTagLabel() const { return _textTag; }

private:
    void _onRefresh(float dt);
    void _updateUI();

    eng::LabelBMFont* _textTag = nullptr;  // retained
    eng::Scale9Sprite* _bg = nullptr;      // retained
    int _eventType = EEventType::None;
    int _robSubType = 0;
};

using QvUIEventTagLoader = QvNodeLoader<QvUIEventTag, eng::LayerLoader>;
