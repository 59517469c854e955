/*
 * Converts between picture bytes and tightly packed 8-bit rows, using libpng's simplified API and
 * libjpeg. Loading a file reads it through FileUtils and passes the bytes to initWithImageData(),
 * which empties the image, picks a decoder and takes over the result only when decoding succeeded.
 * Saving goes the other way: drop the alpha if needed, encode in memory, then write through a
 * temporary file. The libjpeg paths share one error handler that leaves the library by longjmp.
 */
#include "engine/media/EngImage.h"

#include "engine/io/EngFileUtils.h"

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <jpeglib.h>
#include <png.h>

namespace eng {

namespace {

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The length is tested first, so memcmp never reads past a short input.
bool looksLikePng(const unsigned char* data, size_t length) {
    return length >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
}

// The start-of-image marker FF D8, then the FF that opens the next marker.
bool looksLikeJpeg(const unsigned char* data, size_t length) {
    return length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Takes the library's unsigned size before any cast to int. With both sides in range, an RGBA
// picture needs at most 8192 * 8192 * 4 = 268435456 bytes.
bool sideFits(unsigned long side) { return side >= 1 && side <= static_cast<unsigned long>(Image::kMaxSide); }

struct Decoded {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    bool alpha = false;
};

bool decodePng(const unsigned char* data, size_t length, Decoded* out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng wants the structure zeroed and the version set before the first call, and refuses it
    // otherwise.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) return false;
    // Checked before the pixels are allocated, so a header claiming a huge size costs no memory.
    // The reader opened above has to be freed on this way out.
    if (!sideFits(image.width) || !sideFits(image.height)) {
        png_image_free(&image);
        return false;
    }
    // Must be read before the next line overwrites format. Writing format then tells libpng what
    // to convert to, which is how grey and palette pictures come out as RGB or RGBA.
    out->alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = out->alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The size follows from the format just chosen: 4 by 3 in RGBA gives 48 bytes. The row stride
    // of 0 below means rows without padding.
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    // Frees the reader on success and on failure alike.
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    return true;
}

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the decoder's set-up. Warnings (a truncated file patched up
// with grey, stray bytes) are counted and fail the decode too.
struct JpegErrors {
    // Has to stay the first member: the callbacks get a pointer to this manager and cast it back
    // to the whole JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings;
};

void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

void jpegMessage(j_common_ptr info, int level) {
    // libjpeg passes a negative level for warnings and zero or more for trace messages, which are
    // ignored.
    if (level < 0) ++reinterpret_cast<JpegErrors*>(info->err)->warnings;
}

// Replaces the default output, which prints to stderr.
void jpegSilence(j_common_ptr) {}

JpegErrors* jpegErrors(JpegErrors* errors) {
    // Fills in the whole manager, so the replacements must come after it.
    jpeg_std_error(&errors->manager);
    errors->manager.error_exit = jpegErrorExit;
    errors->manager.emit_message = jpegMessage;
    errors->manager.output_message = jpegSilence;
    errors->warnings = 0;
    return errors;
}

// Only trivially destructible locals live here: a jump back skips nothing.
bool decodeJpeg(const unsigned char* data, size_t length, Decoded* out) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = &jpegErrors(&errors)->manager;
    // Set before the first libjpeg call, since any of them may report an error. setjmp gives 0 now
    // and 1 when jpegErrorExit() jumps back here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (!sideFits(info.image_width) || !sideFits(info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Grey and YCbCr files are converted to three channels. A colour space libjpeg cannot convert
    // ends in jpegErrorExit().
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * 3;
    out->pixels.resize(stride * info.output_height);
    // jpeg_read_scanlines() advances output_scanline, so it serves as loop counter and row index.
    // At a width of 32 each row starts 96 bytes after the last.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Taken after jpeg_finish_decompress(), which reads on to the end marker and can still warn.
    // On false, out is already filled and the caller discards it.
    const bool clean = errors.warnings == 0;
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    out->alpha = false;
    jpeg_destroy_decompress(&info);
    return clean;
}

bool encodePng(const unsigned char* pixels, int width, int height, bool alpha, std::vector<unsigned char>* out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call only works out the size; the second one writes the bytes.
    if (!png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr)) return false;
    out->resize(size);
    if (!png_image_write_to_memory(&image, out->data(), &size, 0, pixels, 0, nullptr)) return false;
    out->resize(size);
    return true;
}

bool encodeJpeg(const unsigned char* rgb, int width, int height, std::vector<unsigned char>* out) {
    jpeg_compress_struct info;
    JpegErrors errors;
    // libjpeg allocates this buffer with malloc but does not free it when the compressor is
    // destroyed, so both ways out free it here.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = &jpegErrors(&errors)->manager;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // The row type is not const, though the compressor only reads from it.
        JSAMPROW row = const_cast<unsigned char*>(rgb) + stride * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the rest and sets buffer and size to their final values, so the copy has to come
    // after it.
    jpeg_finish_compress(&info);
    out->assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

std::string lowerExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot in a directory name is no extension: "a.b/file" gives an empty string, "a.b/file.PNG"
    // gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = path.substr(dot + 1);
    // std::tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Through a file beside the target, renamed over it once complete.
bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Staying in the same directory keeps the rename within one file system.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a short write. It also
    // flushes, so a full disk may show up only here.
    ok = std::fclose(file) == 0 && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

Image* Image::create() { return createObject<Image>(); }

void Image::_clear() {
    _pixels.clear();
    _width = 0;
    _height = 0;
    _hasAlpha = false;
}

bool Image::initWithImageData(const unsigned char* data, size_t length, Format format, int width, int height) {
    _clear();
    if (data == nullptr || length == 0) return false;
    Decoded decoded;
    bool ok = false;
    // Whatever is not a PNG is tried as a JPEG, where the signature check turns other bytes away.
    if (format == kFmtUnknown) format = looksLikePng(data, length) ? kFmtPng : kFmtJpg;
    switch (format) {
        case kFmtPng:
            // The signature is checked even for a format the caller named, so PNG bytes passed as
            // kFmtJpg fail instead of being decoded anyway.
            ok = looksLikePng(data, length) && decodePng(data, length, &decoded);
            break;
        case kFmtJpg:
            ok = looksLikeJpeg(data, length) && decodeJpeg(data, length, &decoded);
            break;
        case kFmtRawData:
            // The sides are limited before they are multiplied. A 2 by 1 picture must come with
            // exactly 8 bytes.
            ok = width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide &&
                 length == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
            if (ok) {
                decoded.pixels.assign(data, data + length);
                decoded.width = width;
                decoded.height = height;
                decoded.alpha = true;
            }
            break;
        case kFmtUnknown:
            break;
    }
    if (!ok) return false;
    _pixels = std::move(decoded.pixels);
    _width = decoded.width;
    _height = decoded.height;
    _hasAlpha = decoded.alpha;
    return true;
}

bool Image::initWithImageFile(const std::string& path, Format format) {
    _clear();
    FileUtils* files = FileUtils::get();
    std::vector<unsigned char> bytes;
    if (path.empty() || !files->getContents(files->fullPathForFilename(path), bytes)) return false;
    return initWithImageData(bytes.data(), bytes.size(), format);
}

bool Image::saveToFile(const std::string& path, bool toRGB) const {
    if (isEmpty()) return false;
    const std::string ext = lowerExtension(path);
    const bool png = ext == "png";
    if (!png && ext != "jpg" && ext != "jpeg") return false;
    // JPEG has no alpha, so only a PNG saved with toRGB false can keep it.
    const bool keepAlpha = png && _hasAlpha && !toRGB;
    const unsigned char* pixels = _pixels.data();
    std::vector<unsigned char> rgb;
    if (_hasAlpha && !keepAlpha) {
        const size_t count = static_cast<size_t>(_width) * static_cast<size_t>(_height);
        rgb.resize(count * 3);
        // Copies the colour and skips the fourth byte, without blending: pixel 2 moves from bytes
        // 8 to 10 to bytes 6 to 8.
        for (size_t i = 0; i < count; ++i) std::memcpy(&rgb[i * 3], &_pixels[i * 4], 3);
        pixels = rgb.data();
    }
    std::vector<unsigned char> bytes;
    const bool encoded =
        png ? encodePng(pixels, _width, _height, keepAlpha, &bytes) : encodeJpeg(pixels, _width, _height, &bytes);
    return encoded && writeWhole(path, bytes);
}

}  // namespace eng
