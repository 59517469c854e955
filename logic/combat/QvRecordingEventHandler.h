/*
 * Turns each logic event into a text line stamped with the combat tick. An override calls _record,
 * which appends the tick and the operation name to the current list and returns a small writer;
 * chained add calls then put the arguments on that same line. Where the base has work to do, the
 * override calls it only after the line is complete. The lines collect either in the handler's own
 * vector or in a sink supplied by the caller, and the reading methods work on whichever is in use.
 */
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"

// A logic event handler that writes one line per event as it arrives, before
// the base runs (so events the base work causes come after it), then calls the
// base for the five operations whose base does work. The battle runner's
// digests are made of these lines, and tests compare them.
//
// Line format: "<combat tick> <operation> <name>=<value> ...", for example
//   "12 onTroopFall tid=3 ttype=1 tlevel=2 attacker=true"
//   "40 onBuildingFire bid=5 target=-1 flight=0.35 atTile=true tile=(20,-1)"
// Floats are written in their shortest exact form, so two logs are equal
// exactly when the events and their arguments are.
class QvRecordingEventHandler : public QvILogicEventHandler {
public:
    // With a sink the lines go there and outlive the handler (the logic
    // deletes its handler when it is replaced or purged).
    explicit QvRecordingEventHandler(std::vector<std::string>* sink = nullptr) : _lines(sink ? sink : &_own) {}

    const std::vector<std::string>& lines() const { return *_lines; }
    // With a sink this empties the caller's vector, including lines that were there before the
    // handler.
    void clear() { _lines->clear(); }
    // Every line followed by a newline, for failure messages.
    std::string text() const { return join(*_lines); }
    // The lines of one operation, in order.
    std::vector<std::string> linesOf(const std::string& operation) const {
        std::vector<std::string> out;
        for (const std::string& line : *_lines) {
            const size_t begin = line.find(' ') + 1;
            // An event without arguments has no second space, so end is npos. For "12 onEndCombat"
            // begin is 3 and the count becomes huge, which compare cuts off at the end of the
            // line.
            const size_t end = line.find(' ', begin);
            if (line.compare(begin, end - begin, operation) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    static std::string join(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines) {
            out += line;
            out += '\n';
        }
        return out;
    }

    void onChanged_BuildingHP(int16_t bid) override {
        _record("onChanged_BuildingHP").add("bid", bid);
        // The writer from the statement above is gone by now. That matters because events caused
        // by the base append to the same vector, which may reallocate and would leave the writer's
        // reference dangling.
        QvILogicEventHandler::onChanged_BuildingHP(bid);
    }
    void onChanged_BuildingDestroy(int16_t bid) override {
        _record("onChanged_BuildingDestroy").add("bid", bid);
        QvILogicEventHandler::onChanged_BuildingDestroy(bid);
    }
    void onChanged_CombatDestroyRate(int16_t destroyed, int16_t objectives) override {
        _record("onChanged_CombatDestroyRate").add("destroyed", destroyed).add("objectives", objectives);
    }
    void onChanged_CombatAccomplish(QvGlobal::ECombatAccomplishGrade stars) override {
        // The cast selects the int overload, so the log holds the enumerator's number and changes
        // if the enum is renumbered.
        _record("onChanged_CombatAccomplish").add("stars", static_cast<int>(stars));
    }
    void onEndCombat() override { _record("onEndCombat"); }
    void onRobBuildingResource(int16_t bid, float gold, float mana, float hpLost) override {
        _record("onRobBuildingResource").add("bid", bid).add("gold", gold).add("mana", mana).add("hpLost", hpLost);
    }
    void onBuildingAttackBegin(int16_t bid, int16_t targetTid) override {
        _record("onBuildingAttackBegin").add("bid", bid).add("target", targetTid);
    }
    void onBuildingFire(int16_t bid, int16_t targetTid, float flightTime, bool atTile, QvTile targetTile) override {
        _record("onBuildingFire")
            .add("bid", bid)
            .add("target", targetTid)
            .add("flight", flightTime)
            .add("atTile", atTile)
            .add("tile", targetTile);
    }
    void onTrapDetectTarget(int16_t bid) override { _record("onTrapDetectTarget").add("bid", bid); }
    void onSetBuff(int16_t tid, EBuffID::e buff) override {
        _record("onSetBuff").add("tid", tid).add("buff", static_cast<int>(buff));
    }
    void onUnsetBuff(int16_t tid, EBuffID::e buff) override {
        _record("onUnsetBuff").add("tid", tid).add("buff", static_cast<int>(buff));
    }
    void onBuildingAttacked(int16_t bid) override { _record("onBuildingAttacked").add("bid", bid); }
    void setTargetBuilidngOnDeployed(int16_t bid) override { _record("setTargetBuilidngOnDeployed").add("bid", bid); }
    void onChanged_CharHP(int16_t tid) override { _record("onChanged_CharHP").add("tid", tid); }
    void onTroopDeployed(int16_t tid, int8_t ttype) override {
        // An int8_t promotes to int and so takes the int overload: type 4 is written as the digit
        // 4 and not as a character code.
        _record("onTroopDeployed").add("tid", tid).add("ttype", ttype);
    }
    void onTroopFall(int16_t tid, int8_t ttype, int8_t tlevel, bool attacker) override {
        _record("onTroopFall").add("tid", tid).add("ttype", ttype).add("tlevel", tlevel).add("attacker", attacker);
        // The base removes the character, so its arguments are put on the line first and the log
        // shows the fall ahead of anything the removal triggers.
        QvILogicEventHandler::onTroopFall(tid, ttype, tlevel, attacker);
    }
    void onTroopAttackBegin(int16_t tid, bool targetIsBuilding, int16_t targetId) override {
        _record("onTroopAttackBegin").add("tid", tid).add("building", targetIsBuilding).add("target", targetId);
    }
    void onTroopFire(int16_t tid, bool targetIsBuilding, int16_t targetId, float flightTime) override {
        _record("onTroopFire")
            .add("tid", tid)
            .add("building", targetIsBuilding)
            .add("target", targetId)
            .add("flight", flightTime);
    }
    void onAlliedArmyDeployed(QvTile tile) override { _record("onAlliedArmyDeployed").add("tile", tile); }
    void onTroopPlayAttackAnimation(int16_t tid) override { _record("onTroopPlayAttackAnimation").add("tid", tid); }
    void onTargetAlliedTroopGen(int16_t campBid) override { _record("onTargetAlliedTroopGen").add("bid", campBid); }
    void debugString(const char* text) override { _record("debugString").add("text", text); }
    void watchString(const char* text) override { _record("watchString").add("text", text); }
    void onSpellDeployed(int16_t spellId, int16_t spellType) override {
        _record("onSpellDeployed").add("spell", spellId).add("type", spellType);
    }
    void onSpellWorking(int16_t spellId) override { _record("onSpellWorking").add("spell", spellId); }
    void onSpellFinish(int16_t spellId) override { _record("onSpellFinish").add("spell", spellId); }
    void onSpellWork(int16_t tid, ESpellType::e type) override {
        _record("onSpellWork").add("tid", tid).add("type", static_cast<int>(type));
    }
    void onSpellEffect(int16_t spellId, QvTile tile) override {
        _record("onSpellEffect").add("spell", spellId).add("tile", tile);
    }
    void onSpellLeap(int16_t bid, bool flag) override { _record("onSpellLeap").add("bid", bid).add("flag", flag); }
    void doStealthUnit(int16_t tid) override {
        _record("doStealthUnit").add("tid", tid);
        QvILogicEventHandler::doStealthUnit(tid);
    }
    void doUnstealthUnit(int16_t tid) override {
        _record("doUnstealthUnit").add("tid", tid);
        QvILogicEventHandler::doUnstealthUnit(tid);
    }

protected:
    // Called once for every event, after its line is started.
    virtual void _onRecord() {}

private:
    // Appends the arguments of one event to its line, in place.
    class _Line {
    public:
        explicit _Line(std::string& line) : _line(line) {}
        // Also takes the int16_t and int8_t arguments, since integral promotion to int is
        // preferred over a conversion to bool or float. Returning the writer itself is what allows
        // the calls to be chained.
        _Line& add(const char* name, int value) {
            _name(name);
            _number(value);
            return *this;
        }
        _Line& add(const char* name, bool value) {
            _name(name);
            _line += value ? "true" : "false";
            return *this;
        }
        _Line& add(const char* name, float value) {
            _name(name);
            char buffer[32];
            // The value has to stay a float: 0.1f gives "0.1", while the same value widened to
            // double would give 0.10000000149011612. to_chars also ignores the locale, so the
            // decimal separator is a point everywhere.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            // to_chars writes no terminating zero, so the end comes from result.ptr.
            _line.append(buffer, result.ptr);
            return *this;
        }
        _Line& add(const char* name, QvTile tile) {
            _name(name);
            _line += '(';
            _number(tile.x);
            _line += ',';
            _number(tile.y);
            _line += ')';
            return *this;
        }
        // Without this overload a pointer would convert to bool and be written as true or false. A
        // null pointer gives null without quotes, which keeps it apart from the text "null".
        _Line& add(const char* name, const char* text) {
            _name(name);
            if (text) {
                _line += '"';
                _line += text;
                _line += '"';
            } else {
                _line += "null";
            }
            return *this;
        }

    private:
        void _name(const char* name) {
            // The space goes in front of the name, so a line without arguments ends right after
            // its operation.
            _line += ' ';
            _line += name;
            _line += '=';
        }
        void _number(int value) {
            // The longest 32-bit value, -2147483648, takes 11 characters.
            char buffer[16];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            _line.append(buffer, result.ptr);
        }
        // Refers to the last element of the line vector, so a writer must not be kept beyond the
        // statement that created it.
        std::string& _line;
    };

    // Starts the line of an event and returns the writer for its arguments. The tick stays 0 when
    // there is no logic instance or it has no combat system, so events outside a combat can be
    // recorded as well.
    _Line _record(const char* operation) {
        int tick = 0;
        if (QvVelkLogic* logic = QvVelkLogic::peekInstance()) {
            if (QvCombatSystem* combat = logic->getCombatSystem()) {
                tick = combat->getTickCount();
            }
        }
        std::string line;
        line.reserve(96);  // room for most events' arguments
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, tick);
        line.append(buffer, result.ptr);
        line += ' ';
        line += operation;
        _lines->push_back(std::move(line));
        // The hook sees the new line with tick and operation but without arguments. An override
        // must not add or remove lines: the writer is bound to the last element afterwards, so the
        // arguments would land on another line.
        _onRecord();
        return _Line(_lines->back());
    }

    std::vector<std::string> _own;
    // Points either at _own or at the caller's sink, which is not owned and must outlive the
    // handler. Pointing into the object itself is sound because the base class forbids copying.
    std::vector<std::string>* _lines;
};
