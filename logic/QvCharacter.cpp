#include "QvCharacter.h"

#include <algorithm>

#include "QvTable.h"
#include "QvUtil.h"
#include "QvVelkLogic.h"

QvTile QvCharacter::getTilePos() const {
    const float limit = QvUtil::isDiagonal(_pos.from, _pos.to) ? 0.707f : 0.5f;
    return _pos.progress <= limit ? _pos.from : _pos.to;
}

const stTroopTable* QvCharacter::getTable() const {
    const QvTable* table = QvVelkLogic::getInstance()->getTable();
    return table ? table->getTroop(_ttype, static_cast<uint8_t>(_tlevel)) : nullptr;
}

const stTroop_ResTable* QvCharacter::getResTable() const {
    const QvTable* table = QvVelkLogic::getInstance()->getTable();
    return table ? table->getTroopRes(_ttype, static_cast<uint8_t>(_tlevel)) : nullptr;
}

void QvCharacter::setHP(int16_t hp) {
    int value = std::max<int>(hp, 0);
    if (const stTroopTable* row = getTable()) {
        value = std::min<int>(value, row->hp);
    }
    _hp = static_cast<int16_t>(value);
}

bool QvCharacter::isFullHP() const {
    const stTroopTable* row = getTable();
    return !row || _hp == row->hp;
}
