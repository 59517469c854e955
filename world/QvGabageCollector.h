#pragma once

// Removes finished world nodes from the scene graph in the next frame.
class QvGabageCollector {
public:
    QvGabageCollector() = default;
    ~QvGabageCollector() = default;
    QvGabageCollector(const QvGabageCollector&) = delete;
    QvGabageCollector& operator=(const QvGabageCollector&) = delete;
};
