#pragma once

// A count badge ("UI/QvUIBadge_Count.ccbi"): hidden at 0, "!" above 99, else
// the count. Its label is the layout member "textCount".

#include <string>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIBadge_Count : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvUIBadge_Count)
    ~QvUIBadge_Count() override;
    void onExit() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setCount(int count);
    // false hides the badge, true shows it with "!".
    void setExclamation(bool on);
    eng::LabelBMFont* getCountLabel() const { return _textCount; }

private:
    void _show(const std::string& text);

    eng::LabelBMFont* _textCount = nullptr;  // retained
};

using QvUIBadge_CountLoader = QvNodeLoader<QvUIBadge_Count, eng::LayerLoader>;
