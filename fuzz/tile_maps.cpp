// A tile map document (TMX) as the world view reads one, its tilesets' files
// beside the packaged map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/EngObject.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngTMXTiledMap.h"
#include "engine/media/EngTexture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string resources = [] {
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        return std::string(QV_ASSETS_DIR) + "/scene/";
    }();
    eng::AutoreleasePool pool;
    eng::AutoreleasePool::push(&pool);
    eng::TMXTiledMap::createWithXML(std::string(reinterpret_cast<const char*>(data), size), resources);
    eng::AutoreleasePool::pop(&pool);
    return 0;
}
