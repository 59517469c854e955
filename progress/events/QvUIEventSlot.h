#pragma once

// One row of the event list ("UI/QvUIEventSlot.ccbi"): the event's banner
// from the web, whether it runs or is still to come, and the time to its
// start or end, counted every frame. A tap opens the event's page with the
// player's session.

#include <cstdint>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

namespace eng {
class Texture2D;
}

class QvUIEventSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIEventSlot.ccbi";
    static constexpr float kTimeBGPadding = 20.0f;
    static constexpr float kTimeLabelPadding = 8.0f;

    struct EState {
        enum e : int { eReady = 1, eActivate = 2 };
    };

    ENG_CREATE_FUNC(QvUIEventSlot)
    ~QvUIEventSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    virtual int getState() const { return _state; }
    virtual void setState(int state) { _state = state; }
    virtual int16_t getEventID() const { return _eventID; }
    virtual void setEventID(int16_t id) { _eventID = id; }

    void updateUI();
    void update(float dt) override;
    void _onReceiveImage(eng::Texture2D* texture);
    void _onClick(eng::Object* sender);

    eng::Node* getLoadImage() const { return _loadImage; }
    eng::Node* getActivateIcon() const { return _activateIcon; }
    eng::Node* getReadyIcon() const { return _readyIcon; }
    eng::LabelBMFont* getTimeLabel() const { return _time; }
    eng::Scale9Sprite* getTimeBG() const { return _timeBG; }

private:
    eng::Node* _loadImage = nullptr;       // retained
    eng::Node* _activateIcon = nullptr;    // retained
    eng::Node* _readyIcon = nullptr;       // retained
    eng::LabelBMFont* _time = nullptr;     // retained
    eng::Scale9Sprite* _timeBG = nullptr;  // retained
    int _state = 0;
    int16_t _eventID = 0;
};

using QvUIEventSlotLoader = QvNodeLoader<QvUIEventSlot, eng::LayerLoader>;
