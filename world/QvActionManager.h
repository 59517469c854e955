#pragma once

// The cache of prebuilt engine actions, by action id.
class QvActionManager {
public:
    QvActionManager() = default;
    ~QvActionManager() = default;
    QvActionManager(const QvActionManager&) = delete;
    QvActionManager& operator=(const QvActionManager&) = delete;
};
