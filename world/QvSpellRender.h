#pragma once

// The view of a spell cast on the battlefield. This form keeps the id the
// loader gives it; the spell's look comes with the spell views. Reference
// counted; main thread only.

#include "EngLayer.h"
#include "QvWorldNode.h"

class QvSpellRender : public eng::Layer, public QvWorldNode {
public:
    ENG_CREATE_FUNC(QvSpellRender)

    int getID() const { return _id; }
    void setID(int id) { _id = id; }

private:
    int _id = 0;
};
