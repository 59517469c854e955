#pragma once

// A layout node whose sprites draw in one batch: once its subtree is read,
// its children move, in order, into one engine sprite batch of the first
// child's texture, which becomes its only child. When the first child is not
// a sprite (or has no texture) the children stay as read; children the batch refuses (nodes that
// are no sprites) stay on the node after the batch. All sprites must share
// the first one's texture.

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngNode.h"

class QvSpriteBatchNode : public eng::Node, public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvSpriteBatchNode)
    ~QvSpriteBatchNode() override = default;

    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
};
