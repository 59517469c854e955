/*
 * Resolves the config file's full path at construction and reads one colour over the member's
 * black default.
 */
#include "ui/loading/QvUIConfig.h"

#include "core/files/QvJSONFileUtil.h"
#include "engine/io/EngFileUtils.h"

QvUIConfig::QvUIConfig() { _loadConfig(); }

void QvUIConfig::_loadConfig() {
    const std::string path = eng::FileUtils::get()->fullPathForFilename(kFileName);
    QvJSONFileUtil::getColor3BFromJSONFile(path, "dialog_ttf_color", _dialogTTFColor);
}
