/*
 * Runs a combat on a painted base, tick by tick, with its events collected as text lines in the
 * log. The logic is a singleton, so it is purged on both sides of the arena's life. The manager,
 * map and init come first, then the event handler, so that it is in place when the combat is
 * readied and started.
 */
#include "logic/testing/QvTroopArena.h"

#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvVelkLogic.h"

// Member order matters: _fresh is built before _base and _characters and destroyed after them,
// while log outlives all three.
QvTroopArena::_FreshLogic::_FreshLogic() { QvVelkLogic::purgeInstance(); }
QvTroopArena::_FreshLogic::~_FreshLogic() { QvVelkLogic::purgeInstance(); }

QvTroopArena::QvTroopArena(const std::vector<std::string>& picture, const std::vector<QvAsciiBase::stLegend>& legend,
                           const QvTestTables& tables, bool armyLeft)
    : _fresh(), _base(picture, legend, tables) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->setCharacterManager(&_characters);
    _base.map().prepareForBattle();
    logic->init();
    logic->setLogicEventHandler(new QvRecordingEventHandler(&log));
    logic->onCombatReady(0, false, false);
    // Army left to deploy: the combat ends by its time limit or objectives,
    // not for lack of attackers.
    if (armyLeft) {
        logic->getCombatSystem()->setAllArmyCount(kArmyLeft, false);
    }
    logic->onCombatStart();
}

QvTroopArena::~QvTroopArena() {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->uninit();
    _characters.clearCharacter();
    logic->setCharacterManager(nullptr);
}

QvCharacter* QvTroopArena::add(int8_t ttype, int x, int y, int flags, int8_t tlevel) {
    return _characters.addCharacter(ttype, tlevel, static_cast<int8_t>(x), static_cast<int8_t>(y), flags);
}

void QvTroopArena::tick(int n) {
    for (int i = 0; i < n; ++i) {
        QvVelkLogic::getInstance()->update(QvVelkLogic::kTick);
    }
}

std::vector<std::string> QvTroopArena::linesOf(const std::string& operation) const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        // A line starts with tick and operation: in "12 onTroopFire 3" begin is 3 and end 14. The
        // whole word is compared, so "onTroop" does not match.
        const size_t begin = line.find(' ') + 1;
        const size_t end = line.find(' ', begin);
        if (line.compare(begin, end == std::string::npos ? std::string::npos : end - begin, operation) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// std::stoi throws when the line does not start with a number.
int QvTroopArena::tickOf(const std::string& line) { return std::stoi(line.substr(0, line.find(' '))); }
