/*
 * Tests sprite sheet loading through the frame and texture caches. One test loads a stored sheet,
 * compares its frames and follows it through repeated adding, replacing and removing. The other
 * writes generated lists to a temporary directory and expects each to load or to leave neither its
 * frames nor its texture behind. Small builders join the XML for those lists, and a table pairs
 * each list with its expected result.
 */
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngSprite.h"
#include "engine/testing/EngTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cache pointers are fetched once per test object and stay in use across Director resets, so
// the tests rely on a reset clearing the caches without replacing them.
class SpriteSheetTest : public engtest::EngineTest {
protected:
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::get();
    eng::TextureCache* textures = eng::TextureCache::get();
};

// Both arguments are pasted in unescaped and must already be XML. The metadata argument brings its
// own key element, since it sits beside the frames entry.
std::string frameList(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames + "</dict>" +
           metadata + "</dict></plist>";
}

// An empty texture leaves the key out altogether, which sends the loader on to the name derived
// from the list.
std::string metadata(int format, const std::string& texture) {
    std::string m = "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (!texture.empty()) m += "<key>textureFileName</key><string>" + texture + "</string>";
    return m + "</dict>";
}

// Offset and source size are fixed, so a case built with this varies in rectangle and rotation
// alone. The loader does not compare the source size with the rectangle, so 40 x 40 suits them
// all.
std::string format2Frame(const std::string& name, const std::string& rect, bool rotated) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceSize</key><string>{40,40}</string></dict>";
}

TEST_F(SpriteSheetTest, AFrameListGivesItsFramesOverTheNamedTexture) {
    eng::FileUtils::get()->setAssetRoot(ENG_TESTDATA);
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    eng::Texture2D* sheet = textures->textureForKey("sheet_64x32.png");
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getContentSize(), eng::Size(64, 32));

    struct Expected {
        const char* name;
        eng::Rect rect;
        bool rotated;
        eng::Point offset;
        eng::Size original;
    };
    // arrow_02 is listed upright as 30 x 12 but covers 12 x 30 in the texture, from x 20 to 32.
    // The expected rectangle stays upright, since the loader stores it unswapped.
    const Expected expected[] = {
        {"arrow_01.png", {0, 0, 20, 10}, false, {0, 0}, {20, 10}},
        {"arrow_02.png", {20, 0, 30, 12}, true, {0, 0}, {30, 12}},
        {"arrow_03.png", {40, 2, 16, 14}, false, {-2, 3}, {24, 22}},  // trimmed
    };
    for (const Expected& e : expected) {
        eng::SpriteFrame* f = frames->spriteFrameByName(e.name);
        ASSERT_NE(f, nullptr) << e.name;
        EXPECT_EQ(f->getTexture(), sheet) << e.name;
        EXPECT_EQ(f->getRect(), e.rect) << e.name;
        EXPECT_EQ(f->isRotated(), e.rotated) << e.name;
        EXPECT_EQ(f->getOffset(), e.offset) << e.name;
        EXPECT_EQ(f->getOriginalSize(), e.original) << e.name;
    }
    // Trimming must not change a sprite's layout: the content size is the original 24 x 22, while
    // the texture rectangle keeps the trimmed 16 x 14.
    eng::Sprite* trimmed = eng::Sprite::createWithSpriteFrameName("arrow_03.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getContentSize(), eng::Size(24, 22));
    EXPECT_EQ(trimmed->getTextureRect(), eng::Rect(40, 2, 16, 14));

    // Added twice adds nothing: a frame taken out stays out.
    frames->removeSpriteFrameByName("arrow_01.png");
    EXPECT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(frames->spriteFrameByName("arrow_01.png"), nullptr);

    // Removing the sheet takes its frames, not a frame put under one of its names since.
    eng::SpriteFrame* other = eng::SpriteFrame::create(sheet, eng::Rect(0, 0, 4, 4));
    // From here the name leads to a frame whose ID differs from the one recorded for the sheet, so
    // the removal below has to pass it by.
    frames->addSpriteFrame(other, "arrow_02.png");
    frames->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(frames->spriteFrameByName("arrow_03.png"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("arrow_02.png"), other);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
    // Once removed, the list is read afresh, which also brings back arrow_01, taken out by hand
    // earlier.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_NE(frames->spriteFrameByName("arrow_01.png"), nullptr);
}

TEST_F(SpriteSheetTest, ListsAreReadAllOrNothing) {
    engtest::TempDir tmp;
    eng::FileUtils::get()->setAssetRoot(tmp.dir());
    // Two copies of one image under different names: atlas.png is reached through the metadata,
    // plain.png through the name of plain.plist.
    tmp.write("atlas.png", engtest::readFile(engtest::fixture("sheet_64x32.png")));  // 64 x 32
    tmp.write("plain.png", engtest::readFile(engtest::fixture("sheet_64x32.png")));
    const std::string good = format2Frame("good.png", "{{0,0},{10,10}}", false);
    // Rows that expect failure have no frame to look up and pass null. The list name comes last so
    // that most rows can leave it to its default.
    struct Case {
        const char* what;
        std::string text;  // empty: no file
        bool ok;
        const char* frame;  // a frame the list holds when read
        const char* list = "atlas.plist";
    };
    // The bounds cases turn on small sums. The alias frame ends at 58 + 6 = 64 and 26 + 6 = 32,
    // exactly on both edges, and must load; wide.png ends at 60 + 5 = 65 and must not. low.png
    // turned is 10 wide and 40 high, more than the 32 available. Both failing lists put a valid
    // frame first, so adding frames before checking the rest would show.
    const Case cases[] = {
        {"texture named in the metadata", frameList(good, metadata(2, "atlas.png")), true, "good.png"},
        {"texture after the list's name", frameList(good, metadata(2, "")), true, "good.png", "plain.plist"},
        {"rotated: taller than the texture upright, fits turned",
         frameList(format2Frame("turned.png", "{{0,0},{10,40}}", true), metadata(2, "atlas.png")), true, "turned.png"},
        {"format 0 with numbers",
         frameList("<key>old.png</key><dict><key>x</key><integer>2</integer><key>y</key><integer>3</integer>"
                   "<key>width</key><integer>8</integer><key>height</key><real>9</real>"
                   "<key>offsetX</key><real>0.5</real><key>offsetY</key><integer>0</integer>"
                   "<key>originalWidth</key><integer>-12</integer><key>originalHeight</key><integer>10</integer>"
                   "</dict>",
                   metadata(0, "atlas.png")),
         true, "old.png"},
        {"format 3 with an alias",
         frameList("<key>new.png</key><dict><key>aliases</key><array><string>alias.png</string></array>"
                   "<key>spriteOffset</key><string>{1,-1}</string><key>spriteSize</key><string>{6,6}</string>"
                   "<key>spriteSourceSize</key><string>{8,8}</string>"
                   "<key>textureRect</key><string>{{58,26},{6,6}}</string><key>textureRotated</key><false/></dict>",
                   metadata(3, "atlas.png")),
         true, "alias.png"},
        {"texture missing", frameList(good, metadata(2, "nowhere.png")), false, nullptr},
        {"frame right of the texture",
         frameList(good + format2Frame("wide.png", "{{60,0},{5,5}}", false), metadata(2, "atlas.png")), false, nullptr},
        {"rotated frame below the texture",
         frameList(good + format2Frame("low.png", "{{0,0},{40,10}}", true), metadata(2, "atlas.png")), false, nullptr},
        {"negative origin", frameList(format2Frame("neg.png", "{{-1,0},{5,5}}", false), metadata(2, "atlas.png")),
         false, nullptr},
        {"empty frame", frameList(format2Frame("none.png", "{{0,0},{0,5}}", false), metadata(2, "atlas.png")), false,
         nullptr},
        {"malformed rectangle", frameList(format2Frame("bad.png", "{{0,0},{5}}", false), metadata(2, "atlas.png")),
         false, nullptr},
        {"number with junk", frameList(format2Frame("bad.png", "{{0,0},{5x,5}}", false), metadata(2, "atlas.png")),
         false, nullptr},
        {"unknown format", frameList(good, metadata(7, "atlas.png")), false, nullptr},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", false, nullptr},
        {"not XML", "<plist><dict><key>frames</key>", false, nullptr},
        {"no file", "", false, nullptr, "missing.plist"},
    };
    for (const Case& c : cases) {
        // Most rows reuse the name atlas.plist. Without the reset, a list loaded by an earlier row
        // would count as loaded and return true without reading the new text.
        eng::Director::get()->reset();
        if (!c.text.empty()) tmp.write(c.list, c.text);
        EXPECT_EQ(frames->addSpriteFramesWithFile(c.list), c.ok) << c.what;
        // The loaded state has to follow the result, or a failed list could not be tried again.
        EXPECT_EQ(frames->isSpriteFramesWithFileLoaded(c.list), c.ok) << c.what;
        if (c.ok) {
            EXPECT_NE(frames->spriteFrameByName(c.frame), nullptr) << c.what;
        } else {
            EXPECT_EQ(frames->spriteFrameByName("good.png"), nullptr) << c.what;
            // Covers lists that fail before the texture is fetched as well as those that fail on
            // bounds, where the loader has to take its newly added texture out again.
            EXPECT_EQ(textures->textureForKey("atlas.png"), nullptr) << c.what;
        }
    }
    eng::Director::get()->reset();
    tmp.write("atlas.plist", frameList(good, metadata(2, "")));
    // The list would otherwise resolve to atlas.png, which exists, so finding this texture on the
    // frame shows that the argument wins. The 10 x 10 frame fits its 16 x 16 size.
    eng::Texture2D* given = textures->addTexture("given", eng::Size(16, 16));
    EXPECT_TRUE(frames->addSpriteFramesWithFile("atlas.plist", given));
    EXPECT_EQ(frames->spriteFrameByName("good.png")->getTexture(), given);
    // Null is refused before the list is opened, so it does not matter that other.plist was not
    // written.
    EXPECT_FALSE(frames->addSpriteFramesWithFile("other.plist", static_cast<eng::Texture2D*>(nullptr)));
}

}  // namespace
