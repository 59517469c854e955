#pragma once

// Up to eight stat lines of two columns: the layout members "kLine1" to
// "kLine8", each with a left (child tag 1) and a right (child tag 2)
// bitmap-font label. Every line is hidden once loaded; addLine shows them.

#include <array>
#include <string>

#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIPairLines : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr int kLineCount = 8;
    static constexpr int kTagLeft = 1;
    static constexpr int kTagRight = 2;

    ENG_CREATE_FUNC(QvUIPairLines)
    ~QvUIPairLines() override;
    void onExit() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Shows line `index` ("kLine1" is 0) with the two texts; an index outside
    // 0 to 7, or a line the layout lacks, is ignored.
    void addLine(int index, const std::string& left, const std::string& right);
    // Null when the layout has no such line.
    eng::Node* getLine(int index) const;

private:
    std::array<eng::Node*, kLineCount> _lines{};  // retained
};

using QvUIPairLinesLoader = QvNodeLoader<QvUIPairLines, eng::LayerLoader>;
