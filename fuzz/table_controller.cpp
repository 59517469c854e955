// A server answer to one step of the table download, handed to the table
// controller as the request layer hands it over. The first byte picks the
// step; the rest is the answer's body. The cached copy is the same small
// document every time; the stored "Table.json" must always read back as a
// table document.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/QvSharedInstanceManager.h"
#include "core/content/QvTableController.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "engine/io/EngFileUtils.h"
#include "logic/QvJSONText.h"

namespace {

const char* const kCached =
    R"([{"name":"shop","version":1,"data":[{"gid":1,"category":1}]},)"
    R"({"name":"exp","version":1,"data":[{"level":1,"exp":0}]},)"
    R"({"name":"version","version":2,"data":[{"id":"shop","version":1},{"id":"exp","version":1}]}])";

class Receiver : public eng::Object {
public:
    void onLoaded(eng::Object*) {}
};

void setUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qv_fuzz_tables_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(path);
    eng::FileUtils::get()->setWritablePath(path);
    eng::FileUtils::get()->setAssetRoot(path);  // no packaged copy
    QvServerConfig::setGameServerURL("");       // nothing is sent
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    setUp();
    rapidjson::Document cached;
    cached.Parse(kCached);
    QvJSONFileUtil::writeFileToLocal(QvTableController::kFileName, cached);

    QvTableController* controller = QvSharedInstanceManager::sharedInstance()->tableController;
    auto* receiver = new Receiver();
    // Reads the cached copy; the version request cannot be sent, which ends
    // the load and leaves the copy in hand for the step below.
    controller->loadTable(receiver, eng_callfuncO_selector(Receiver::onLoaded));

    rapidjson::Document answer;
    const int status = qvParseJSONText(reinterpret_cast<const char*>(data) + 1, size - 1, answer) ? 0 : -1;
    if (status != 0) {
        answer.SetNull();
    }
    switch (data[0] % 4) {
        case 0:
            controller->onUpdateAllTableReceived(status, answer);
            break;
        case 1:
            controller->onTotalVersionReceived(status, answer);
            break;
        case 2:
            controller->onVersionListReceived(status, answer);
            break;
        default:
            controller->onUpdateTableReceived(status, answer);
            break;
    }
    controller->clearCallback();
    receiver->release();

    rapidjson::Document stored;
    const std::string path = eng::FileUtils::get()->getWritablePath() + QvTableController::kFileName;
    if (!QvJSONFileUtil::readFile(path, stored, true) || !stored.IsArray()) {
        std::abort();  // the stored copy was lost
    }
    return 0;
}
