#pragma once

class QvAStar;

// Cached target searches of the units. Skeleton.
class QvSearchBuildingCache {
public:
    virtual ~QvSearchBuildingCache() = default;

    void setPathFinder(QvAStar* pathFinder) { _pathFinder = pathFinder; }
    QvAStar* getPathFinder() const { return _pathFinder; }
    virtual void onCombatEnd() {}
    // Forgets every cached search (a building was destroyed).
    virtual void invalidateAll() {}

private:
    QvAStar* _pathFinder = nullptr;
};
