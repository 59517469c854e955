/*
 * Copies and resets the match-making record; the copy constructor delegates to assignment, so a
 * newly added field must be listed in both assignment and clear.
 */
#include "core/state/QvFindEnemyInfo.h"

QvFindEnemyInfo::QvFindEnemyInfo(const QvFindEnemyInfo& other) : eng::Object() { *this = other; }

QvFindEnemyInfo& QvFindEnemyInfo::operator=(const QvFindEnemyInfo& other) {
    _findEnemyMode = other._findEnemyMode;
    _targetQuillID = other._targetQuillID;
    _revengeCID = other._revengeCID;
    _singlePlayID = other._singlePlayID;
    return *this;
}

void QvFindEnemyInfo::clear() {
    _findEnemyMode = eFindEnemyMode_None;
    _targetQuillID.clear();
    _revengeCID = 0;
    _singlePlayID = 0;
}
