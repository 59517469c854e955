/*
 * Hands the registry a pair of hooks for each service that core/ owns: one creates the service in
 * its registry member, the other frees it. No service is created here; the hooks run when the
 * registry is built and purged. The way to free must match the way of creation: plain objects are
 * deleted, engine objects made with new are released, and the one made through create() is
 * retained and later released.
 */
#include "core/QvCoreRegistration.h"

#include "core/QvRegistrySteps.h"
#include "core/content/QvNewContentsController.h"
#include "core/content/QvTableController.h"
#include "core/files/QvCCDataCache.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"

// The hooks capture nothing, because a Hook is a plain function pointer. They reach their service
// only through the registry passed to them.
void qvRegisterCore() {
    using Step = QvSharedInstanceManager::Step;
    using R = QvSharedInstanceManager;
    R::install(
        Step::kDataCache, [](R& r) { qvregistry::make(r.dataCache, "QvCCDataCache"); },
        [](R& r) { qvregistry::destroy(r.dataCache, "QvCCDataCache"); });
    R::install(
        Step::kGameData, [](R& r) { qvregistry::make(r.gameData, "QvGameData"); },
        [](R& r) { qvregistry::destroy(r.gameData, "QvGameData"); });
    R::install(
        Step::kTable, [](R& r) { qvregistry::make(r.table, "QvTable"); },
        [](R& r) { qvregistry::destroy(r.table, "QvTable"); });
    // Made with new like the services above, but reference counted, so it is given up by release()
    // and survives while another holder remains.
    R::install(
        Step::kUserDataController, [](R& r) { qvregistry::make(r.userDataController, "QvUserDataController"); },
        [](R& r) { qvregistry::destroyEngineObject(r.userDataController, "QvUserDataController"); });
    R::install(
        Step::kTableController, [](R& r) { qvregistry::make(r.tableController, "QvTableController"); },
        [](R& r) { qvregistry::destroyEngineObject(r.tableController, "QvTableController"); });
    R::install(
        Step::kCommonPacketController,
        [](R& r) { qvregistry::make(r.commonPacketController, "QvCommonPacketController"); },
        [](R& r) { qvregistry::destroyEngineObject(r.commonPacketController, "QvCommonPacketController"); });
    R::install(
        Step::kMapSystem, [](R& r) { qvregistry::make(r.mapSystem, "QvMapSystem"); },
        [](R& r) { qvregistry::destroy(r.mapSystem, "QvMapSystem"); });
    R::install(
        Step::kCharacterManager, [](R& r) { qvregistry::make(r.characterManager, "QvCharacterManager"); },
        [](R& r) { qvregistry::destroy(r.characterManager, "QvCharacterManager"); });
    // Takes a reference of its own on creation, so the purge hook gives back exactly that one.
    R::install(
        Step::kNewContentsController,
        [](R& r) { qvregistry::makeRetained(r.newContentsController, "QvNewContentsController"); },
        [](R& r) { qvregistry::release(r.newContentsController, "QvNewContentsController"); });
}
