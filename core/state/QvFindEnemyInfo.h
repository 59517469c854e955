#pragma once

// What the next battle is: a match-making search, revenge, an attack on a
// platform friend's base, a tutorial attack or a campaign stage, with the id
// that mode needs. Assignment copies the four values (not the reference count).

#include "engine/base/EngObject.h"

#include <cstdint>
#include <string>

class QvFindEnemyInfo : public eng::Object {
public:
    enum eFindEnemyMode {
        eFindEnemyMode_None = 0,
        eFindEnemyMode_FindMatch = 1,
        eFindEnemyMode_Revenge = 2,
        eFindEnemyMode_QuillCombat = 3,
        eFindEnemyMode_Tutorial2 = 4,
        eFindEnemyMode_Tutorial5 = 5,
        eFindEnemyMode_SinglePlay = 6,
    };

    QvFindEnemyInfo() = default;
    QvFindEnemyInfo(const QvFindEnemyInfo& other);
    QvFindEnemyInfo& operator=(const QvFindEnemyInfo& other);

    virtual eFindEnemyMode getFindEnemyMode() const { return _findEnemyMode; }
    virtual void setFindEnemyMode(eFindEnemyMode mode) { _findEnemyMode = mode; }
    // The platform id of the friend attacked in the friend mode.
    virtual std::string getTargetQuillID() const { return _targetQuillID; }
    virtual void setTargetQuillID(const std::string& id) { _targetQuillID = id; }
    // The battle avenged in the revenge mode.
    virtual int32_t getRevengeCID() const { return _revengeCID; }
    virtual void setRevengeCID(int32_t cid) { _revengeCID = cid; }
    // The campaign stage of the campaign mode.
    virtual int32_t getSinglePlayID() const { return _singlePlayID; }
    virtual void setSinglePlayID(int32_t id) { _singlePlayID = id; }

    // Mode 0, no platform id, both ids 0.
    void clear();

private:
    eFindEnemyMode _findEnemyMode = eFindEnemyMode_None;
    std::string _targetQuillID;
    int32_t _revengeCID = 0;
    int32_t _singlePlayID = 0;
};
