#include "world/render/QvSpriteBatchNode.h"

#include <vector>

#include "engine/nodes/EngSprite.h"

void QvSpriteBatchNode::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (getChildrenCount() == 0) {
        return;
    }
    auto* first = dynamic_cast<eng::Sprite*>(getChildren().front());
    if (first == nullptr) {
        return;  // nothing to batch by: the children stay as read
    }
    const std::vector<eng::RefPtr<eng::Node>> children(getChildren().begin(), getChildren().end());
    eng::SpriteBatchNode* batch =
        eng::SpriteBatchNode::createWithTexture(first->getTexture(), static_cast<unsigned>(children.size()));
    if (batch == nullptr) {
        return;  // a sprite without a texture: nothing to batch by either
    }
    removeAllChildrenWithCleanup(true);
    addChild(batch);
    for (const eng::RefPtr<eng::Node>& child : children) {
        // A batch takes sprites only; the rest stay here.
        eng::Node* parent = dynamic_cast<eng::Sprite*>(child.get()) != nullptr ? static_cast<eng::Node*>(batch) : this;
        parent->addChild(child.get(), child->getZOrder(), child->getTag());
    }
}
