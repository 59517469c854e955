#pragma once

// A count badge ("UI/QvUIBadge_Count.ccbi"): hidden at 0, "!" above 99, else
// the count. Its label is the layout member "textCount".

#include <string>

#include "EngLabel.h"
#include "EngLayer.h"

namespace eng {
class NodeLoader;
}

class QvUIBadge_Count : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvUIBadge_Count)
    ~QvUIBadge_Count() override;
    void onExit() override;

    virtual bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node);
    virtual void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader);

    void setCount(int count);
    // false hides the badge, true shows it with "!".
    void setExclamation(bool on);
    eng::LabelBMFont* getCountLabel() const { return _textCount; }

private:
    void _show(const std::string& text);

    eng::LabelBMFont* _textCount = nullptr;  // retained
};
