// A downloaded picture's bytes as the download hands them to the decoder its
// name picks: QV_FUZZ_PICTURE_FORMAT is the PNG or the JPEG decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/media/EngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Image image;
    if (image.initWithImageData(data, size, eng::Image::QV_FUZZ_PICTURE_FORMAT)) {
        // A decoded picture holds every pixel of its size.
        const size_t pixels = static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight());
        if (image.getWidth() <= 0 || image.getHeight() <= 0 || image.getWidth() > eng::Image::kMaxSide ||
            image.getHeight() > eng::Image::kMaxSide || image.getDataLen() < pixels * 3) {
            std::abort();
        }
    }
    return 0;
}
