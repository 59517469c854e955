#pragma once

// A container layer that keeps its content at a screen edge or corner. The UI
// is laid out for 1280 x 800 and the UI root is scaled by the smaller of
// width / 1280 and height / 800, which leaves empty bars on two opposite
// sides of other screens. On first entering the running scene the node moves
// outward by the width of the bar on its side, in the UI root's units, so it
// sits at the real edge. Its layout sets the side with the string property
// "align" ("LT", "T", "RT", "LB", "B", "RB"); without one nothing moves.

#include <string>

#include "engine/base/EngGeometry.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIAutoAlign : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    enum eAlignType {
        kNone = -1,
        kLeftTop = 0,
        kTop = 1,
        kRightTop = 2,
        kLeftBottom = 3,
        kBottom = 4,
        kRightBottom = 5
    };

    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 800.0f;

    ENG_CREATE_FUNC(QvUIAutoAlign)

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual eAlignType getAlignType() const { return _alignType; }
    virtual void setAlignType(eAlignType type) { _alignType = type; }

    void onEnter() override;
    void onExit() override;

    // Moves the node by getShift for the director's window, the first time only:
    // entering the scene again does not move it further.
    void updateUI();

    // The move of a node with this alignment on a window of this size, in
    // design units; zero for a 16:10 window and for any other alignment.
    static eng::Point getShift(int alignType, const eng::Size& window);
    // The alignment a layout text names; kNone for any other text.
    static eAlignType alignTypeFromText(const std::string& text);

private:
    eAlignType _alignType = kNone;
    bool _aligned = false;
};

// Reads the "align" property; every other custom property is dropped.
class QvUIAutoAlignLoader : public QvNodeLoader<QvUIAutoAlign, eng::LayerLoader> {
public:
    static QvUIAutoAlignLoader* loader() {
        auto* l = new QvUIAutoAlignLoader();
        l->autorelease();
        return l;
    }

    void onHandlePropTypeString(eng::Node* node, eng::Node* parent, const std::string& name, const std::string& value,
                                eng::LayoutReader* reader) override;
};
