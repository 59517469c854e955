#pragma once

#include "engine/base/EngGeometry.h"

// The UI colours of the packaged "UI/Resource/uiconfig.json" (scrambled),
// read once at construction.
class QvUIConfig {
public:
    static constexpr const char* kFileName = "UI/Resource/uiconfig.json";

    QvUIConfig();
    virtual ~QvUIConfig() = default;
    QvUIConfig(const QvUIConfig&) = delete;
    QvUIConfig& operator=(const QvUIConfig&) = delete;

    // The colour of the dialogs' TTF texts; black when the file does not give one.
    virtual eng::Color3B getDialogTTFColor() const { return _dialogTTFColor; }

private:
    void _loadConfig();

    eng::Color3B _dialogTTFColor = eng::Color3B::black();
};
