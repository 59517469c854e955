#pragma once

#include "logic/QvPosition.h"
#include "logic/map/QvWalkableMap.h"

// Test support: the least cost of a route between two character tiles, by a
// plain Dijkstra search with no heuristic, as the yardstick for the path
// finder. A step goes to one of the eight neighbours inside the map and costs
// 1 straight or 1.414 diagonal plus the cost of the tile it enters (0 when
// terrain is ignored); blocked tiles (127) are never entered. Costs are
// summed in double precision. -1 when the goal cannot be reached.
double qvLeastRouteCost(const QvWalkableMap& map, QvTile from, QvTile to, EWallCost::e wallCost, bool ignoreTerrain);
