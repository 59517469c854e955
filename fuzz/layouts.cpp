// A layout document as the client reads one from the packaged files or a
// download: through the reader with the client's node loaders, includes taken
// from the packaged layouts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/EngData.h"
#include "engine/base/EngObject.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngLayoutReader.h"
#include "ui/loading/QvUILoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::NodeLoaderLibrary* library = [] {
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        eng::LayoutReader::setMessageHandler([](const std::string&) {});
        QvUILoader::registerCustomClasses();
        return eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    }();
    eng::AutoreleasePool pool;
    eng::AutoreleasePool::push(&pool);
    {
        eng::RefPtr<eng::LayoutReader> reader(eng::LayoutReader::create(library));
        reader->setDataSource([](const std::string& name) -> eng::Data* {
            std::vector<unsigned char> bytes;
            eng::FileUtils* files = eng::FileUtils::get();
            if (!files->getContents(files->fullPathForFilename(name), bytes)) {
                return nullptr;
            }
            return eng::Data::create(std::move(bytes));
        });
        reader->readNodeGraphFromString(std::string(reinterpret_cast<const char*>(data), size), eng::Size(1280, 800));
    }
    eng::AutoreleasePool::pop(&pool);
    return 0;
}
