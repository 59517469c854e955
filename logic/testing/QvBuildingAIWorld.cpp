/*
 * Runs a combat on top of a character world and lets tests read it back as text lines. The order
 * is load, then buildings, then startCombat, then ticks of a tenth of a second each. The recording
 * handler is given the events list by address, so this object must stay in place while the handler
 * is in use.
 */
#include "logic/testing/QvBuildingAIWorld.h"

#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"

bool QvBuildingAIWorld::load(int8_t tileSizeX, int8_t tileSizeY) {
    if (!world.load(tileSizeX, tileSizeY)) {
        return false;
    }
    // Added straight to the loaded table, because the document the world writes holds no global
    // rows.
    stGlobalTable global;
    global.time_battle = 600;
    world.table().addGlobal(global);
    QvVelkLogic::getInstance()->setLogicEventHandler(new QvRecordingEventHandler(&events));
    return true;
}

QvIBuilding* QvBuildingAIWorld::addBuilding(int16_t bid, int16_t btype, int8_t blevel, QvTile buildingTile) {
    return world.addBuilding(bid, btype, blevel, buildingTile);
}

void QvBuildingAIWorld::startCombat() {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    world.map().prepareForBattle();
    logic->onCombatReady(0, true, true);
    logic->getCombatSystem()->setAllArmyCount(100, false);
    logic->onCombatStart();
    // Cleared last, so nothing logged while the combat is set up reaches the test.
    events.clear();
}

void QvBuildingAIWorld::tick(int n) {
    for (int i = 0; i < n; ++i) {
        QvVelkLogic::getInstance()->update(0.1f);
    }
}

QvCharacter* QvBuildingAIWorld::unit(int8_t ttype, QvTile tile, int flags) {
    QvCharacter* c = world.manager().addCharacter(ttype, 1, tile.x, tile.y, flags);
    if (c) {
        c->setController(QvICharacterController::CONTROLLER_AI, nullptr);
    }
    return c;
}

std::vector<std::string> QvBuildingAIWorld::linesOf(const std::vector<std::string>& operations) const {
    std::vector<std::string> out;
    for (const std::string& line : events) {
        // The operation is the second word: in "12 fire 3" begin is 3 and end is 7, giving "fire".
        // Without a second space the rest of the line is taken.
        const size_t begin = line.find(' ') + 1;
        const size_t end = line.find(' ', begin);
        const std::string op = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        for (const std::string& wanted : operations) {
            if (op == wanted) {
                out.push_back(line);
                // Keeps a line from being listed twice when the same operation is asked for twice.
                break;
            }
        }
    }
    return out;
}

std::string QvBuildingAIWorld::text() const { return QvRecordingEventHandler::join(events); }
