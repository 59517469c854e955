#pragma once

// The lasting view of a working spell, by the logic's spell id. finish()
// plays "finish", at whose end the view trashes itself. Reference counted;
// main thread only.

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "world/map/QvWorldNode.h"

class QvSpellRender : public eng::Layer, public QvWorldNode, public eng::LayoutMemberAssigner {
public:
    ENG_CREATE_FUNC(QvSpellRender)

    // Accepts no member.
    bool onAssignLayoutMember(eng::Object*, const std::string&, eng::Node*) override { return false; }
    void completedAnimationSequenceNamed(const char* name) override;
    void cleanup() override;

    int getID() const { return _id; }
    void setID(int id) { _id = id; }
    // Stops the actions and runs "finish".
    void finish();

private:
    int _id = 0;
};
