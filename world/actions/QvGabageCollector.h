#pragma once

// Deferred removal of finished world nodes. A node that is done (an effect
// whose animation ended, a projectile that arrived) never takes itself out
// of the scene graph from inside its own callback; it is trashed, and the
// world view's next frame update removes it from its parent with clean-up.
// Main thread only.

#include <cstddef>
#include <vector>

namespace eng {
class Node;
}

class QvGabageCollector {
public:
    QvGabageCollector() = default;
    // Releases what is still queued, without removing it.
    ~QvGabageCollector();
    QvGabageCollector(const QvGabageCollector&) = delete;
    QvGabageCollector& operator=(const QvGabageCollector&) = delete;

    // Queues and retains the node (twice when queued twice); null is ignored.
    void trash(eng::Node* node);
    // Removes every queued node from its parent with clean-up, in queue
    // order, then releases it. Nodes trashed during the pass go in the same
    // pass; the queue is empty afterwards.
    void update();
    std::size_t getQueuedCount() const { return _nodes.size(); }

private:
    std::vector<eng::Node*> _nodes;  // retained, in queue order
};
