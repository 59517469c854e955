#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logic/testing/QvAsciiBase.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

// Test support: a painted base (QvAsciiBase) with a character manager, a
// recording event handler and a running combat in a fresh logic. Units come
// from addCharacter with the deploy flags given; ticks run through the
// logic's update. Unless told otherwise the attacker has army left to deploy
// throughout, so the combat does not end when no attacking unit is on the
// field.
class QvTroopArena {
public:
    static constexpr int kArmyLeft = 1000;

    // armyLeft false: the combat system's army count is left as the combat
    // start sets it.
    QvTroopArena(const std::vector<std::string>& picture, const std::vector<QvAsciiBase::stLegend>& legend,
                 const QvTestTables& tables, bool armyLeft = true);
    ~QvTroopArena();
    QvTroopArena(const QvTroopArena&) = delete;
    QvTroopArena& operator=(const QvTroopArena&) = delete;

    // Flags 1: the attacker's; 4: a defending clan troop.
    QvCharacter* add(int8_t ttype, int x, int y, int flags, int8_t tlevel = 1);
    QvCharacter* attacker(int8_t ttype, int x, int y) { return add(ttype, x, y, QvCharacterManager::DEPLOY_ATTACKER); }
    QvCharacter* clanTroop(int8_t ttype, int x, int y) { return add(ttype, x, y, QvCharacterManager::DEPLOY_ALLIED); }

    void tick(int n = 1);
    // Ticks until the condition holds; false when it still fails after limit ticks.
    template <typename F>
    bool tickUntil(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            tick();
        }
        return done();
    }

    // The recorded lines of one event operation, in order.
    std::vector<std::string> linesOf(const std::string& operation) const;
    static int tickOf(const std::string& line);

    QvAsciiBase& base() { return _base; }
    QvCharacterManager& characters() { return _characters; }
    QvCharacter* character(int16_t tid) { return _characters.getCharacter(tid); }

    std::vector<std::string> log;

private:
    struct _FreshLogic {
        _FreshLogic();
        ~_FreshLogic();
    };
    _FreshLogic _fresh;
    QvAsciiBase _base;
    QvCharacterManager _characters;
};
