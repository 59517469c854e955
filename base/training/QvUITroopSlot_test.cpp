// The troop slot: counts, level badge, warning and the icon of its type or
// its clan's emblem.

#include "base/training/QvUITroopSlot.h"

#include "base/testing/QvInfoTestSupport.h"
#include "engine/media/EngTexture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Supplies small tables in which each type has one possible source: 1 and 2 are troops, 52 is only
// a spell, and 9 is in neither. The one emblem has id 3, so other marks reach the fallback.
class TroopSlotTest : public qvtest::InfoTest {
protected:
    void SetUp() override {
        qvtest::InfoTest::SetUp();
        loadInfoTables({qvtest::tableElement("troop_res", R"([{"ttype":1,"tlevel":1,"icon":"troop1.png"},)"
                                                          R"({"ttype":2,"tlevel":1,"icon":"troop2.png"}])"),
                        qvtest::tableElement("spell_res", R"([{"ttype":52,"tlevel":1,"icon":"spell52.png"}])"),
                        qvtest::tableElement("guildsymbol", R"([{"id":3,"image":"emblem3.png"}])")});
        // Registers a texture under each picture name, so that picture() can tell from the
        // texture's key which one was drawn.
        for (const char* picture :
             {"troop1.png", "troop2.png", "spell52.png", "emblem3.png", QvUITroopSlot::kNoEmblemPicture}) {
            eng::TextureCache::get()->addTexture(picture, eng::Size(40, 40));
        }
    }
    QvUITroopSlot* slot() { return show<QvUITroopSlot>(QvUITroopSlot::kLayoutFile); }
    static std::string picture(QvUITroopSlot* s) {
        eng::Sprite* icon = s->getIconSprite();
        return icon != nullptr && icon->getTexture() != nullptr ? icon->getTexture()->getKey() : "<none>";
    }
};

TEST_F(TroopSlotTest, CountLevelAndWarningTexts) {
    QvUITroopSlot* s = slot();
    ASSERT_NE(nullptr, s);
    // Five digits show that the count is written without a thousands separator.
    s->setCount(12345);
    EXPECT_EQ("12345", s->getCountText()->getString());
    // Both sides of the limit are covered: 0 and -1 hide the badge, and 1 below is the first level
    // that shows it.
    for (int level : {0, -1}) {
        s->setLevel(level);
        EXPECT_FALSE(s->getLevelLayer()->isVisible()) << level;
    }
    s->setLevel(1);
    EXPECT_TRUE(s->getLevelLayer()->isVisible());
    EXPECT_EQ("1", s->getLevelText()->getString());
    EXPECT_EQ(1, s->getLevel());
    s->setWarning("Full");
    EXPECT_TRUE(s->getWarningText()->isVisible());
    s->setWarning("");
    EXPECT_FALSE(s->getWarningText()->isVisible());
    EXPECT_EQ("", s->getWarningText()->getString());
    s->showRedLayer(true);
    EXPECT_TRUE(s->getRedLayer()->isVisible());
    // The spacing was applied while the layout loaded; no setter touches it.
    EXPECT_EQ(-8, s->getCountText()->getXAdvanceOffset());
}

TEST_F(TroopSlotTest, TheIconIsTheTypesLevelOnePictureAndReplacesTheLastOne) {
    QvUITroopSlot* s = slot();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(-1, s->getClanMark());
    EXPECT_EQ("<none>", picture(s)) << "type 0 shows nothing";
    s->setTroopType(1);
    EXPECT_EQ("troop1.png", picture(s));
    s->setTroopType(2);
    EXPECT_EQ("troop2.png", picture(s));
    // After two types one child is left, so the second icon replaced the first and was not laid
    // over it.
    EXPECT_EQ(1u, s->getImageLoad()->getChildren().size());
    s->setTroopType(52);
    EXPECT_EQ("spell52.png", picture(s)) << "a spell without a troop row";
    EXPECT_EQ(0.0f, s->getIconSprite()->getAnchorPoint().x);
    // Moving from 52 to an unknown type must also clear the spell's icon, not leave it standing.
    s->setTroopType(9);
    EXPECT_EQ("<none>", picture(s));
}

TEST_F(TroopSlotTest, AnAlliedSlotShowsTheEmblemOrTheFallbackAndNoCount) {
    struct Case {
        int mark;
        const char* picture;
        float scale;
    };
    // Mark 3 has a row and is scaled to 0.86; 77 and the default -1 have none and show the
    // fallback at 1.0.
    for (const Case& c : {Case{3, "emblem3.png", 0.86f}, Case{77, QvUITroopSlot::kNoEmblemPicture, 1.0f},
                          Case{-1, QvUITroopSlot::kNoEmblemPicture, 1.0f}}) {
        SCOPED_TRACE(c.mark);
        // Loaded directly and not through slot(), because the flag and mark must be set before the
        // slot enters the scene. No type is set, so the drawing comes from onEnter alone.
        auto* s = QvUILoader::load<QvUITroopSlot>(QvUITroopSlot::kLayoutFile);
        ASSERT_NE(nullptr, s);
        s->setAllied(true);
        s->setClanMark(c.mark);
        // Gives the label a real count, so the check below shows that allied mode hides it and
        // that it isn't merely empty.
        s->setCount(5);
        scene->addChild(s);
        step(0.0f);
        EXPECT_EQ(c.picture, picture(s));
        EXPECT_FLOAT_EQ(c.scale, s->getIconSprite()->getScale());
        EXPECT_FALSE(s->getCountText()->isVisible());
    }
}

}  // namespace
