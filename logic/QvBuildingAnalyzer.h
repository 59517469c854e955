#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "QvLogicTypes.h"
#include "QvPosition.h"

class QvIBuilding;

// Sorted views of the buildings for target search. Skeleton.
class QvBuildingAnalyzer {
public:
    virtual ~QvBuildingAnalyzer() = default;

    virtual void sortBuilding(const std::map<int16_t, QvIBuilding*>& /*buildings*/) {}
    int findBuildings(QvTile, int, int, float, bool, int, EBuildingCategory::e, bool,
                      std::vector<const QvIBuilding*>& out) const {
        return static_cast<int>(out.size());
    }
};
