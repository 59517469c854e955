#pragma once

// Finished one-shot effects kept by layout file and handed out again instead
// of reading the layout anew. An effect comes back through the garbage
// collector once it ended and nothing else holds it; handed out again it is
// as the layout built it: the properties of each of its nodes, its z order
// and tag, out of any parent, auto-destroying, its autoplay sequence
// restarted from its start with the effect as the timeline's delegate.
// Only effects that can be put back so are kept: a plain QvEffect whose
// nodes are plain nodes and sprites, without label or emblem, whose tree,
// child order and art the effect's life left as built (so no included
// layouts). The layout's text is compared with the data cache's at each
// hand-out: a changed text drops what was kept and builds anew. At most kKeptPerFile
// effects are kept for each file. Main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "world/actions/QvGabageCollector.h"

class QvEffect;
class QvEffectPoolFile;

class QvEffectPool : public QvNodeRecycler {
public:
    static constexpr size_t kKeptPerFile = 32;

    QvEffectPool() = default;
    ~QvEffectPool() override;  // lets the kept effects go
    QvEffectPool(const QvEffectPool&) = delete;
    QvEffectPool& operator=(const QvEffectPool&) = delete;

    // An effect of the layout, kept or newly read; autoreleased. Null as
    // QvCCBiLoader::loadEffect gives it.
    QvEffect* acquire(const std::string& file);
    // Keeps an effect this pool handed out when it can be put back as built
    // and its file has room; true when kept.
    bool recycle(eng::Node* node) override;
    // Lets every kept effect go and forgets the files.
    void clear();

    size_t getKeptCount(const std::string& file) const;

private:
    std::map<std::string, std::shared_ptr<QvEffectPoolFile>> _files;
};
