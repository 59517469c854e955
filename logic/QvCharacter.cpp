#include "QvCharacter.h"

#include "QvUtil.h"

QvTile QvCharacter::getTilePos() const {
    const float limit = QvUtil::isDiagonal(_pos.from, _pos.to) ? 0.707f : 0.5f;
    return _pos.progress <= limit ? _pos.from : _pos.to;
}
