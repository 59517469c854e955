/*
 * Tests Image through real fixture files: decoding them, saving and reading back, and refusing
 * damaged or oversized input. The last test follows the same pictures through the texture cache,
 * including a reload. Expected pixels come from small functions of x and y, which largestError()
 * compares with the decoded image, so lossless and lossy formats share one check with different
 * tolerances.
 */
#include "engine/media/EngImage.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngTexture.h"
#include "engine/testing/EngTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Pixel = std::vector<int>;

// The pixels the fixture script wrote.
Pixel rgbaFixture(int x, int y) { return {x * 60, y * 100, 200, 255 - x * 50}; }
// The table is indexed row first, for a picture 3 wide and 2 high. Grey is expected back as three
// equal channels.
Pixel greyFixture(int x, int y) {
    const int grey[2][3] = {{0, 128, 255}, {10, 20, 30}};
    return {grey[y][x], grey[y][x], grey[y][x]};
}
// Colour is upsampled smoothly across the edge of the two blocks: pixels next
// to it are not compared.
Pixel blockFixture(int x, int) {
    // An empty Pixel tells largestError() to skip this position. The edge lies between x = 15 and
    // x = 16, so two columns on either side are left out.
    if (x >= 14 && x <= 17) return Pixel();
    return x < 16 ? Pixel{200, 30, 30} : Pixel{20, 40, 220};
}

// The image must not be empty and the position must lie inside it. In a 2 by 1 RGBA picture, pixel
// (1, 0) starts at byte 4.
Pixel pixelAt(const eng::Image& image, int x, int y) {
    const int channels = image.hasAlpha() ? 4 : 3;
    const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * channels;
    return Pixel(p, p + channels);
}

// Largest difference of any channel of any pixel that is compared.
int largestError(const eng::Image& image, const std::function<Pixel(int, int)>& expected) {
    // Stays 0 for an image without pixels, so the result says nothing about the picture's size.
    int worst = 0;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            const Pixel got = pixelAt(image, x, y);
            const Pixel want = expected(x, y);
            if (want.empty()) continue;
            // A wrong channel count returns more than the 255 two channels can differ by, so it
            // fails whatever the tolerance.
            if (got.size() != want.size()) return 1000;
            for (size_t c = 0; c < got.size(); ++c) worst = std::max(worst, std::abs(got[c] - want[c]));
        }
    }
    return worst;
}

class ImageTest : public engtest::EngineTest {
protected:
    // GoogleTest builds a new fixture object for each test, so files written here are not shared
    // between tests.
    engtest::TempDir tmp;
};

// Decodes each fixture twice: from bytes with the format left to detection, and from the file with
// the format named. Both results must match the same expectations.
TEST_F(ImageTest, FixturesDecodeFromBytesAndFromFiles) {
    struct Case {
        const char* file;
        eng::Image::Format format;
        int width, height;
        bool alpha;
        std::function<Pixel(int, int)> pixel;
        // 0 for the lossless PNGs; the JPEG may be off by 4 in any channel.
        int tolerance;
    };
    const Case cases[] = {
        {"rgba_4x3.png", eng::Image::kFmtPng, 4, 3, true, rgbaFixture, 0},
        {"grey_3x2.png", eng::Image::kFmtPng, 3, 2, false, greyFixture, 0},
        {"blocks_32x16.jpg", eng::Image::kFmtJpg, 32, 16, false, blockFixture, 4},
    };
    for (const Case& c : cases) {
        const std::string bytes = engtest::readFile(engtest::fixture(c.file));
        eng::Image fromBytes;
        ASSERT_TRUE(fromBytes.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
            << c.file;
        eng::Image fromFile;
        ASSERT_TRUE(fromFile.initWithImageFile(engtest::fixture(c.file), c.format)) << c.file;
        for (const eng::Image* image : {&fromBytes, &fromFile}) {
            EXPECT_EQ(image->getWidth(), c.width) << c.file;
            EXPECT_EQ(image->getHeight(), c.height) << c.file;
            EXPECT_EQ(image->hasAlpha(), c.alpha) << c.file;
            // Proves that rows carry no padding: 48 bytes for the RGBA picture, 18 for the grey
            // one and 1536 for the JPEG.
            EXPECT_EQ(image->getDataLen(), size_t(c.width * c.height * (c.alpha ? 4 : 3))) << c.file;
            EXPECT_LE(largestError(*image, c.pixel), c.tolerance) << c.file;
        }
    }
}

// Saves pictures and reads them back, then tries saves that must fail and looks at what is left in
// the directory.
TEST_F(ImageTest, WrittenPicturesReadBack) {
    eng::Image source;
    ASSERT_TRUE(source.initWithImageFile(engtest::fixture("rgba_4x3.png")));

    ASSERT_TRUE(source.saveToFile(tmp.path("alpha.png"), false));
    eng::Image alpha;
    ASSERT_TRUE(alpha.initWithImageFile(tmp.path("alpha.png"), eng::Image::kFmtPng));
    EXPECT_TRUE(alpha.hasAlpha());
    // PNG is lossless and the alpha was kept, so the bytes must be identical.
    EXPECT_EQ(alpha.pixels(), source.pixels());

    // The extension is read in any case; the default drops the alpha.
    ASSERT_TRUE(source.saveToFile(tmp.path("opaque.PNG")));
    eng::Image opaque;
    ASSERT_TRUE(opaque.initWithImageFile(tmp.path("opaque.PNG")));
    EXPECT_FALSE(opaque.hasAlpha());
    // Colours must be the fixture's own even where alpha was below 255. At x = 3 alpha was 105 and
    // red is still 180, which shows that dropping alpha does not blend.
    EXPECT_EQ(largestError(opaque, [](int x, int y) { return Pixel{x * 60, y * 100, 200}; }), 0);

    eng::Image blocks;
    ASSERT_TRUE(blocks.initWithImageFile(engtest::fixture("blocks_32x16.jpg")));
    for (const char* name : {"copy.jpg", "copy.jpeg"}) {
        ASSERT_TRUE(blocks.saveToFile(tmp.path(name))) << name;
        eng::Image copy;
        ASSERT_TRUE(copy.initWithImageFile(tmp.path(name), eng::Image::kFmtJpg)) << name;
        EXPECT_EQ(copy.getWidth(), 32);
        // Wider than the 4 allowed for the fixture, because this picture went through lossy
        // compression a second time.
        EXPECT_LE(largestError(copy, blockFixture), 10) << name;
    }

    // The first two are refused for their extension and the third for having no pixels, all before
    // a file is opened. The fourth gets as far as opening its temporary file in a directory that
    // does not exist.
    EXPECT_FALSE(source.saveToFile(tmp.path("picture.bmp")));
    EXPECT_FALSE(source.saveToFile(tmp.path("no_extension")));
    EXPECT_FALSE(eng::Image().saveToFile(tmp.path("empty.png")));
    EXPECT_FALSE(source.saveToFile(tmp.path("missing/dir.png")));
    // Failed writes leave nothing behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.dir())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before the comparison. A
    // leftover ".part" file would show up here too.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"alpha.png", "copy.jpeg", "copy.jpg", "opaque.PNG"}));
}

TEST_F(ImageTest, BadPicturesFailAndLeaveTheImageEmpty) {
    const std::string png = engtest::readFile(engtest::fixture("rgba_4x3.png"));
    const std::string jpeg = engtest::readFile(engtest::fixture("blocks_32x16.jpg"));
    std::string corruptPng = png;
    // A PNG ends with the 12-byte IEND chunk, preceded by the 4-byte checksum of the chunk before
    // it, so this offset falls in that chunk's data. The XOR value is not zero, so the byte is
    // sure to change.
    corruptPng[png.size() - 20] = static_cast<char>(corruptPng[png.size() - 20] ^ 0x5A);  // inside IDAT
    std::string corruptJpeg = jpeg;
    // Index 2 is also the third byte that looksLikeJpeg() tests, so this input is refused before
    // libjpeg sees it.
    for (size_t i = 2; i < 40; ++i) corruptJpeg[i] = '\x7F';  // the tables after the start marker
    struct Case {
        const char* what;
        std::string bytes;
        eng::Image::Format format;
        int width, height;
    };
    // Some rows aim at one check each. The bare signature passes looksLikePng() and fails in the
    // decoder. Raw data of 2 by 2 needs 16 bytes and gets 15. The 8193 wide raw row has exactly
    // the right length, so only the side limit can refuse it.
    const Case cases[] = {
        {"empty", "", eng::Image::kFmtUnknown, 0, 0},
        {"not a picture", "hello, picture", eng::Image::kFmtUnknown, 0, 0},
        {"truncated png", png.substr(0, png.size() / 2), eng::Image::kFmtPng, 0, 0},
        {"png signature only", png.substr(0, 8), eng::Image::kFmtUnknown, 0, 0},
        {"corrupt png", corruptPng, eng::Image::kFmtPng, 0, 0},
        {"truncated jpeg", jpeg.substr(0, jpeg.size() / 2), eng::Image::kFmtJpg, 0, 0},
        {"corrupt jpeg", corruptJpeg, eng::Image::kFmtJpg, 0, 0},
        {"png read as jpeg", png, eng::Image::kFmtJpg, 0, 0},
        {"jpeg read as png", jpeg, eng::Image::kFmtPng, 0, 0},
        {"png too wide", engtest::readFile(engtest::fixture("wide_8193x1.png")), eng::Image::kFmtUnknown, 0, 0},
        {"jpeg too wide", engtest::readFile(engtest::fixture("wide_8193x1.jpg")), eng::Image::kFmtUnknown, 0, 0},
        {"raw data short", std::string(15, 'x'), eng::Image::kFmtRawData, 2, 2},
        {"raw data too wide", std::string(8193 * 4, 'x'), eng::Image::kFmtRawData, 8193, 1},
        {"raw data without size", std::string(16, 'x'), eng::Image::kFmtRawData, 0, 0},
    };
    for (const Case& c : cases) {
        eng::Image image;
        // Loads a good picture first, so the checks for emptiness prove that a failed init clears
        // what the image held.
        ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
        EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                                             c.format, c.width, c.height))
            << c.what;
        EXPECT_TRUE(image.isEmpty()) << c.what;
        EXPECT_EQ(image.getData(), nullptr) << c.what;
        EXPECT_EQ(image.getWidth(), 0) << c.what;
    }
    eng::Image image;
    EXPECT_FALSE(image.initWithImageFile(tmp.path("missing.png")));
    // Counts the alerts of the whole test so far: the failed inits from bytes are expected to add
    // none, the missing file one.
    EXPECT_EQ(alerts.size(), 1u);
    // Raw pixels as they stand.
    const unsigned char raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The same object is used again after a failed init. Raw input is always taken as RGBA, so 8
    // bytes make two pixels with alpha.
    ASSERT_TRUE(image.initWithImageData(raw, sizeof raw, eng::Image::kFmtRawData, 2, 1));
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(pixelAt(image, 1, 0), (Pixel{5, 6, 7, 8}));
}

TEST_F(ImageTest, TheTextureCacheDecodesFilesAndKeepsOnlyGoodOnes) {
    eng::TextureCache* cache = eng::TextureCache::get();
    const std::string png = engtest::readFile(engtest::fixture("rgba_4x3.png"));
    // Makes the bare names used below resolve inside the temporary directory.
    eng::FileUtils::get()->setAssetRoot(tmp.dir());
    tmp.write("icon.png", png);
    // Cutting 30 bytes removes the end chunk, the checksum before it and some of the picture data.
    tmp.write("broken.png", png.substr(0, png.size() - 30));

    eng::Texture2D* icon = cache->addImage("icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), eng::Size(4, 3));
    EXPECT_TRUE(icon->hasAlpha());
    EXPECT_EQ(cache->textureForKey("icon.png"), icon);
    // The second request must return the same object, not a newly decoded one.
    EXPECT_EQ(cache->addImage("icon.png"), icon);

    for (const char* bad : {"broken.png", "missing.png", ""}) {
        EXPECT_EQ(cache->addImage(bad), nullptr) << bad;
        // A failed load must leave no entry under its key.
        EXPECT_EQ(cache->textureForKey(bad), nullptr) << bad;
    }

    // A texture from a decoded picture, kept under its key; the key wins.
    eng::Image grey;
    ASSERT_TRUE(grey.initWithImageFile(engtest::fixture("grey_3x2.png")));
    eng::Texture2D* remote = cache->addUIImage(&grey, "http://example.invalid/a.png");
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->getContentSize(), eng::Size(3, 2));
    EXPECT_FALSE(remote->hasAlpha());
    // With the key already present, the existing texture comes back.
    EXPECT_EQ(cache->addUIImage(&grey, "http://example.invalid/a.png"), remote);
    EXPECT_EQ(cache->addUIImage(&grey, ""), nullptr);
    EXPECT_EQ(cache->addUIImage(nullptr, "none"), nullptr);
    // An image without pixels is refused and, as the next line checks, leaves no entry under its
    // key.
    EXPECT_EQ(cache->addUIImage(eng::Image::create(), "empty"), nullptr);
    EXPECT_EQ(cache->textureForKey("empty"), nullptr);

    // After the GL context is lost, file-backed textures are decoded again;
    // one whose file went bad keeps what it had.
    tmp.write("icon.png", engtest::readFile(engtest::fixture("blocks_32x16.jpg")));
    // Only the icon counts, since the other texture has no file to read. The file now holds a JPEG
    // under a .png name, so decoding has to go by the bytes.
    EXPECT_EQ(cache->reloadAllTextures(), 1);
    // Read through the old pointer: the reload changes the texture in place, so holders need not
    // fetch it again.
    EXPECT_EQ(icon->getContentSize(), eng::Size(32, 16));
    EXPECT_FALSE(icon->hasAlpha());
    tmp.write("icon.png", "gone bad");
    // The bad file is not counted, and the size checked next is still the one from the previous
    // reload.
    EXPECT_EQ(cache->reloadAllTextures(), 0);
    EXPECT_EQ(icon->getContentSize(), eng::Size(32, 16));
    EXPECT_EQ(remote->getContentSize(), eng::Size(3, 2));
}

}  // namespace
