/*
 * Loads the stored battle history at init and falls back to an empty JSON object, so that readers
 * of getHistory can rely on an object.
 */
#include "QvCombatHistoryController.h"

#include "EngFileUtils.h"
#include "files/QvJSONFileUtil.h"

QvCombatHistoryController::~QvCombatHistoryController() { uninit(); }

bool QvCombatHistoryController::init() {
    const std::string path = eng::FileUtils::get()->getWritablePath() + kFileName;
    if (!QvJSONFileUtil::readFile(path, _history, true) || !_history.IsObject()) {
        _history.SetObject();
    }
    return true;
}

void QvCombatHistoryController::uninit() {}
