#pragma once

// Where the game's files are: the writable directory for the app's own files,
// and the asset root under which packaged files are found by relative path.
// Reads are whole-file. When a read fails and missing-file alerts are on (the
// default), the alert handler is told; callers that probe for optional files
// switch alerts off first. Main thread only.

#include "engine/base/EngData.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    using AlertHandler = std::function<void(const std::string& message)>;

    static FileUtils* get();

    // The writable directory, ending in '/'. Unless set, a per-user data folder:
    // $XDG_DATA_HOME/tidecrest/, else $HOME/.local/share/tidecrest/. Created
    // when missing.
    const std::string& getWritablePath();
    // Sets (and creates) the writable directory; false when it cannot be made,
    // in which case the setting is unchanged.
    bool setWritablePath(const std::string& directory);

    // Packaged files are found under this directory; default the working
    // directory at first use. Stored ending in '/'.
    void setAssetRoot(const std::string& directory);
    const std::string& getAssetRoot();
    // An absolute path as it stands, else the asset root followed by the path.
    std::string fullPathForFilename(const std::string& filename);

    bool isFileExist(const std::string& fullPath) const;

    // The whole file; false (out emptied) when it cannot be opened or read.
    bool getContents(const std::string& fullPath, std::string& out);
    bool getContents(const std::string& fullPath, std::vector<unsigned char>& out);
    // The whole file in a new autoreleased buffer, empty when unreadable.
    Data* getDataFromFile(const std::string& fullPath);

    void setMissingFileAlerts(bool on) { _missingFileAlerts = on; }
    bool getMissingFileAlerts() const { return _missingFileAlerts; }
    // Receives the alert text; default writes it to stderr. Null restores the default.
    void setAlertHandler(AlertHandler handler);

    // Back to the defaults: no writable directory or asset root set, alerts on.
    void reset();

private:
    FileUtils();

    template <class Buffer>
    bool _read(const std::string& fullPath, Buffer& out);
    void _alert(const std::string& message);

    std::string _writablePath;  // empty until first asked or set
    std::string _assetRoot;     // empty until first asked or set
    bool _missingFileAlerts = true;
    AlertHandler _alertHandler;
};

}  // namespace eng
