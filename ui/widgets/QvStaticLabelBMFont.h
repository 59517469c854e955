#pragma once

// A bitmap-font label whose layout text is a string id: once loaded it shows
// the id's text in the player's language ("id__" for an unknown id).

#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/loading/QvNodeLoader.h"

class QvStaticLabelBMFont : public eng::LabelBMFont, public eng::NodeLoadedListener {
public:
    // The per-character x-advance every bitmap-font label of a layout gets.
    static constexpr int kLayoutXAdvance = -8;

    ENG_CREATE_FUNC(QvStaticLabelBMFont)
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
};

using QvStaticLabelBMFontLoader = QvNodeLoader<QvStaticLabelBMFont, eng::LabelBMFontLoader>;
