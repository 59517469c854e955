#pragma once

// The client's access point to its process-wide services. For now it holds
// the player state and the game tables only; the other services join it as
// they are built. Created on first use, deleted by purgeSharedInstance().

class QvGameData;
class QvTable;

class QvSharedInstanceManager {
public:
    static QvSharedInstanceManager* sharedInstance();
    static bool isInstanciated();
    // Deletes the instance and its services; nothing happens without one.
    static void purgeSharedInstance();

    ~QvSharedInstanceManager();

    QvGameData* gameData = nullptr;
    QvTable* table = nullptr;

private:
    QvSharedInstanceManager() = default;
    QvSharedInstanceManager(const QvSharedInstanceManager&) = delete;
    QvSharedInstanceManager& operator=(const QvSharedInstanceManager&) = delete;
    void init();
};
