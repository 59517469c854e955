// A sprite sheet's frame list (a property list) as the cache reads one from a
// file, its picture taken from the packaged files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/EngObject.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngTexture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Beside the packaged sheets, so that a sheet's picture name resolves.
    static const std::string path = [] {
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("qv_fuzz_sheets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(QV_ASSETS_DIR) + "/scene/arrow.png", folder / "arrow.png",
                                   std::filesystem::copy_options::overwrite_existing);
        return (folder / "sheet.plist").string();
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    eng::AutoreleasePool pool;
    eng::AutoreleasePool::push(&pool);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::get();
    if (cache->addSpriteFramesWithFile(path)) {
        cache->removeSpriteFramesFromFile(path);
    }
    eng::TextureCache::get()->removeAllTextures();
    eng::AutoreleasePool::pop(&pool);
    return 0;
}
