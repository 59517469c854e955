/*
 * Keeps the list of troop deployments of a combat, plays it back by tick and converts it to and
 * from text. In record mode onDepoly fills the list and updateTick does nothing; in other modes it
 * is the reverse, and updateTick sends the stored deployments to the combat system. Export writes
 * parts ended by semicolons with fields separated by commas, and import splits them again with
 * cut.
 */
#include "logic/combat/QvReplayManager.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"

// Leaves the mode as it is. Tick -1 stands for no allied army, as a playback counting from 0 never
// reaches it.
void QvReplayManager::clear() {
    _findEnemyMode = 0;
    _totalTick = 0;
    _deploys.clear();
    _alliedArmyDeployedTick = -1;
}

void QvReplayManager::onDepoly(int16_t tick, int8_t ttype, int8_t tlevel, QvTile tile, int16_t flags) {
    if (_mode != kModeRecord) {
        return;
    }
    _deploys.push_back(deployTroop{tick, ttype, tlevel, tile, flags});
}

void QvReplayManager::updateTick(int tick) {
    if (_mode == kModeRecord) {
        return;
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvCombatSystem* combat = logic->getCombatSystem();
    // The whole list is scanned on each call, so it need not be sorted, and deployments of one
    // tick go out in list order. Calling this twice for a tick would deploy them twice.
    for (const deployTroop& d : _deploys) {
        if (d.tick == tick) {
            combat->deployTroop(d.ttype, d.tlevel, d.flags, d.tile, false);
        }
    }
    if (tick == _alliedArmyDeployedTick) {
        logic->getLogicEventHandler()->onAlliedArmyDeployed(_alliedArmyDeployedPos);
    }
}

std::string QvReplayManager::exportReplayData() const {
    std::string out;
    out.reserve(32 + _deploys.size() * 24);
    char part[96];
    std::snprintf(part, sizeof part, "V,%d;T,%d;N,%d;", kVersion, _totalTick, static_cast<int>(_deploys.size()));
    out += part;
    for (const deployTroop& d : _deploys) {
        // Six numbers of at most 11 characters with their separators need 74 characters, so the
        // buffer of 96 cannot cut a part short.
        std::snprintf(part, sizeof part, "D,%d,%d,%d,%d,%d,%d;", d.tick, d.ttype, d.tlevel, d.tile.x, d.tile.y,
                      d.flags);
        out += part;
    }
    std::snprintf(part, sizeof part, "A,%d,%d,%d;M,%d;", _alliedArmyDeployedTick, _alliedArmyDeployedPos.x,
                  _alliedArmyDeployedPos.y, _findEnemyMode);
    out += part;
    return out;
}

namespace {

// Splits at sep, dropping empty pieces; a non-empty rest is a piece too.

// A whole decimal integer that fits 32 bits.
bool parseInt(const std::string& field, int32_t& out) {
    const char* begin = field.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it, so a leftover ERANGE would reject a
    // good number.
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    if (end == begin || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

bool QvReplayManager::importReplayData(const std::string& text) {
    // Read into a copy and take it only when the whole record is acceptable.
    QvReplayManager next(*this);
    // Only the deployments start empty. The mode, and any value whose part is absent from the
    // text, carry over from the current object.
    next._deploys.clear();
    int32_t version = 0;
    int32_t count = 0;

    for (const std::string& piece : cut(text, ';')) {
        const std::vector<std::string> fields = cut(piece, ',');
        if (fields.empty()) {
            continue;
        }
        // cut drops empty pieces, so the first field has at least one character.
        const char kind = fields[0][0];
        size_t expected = 0;
        switch (kind) {
            case 'V':
            case 'T':
            case 'N':
            case 'M':
                expected = 2;
                break;
            case 'A':
                expected = 4;
                break;
            case 'D':
                expected = 7;
                break;
            default:
                break;
        }
        // An unknown letter leaves expected at 0, which a non-empty list never matches. Empty
        // fields are dropped too, so "T,;" counts as one field and is skipped.
        if (fields.size() != expected) {
            continue;  // unknown part, or a part with another number of fields
        }
        // Indexed like the fields: slot 0 belongs to the letter and stays unused, and a D part
        // fills slots 1 to 6.
        int32_t v[7] = {};
        for (size_t i = 1; i < fields.size(); ++i) {
            if (!parseInt(fields[i], v[i])) {
                return false;
            }
        }
        switch (kind) {
            case 'V':
                version = v[1];
                break;
            case 'T':
                next._totalTick = static_cast<int16_t>(v[1]);
                break;
            case 'N':
                count = v[1];
                break;
            case 'M':
                next._findEnemyMode = v[1];
                break;
            case 'A':
                next._alliedArmyDeployedTick = v[1];
                next._alliedArmyDeployedPos = QvTile(static_cast<int8_t>(v[2]), static_cast<int8_t>(v[3]));
                break;
            case 'D':
                next._deploys.push_back(deployTroop{
                    static_cast<int16_t>(v[1]), static_cast<int8_t>(v[2]), static_cast<int8_t>(v[3]),
                    QvTile(static_cast<int8_t>(v[4]), static_cast<int8_t>(v[5])), static_cast<int16_t>(v[6])});
                break;
            default:
                break;
        }
    }
    // The count catches skipped deployments: with N,2 and a single accepted D part the import
    // fails and this object keeps its old contents.
    if (version != kVersion || count < 0 || static_cast<size_t>(count) != next._deploys.size()) {
        return false;
    }
    *this = next;
    return true;
}

std::vector<std::string> QvReplayManager::cut(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // With "a;;b" the pieces are "a" and "b". After a trailing separator start equals the size,
    // and the last pass finds nothing to add.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}
