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

// Takes back a finished node for use again: offered each node the
// collector removed with clean-up while the queue's reference is its last.
// A node taken is retained by the recycler; one refused goes.
class QvNodeRecycler {
public:
    virtual ~QvNodeRecycler() = default;
    virtual bool recycle(eng::Node* node) = 0;
};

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
    // order, offers it to the recycler when given, then releases it. Nodes
    // trashed during the pass go in the same pass; the queue is empty
    // afterwards.
    void update(QvNodeRecycler* recycler = nullptr);
    std::size_t getQueuedCount() const { return _nodes.size(); }

private:
    std::vector<eng::Node*> _nodes;  // retained, in queue order
};
