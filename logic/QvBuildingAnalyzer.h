#pragma once

#include <cstdint>
#include <map>

class QvIBuilding;

// Sorted views of the buildings for target search. Skeleton.
class QvBuildingAnalyzer {
public:
    virtual ~QvBuildingAnalyzer() = default;

    virtual void sortBuilding(const std::map<int16_t, QvIBuilding*>& /*buildings*/) {}
};
