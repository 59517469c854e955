#pragma once

// The banner of an earned star ("UI/QvUICombat_CrownAni.ccbi"): a message
// ("textMessage") and an optional gem count ("textGem"). Once on the screen
// it takes itself off its parent after kShowTime seconds.

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvUICombat_CrownAni : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUICombat_CrownAni.ccbi";
    static constexpr float kShowTime = 3.0f;
    static constexpr int kTag = 1026;  // on the UI root; a newer banner replaces it

    ENG_CREATE_FUNC(QvUICombat_CrownAni)
    ~QvUICombat_CrownAni() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    void setString(const std::string& text);
    eng::LabelBMFont* getMessageLabel() const { return _message; }
    void _onRemove(float dt);

private:
    eng::LabelBMFont* _message = nullptr;  // retained
    eng::LabelBMFont* _gem = nullptr;      // retained
};

using QvUICombat_CrownAniLoader = QvNodeLoader<QvUICombat_CrownAni, eng::LayerLoader>;
