#pragma once

// A button showing a remaining time and the gems that finish it at once,
// discounted by the running sale of its event type; the price is red when it
// is more than the player's gems. Its event tag shows that sale.
//
// Layout members (required, see isComplete): "textGem" and "textTime",
// bitmap-font labels, and "kEventTag", the tag included from
// "UI/QvUIBadge_Event.ccbi".

#include <cstdint>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/widgets/QvButton.h"

class QvUIEventTag;

class QvUITimeGemButton : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUITimeGemButton.ccbi";

    ENG_CREATE_FUNC(QvUITimeGemButton)
    ~QvUITimeGemButton() override;

    // The button of the layout at path; null when there is none or it lacks a member.
    static QvUITimeGemButton* load(const std::string& path = kLayoutFile);

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    bool isComplete() const;

    // The duration text and its gem price. Times of 2^31 s and more cost what
    // the longest time the price rule counts costs.
    void setTime(uint32_t seconds);
    // Shows the sale of the type and prices the last time again.
    void setEventType(int type);

    // The price after the sale of the event type: truncated, and never below 1
    // while a sale runs. The price of no time stays 0 without a sale.
    static int getDiscountedGem(int gem, float discount);

    eng::LabelBMFont* getGemText() const { return _gemText; }
    eng::LabelBMFont* getTimeText() const { return _timeText; }
    QvUIEventTag* getEventTag() const { return _eventTag; }
    uint32_t getLastSetTime() const { return _lastSetTime; }
    int getEventType() const { return _eventType; }

private:
    void _setGem(int gem);

    eng::LabelBMFont* _gemText = nullptr;   // retained
    eng::LabelBMFont* _timeText = nullptr;  // retained
    QvUIEventTag* _eventTag = nullptr;      // retained
    uint32_t _lastSetTime = 0;
    int _eventType = -1;
};

using QvUITimeGemButtonLoader = QvNodeLoader<QvUITimeGemButton, eng::LayerLoader>;
