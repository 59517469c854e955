#include "world/actions/QvGabageCollector.h"

#include "engine/nodes/EngNode.h"

QvGabageCollector::~QvGabageCollector() {
    for (eng::Node* node : _nodes) {
        node->release();
    }
}

void QvGabageCollector::trash(eng::Node* node) {
    if (node != nullptr) {
        node->retain();
        _nodes.push_back(node);
    }
}

void QvGabageCollector::update(QvNodeRecycler* recycler) {
    // By index: a clean-up may trash more nodes, which this pass handles too.
    for (size_t i = 0; i < _nodes.size(); ++i) {
        eng::Node* node = _nodes[i];
        if (eng::Node* parent = node->getParent()) {
            parent->removeChild(node, true);
            // Not when the clean-up put it somewhere again or another holds it.
            if (recycler != nullptr && node->getParent() == nullptr && node->getReferenceCount() == 1) {
                recycler->recycle(node);
            }
        }
        node->release();
    }
    _nodes.clear();
}
