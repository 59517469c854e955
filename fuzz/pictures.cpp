// A picture's bytes as a download hands them to the decoders: the first byte
// picks PNG, JPEG or a guess from the bytes, the rest is the picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/media/EngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    static const eng::Image::Format kFormats[] = {eng::Image::kFmtPng, eng::Image::kFmtJpg, eng::Image::kFmtUnknown};
    eng::Image image;
    if (image.initWithImageData(data + 1, size - 1, kFormats[data[0] % 3])) {
        // A decoded picture holds every pixel of its size.
        const size_t pixels = static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight());
        if (image.getWidth() <= 0 || image.getHeight() <= 0 || image.getWidth() > eng::Image::kMaxSide ||
            image.getHeight() > eng::Image::kMaxSide || image.getDataLen() < pixels * 3) {
            std::abort();
        }
    }
    return 0;
}
