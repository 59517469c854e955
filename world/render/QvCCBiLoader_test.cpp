// World layouts through the loaders: names, root classes, custom properties,
// the wiring of views, sprite batches and the preload.

#include "world/render/QvCCBiLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/files/QvCCDataCache.h"
#include "engine/actions/EngAnimationManager.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngParticle.h"
#include "engine/nodes/EngSprite.h"
#include "logic/units/QvCharacter.h"
#include "ui/loading/QvNodeLoader.h"
#include "world/effects/QvEffect.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCharacterRender.h"
#include "world/render/QvProjectileRender.h"
#include "world/render/QvSpellRender.h"
#include "world/render/QvSpriteBatchNode.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// Counts the nodes the reader makes, to see whether a file was read.
class CountedNode : public eng::Node {
public:
    // Shared by the whole process, so a test sets it to zero before counting.
    static int made;
    // The node loader makes its nodes through create(), so one read of a layout with a single
    // CountedNode adds exactly 1.
    static CountedNode* create() {
        ++made;
        return eng::createObject<CountedNode>();
    }
};
int CountedNode::made = 0;

class QvCCBiLoaderTest : public qvtest::WorldTest {
protected:
    // The base set-up runs first; the tables and layout files are then laid out anew for each
    // test.
    void SetUp() override {
        qvtest::WorldTest::SetUp();
        // The troop levels pick the cases: level 1 names a layout with a tagged place, level 2 one
        // without, level 3 none at all. Projectile 4 is the only row, which leaves 5 free as the
        // missing one.
        loadTables({qvtest::tableElement("building", qvtest::buildingRows()),
                    qvtest::tableElement("building_res", qvtest::buildingResRows()),
                    qvtest::tableElement("troop_res", R"([{"ttype":1,"tlevel":1,"ccbi":"Unit/placed.ccbi"},
                                                          {"ttype":1,"tlevel":2,"ccbi":"Unit/plain.ccbi"},
                                                          {"ttype":1,"tlevel":3,"ccbi":"None"}])"),
                    qvtest::tableElement("proj_res", R"([{"pid":4,"ccbi":"Effect/arrow.ccbi"}])")});
        // 12.7 has a fraction so that truncation shows; "other" is a float the building loader
        // does not take, so it travels on to the engine's loader.
        put("Building/view.ccbi", R"({"qvl": 1, "root": {"class": "QvBuildingRender",
            "custom": [{"name": "dir_gap", "type": "float", "value": 12.7},
                       {"name": "other", "type": "float", "value": 3.5}]}})");
        put("Unit/placed.ccbi", R"({"qvl": 1, "root": {"class": "QvCharacterRender",
            "custom": [{"name": "count_attack", "type": "int", "value": 3}],
            "children": [{"class": "Node", "tag": 2000, "position": [14, 22]}]}})");
        put("Unit/plain.ccbi", R"({"qvl": 1, "root": {"class": "QvCharacterRender"}})");
        put("Effect/arrow.ccbi", R"({"qvl": 1, "root": {"class": "QvProjectileRender"}})");
        // The two particle systems differ in tag, and the views test expects a different position
        // type for each. The named sequence shows that the manager belongs to this layout.
        put("Effect/hit.ccbi", R"({"qvl": 1, "root": {"class": "QvEffect", "children": [
            {"class": "ParticleSystem", "tag": 3001}, {"class": "ParticleSystem", "tag": 3002}]},
            "sequences": [{"name": "start", "duration": 0.5}]})");
        put("Effect/mark.ccbi", R"({"qvl": 1, "root": {"class": "QvTargetedEffect"}})");
        put("Effect/spell.ccbi", R"({"qvl": 1, "root": {"class": "QvSpellRender"}})");
        // Well-formed JSON without a root, so the bytes load but the reader has nothing to build.
        put("Effect/broken.ccbi", R"({"qvl": 1})");
    }
    // Writes a layout below the asset root, making its folders first and replacing an older file
    // of the same name.
    static void put(const std::string& file, const std::string& text) {
        const std::string path = eng::FileUtils::get()->getAssetRoot() + file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader can open it.
        std::ofstream(path, std::ios::trunc) << text;
    }
    static QvCCDataCache* cache() { return QvSharedInstanceManager::sharedInstance()->dataCache; }
};

// Walks through the separate ways to get null: no name, no file, no root node, a root of another
// class, no row, a row without a layout, and a null argument.
TEST_F(QvCCBiLoaderTest, NoNameNoFileAndOtherRootsGiveNothing) {
    for (const char* name : {"", "None"}) {
        EXPECT_EQ(QvCCBiLoader::loadEffect(name), nullptr) << name;
        EXPECT_EQ(QvCCBiLoader::loadLayer(name), nullptr) << name;
        // A preload has no result to check, so the cache is asked whether the name left an entry.
        QvCCBiLoader::preload(name);
        EXPECT_FALSE(cache()->isCCData(name)) << name << " was read";
    }
    EXPECT_EQ(QvCCBiLoader::loadEffect("Effect/missing.ccbi"), nullptr);
    EXPECT_EQ(QvCCBiLoader::loadEffect("Effect/broken.ccbi"), nullptr);
    // The file itself is good and reads as a building view; only the cast to an effect fails.
    EXPECT_EQ(QvCCBiLoader::loadEffect("Building/view.ccbi"), nullptr);
    EXPECT_EQ(QvCCBiLoader::loadTargetedEffect("Effect/hit.ccbi", 3), nullptr);
    // Here the cast in loadSpell itself refuses the root, before any id is set.
    EXPECT_EQ(QvCCBiLoader::loadSpell(2, "Effect/mark.ccbi"), nullptr);
    EXPECT_EQ(QvCCBiLoader::loadProjectile(5), nullptr) << "no row";
    EXPECT_EQ(QvCCBiLoader::loadBuilding(qvtest::kNoLayout, 1), nullptr) << "layout None";
    EXPECT_EQ(QvCCBiLoader::loadBuilding(qvtest::kHut, 9), nullptr) << "no row";
    // With a single argument, nullptr selects the overload that takes a building.
    EXPECT_EQ(QvCCBiLoader::loadBuilding(nullptr), nullptr);
    EXPECT_EQ(QvCCBiLoader::loadCharacter(nullptr), nullptr);
    // Type 1, level 3 does have a row, but its layout is "None", so this differs from the null
    // character above.
    QvCharacter none;
    none.setTType(1);
    none.setTLevel(3);
    EXPECT_EQ(QvCCBiLoader::loadCharacter(&none), nullptr);
}

TEST_F(QvCCBiLoaderTest, ViewsTakeTheirPropertiesIdsAndAnimation) {
    QvBuildingRender* building = QvCCBiLoader::loadBuilding(qvtest::kHut, 1);
    ASSERT_NE(building, nullptr);
    // The layout says 12.7; the loader keeps the whole part.
    EXPECT_EQ(building->getDirGap(), 12);

    QvCharacter troop;
    troop.setTType(1);
    troop.setTLevel(1);
    QvCharacterRender* placed = QvCCBiLoader::loadCharacter(&troop);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getCharacterPos(), eng::Point(14, 22));
    EXPECT_EQ(placed->getAttackCount(), 3);
    EXPECT_EQ(placed->getType(), 1) << "updated from the troop";
    // The same troop now resolves to the row of level 2, whose layout has no child tagged 2000.
    troop.setTLevel(2);
    QvCharacterRender* plain = QvCCBiLoader::loadCharacter(&troop);
    ASSERT_NE(plain, nullptr);
    // Compared with a freshly created view, so the test holds whatever the default position is.
    EXPECT_EQ(plain->getCharacterPos(), QvCharacterRender::create()->getCharacterPos());

    QvProjectileRender* arrow = QvCCBiLoader::loadProjectile(4);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getPID(), 4);
    QvTargetedEffect* mark = QvCCBiLoader::loadTargetedEffect("Effect/mark.ccbi", 17);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getBID(), 17);
    QvSpellRender* spell = QvCCBiLoader::loadSpell(6, "Effect/spell.ccbi");
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->getID(), 6);

    QvEffect* hit = QvCCBiLoader::loadEffect("Effect/hit.ccbi");
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(hit->getAnimation(), nullptr);
    // The view must hold the very manager the engine keeps for this root, and that manager must
    // report back to the view.
    EXPECT_EQ(hit->getAnimation(), eng::AnimationManager::forRoot(hit));
    EXPECT_EQ(hit->getAnimation()->getDelegate(), hit);
    EXPECT_TRUE(hit->getAnimation()->hasSequenceNamed("start"));
    const auto& systems = hit->getChildren();
    ASSERT_EQ(systems.size(), 2u);
    // The static casts rely on the layout above, which declares both children as ParticleSystem,
    // and on the size check before them.
    EXPECT_EQ(static_cast<eng::ParticleSystem*>(systems[0])->getPositionType(),
              eng::ParticleSystem::kPositionTypeRelative);
    EXPECT_EQ(static_cast<eng::ParticleSystem*>(systems[1])->getPositionType(),
              eng::ParticleSystem::kPositionTypeGrouped);
}

// The batch node's children as tags; a sprite batch as B(its children).
std::string batchPicture(eng::Node* node) {
    std::string text;
    for (eng::Node* child : node->getChildren()) {
        // Text is still empty only at the first child, so the separator lands between entries and
        // not in front.
        text += text.empty() ? "" : " ";
        // Batches are tested before sprites and recursed into, so a batch holding sprites 1 and 3,
        // followed by node 2, reads "B(S1 S3) N2".
        if (dynamic_cast<eng::SpriteBatchNode*>(child) != nullptr) {
            text += "B(" + batchPicture(child) + ")";
        } else {
            text += (dynamic_cast<eng::Sprite*>(child) ? "S" : "N") + std::to_string(child->getTag());
        }
    }
    return text;
}

TEST_F(QvCCBiLoaderTest, BatchNodesMoveTheirSpritesIntoOneBatch) {
    // The first child decides: only a sprite with a texture starts a batch, which then takes the
    // first place. Later sprites join it, even one without a file of its own, while a plain node
    // stays outside. With a node or an untextured sprite in front, the children stay as they were.
    const struct {
        const char* name;
        const char* children;
        const char* expected;
    } cases[] = {
        {"three sprites",
         R"({"class": "Sprite", "tag": 1, "file": "scene/ground.png"}, {"class": "Sprite", "tag": 2}, {"class": "Sprite", "tag": 3})",
         "B(S1 S2 S3)"},
        {"no sprite first", R"({"class": "Node", "tag": 1}, {"class": "Sprite", "tag": 2})", "N1 S2"},
        {"one the batch refuses",
         R"({"class": "Sprite", "tag": 1, "file": "scene/ground.png"}, {"class": "Node", "tag": 2}, {"class": "Sprite", "tag": 3})",
         "B(S1 S3) N2"},
        {"no texture first", R"({"class": "Sprite", "tag": 1}, {"class": "Sprite", "tag": 2})", "S1 S2"},
        {"empty", "", ""},
    };
    int serial = 0;
    for (const auto& c : cases) {
        // Each case gets its own file name, because the cache keeps bytes by name and a reused one
        // could bring back the layout of an earlier case.
        const std::string file = "Effect/batch" + std::to_string(++serial) + ".ccbi";
        put(file, std::string(R"({"qvl": 1, "root": {"class": "QvEffect", "children": [)") +
                      R"({"class": "QvSpriteBatchNode", "children": [)" + c.children + "]}]}}");
        QvEffect* effect = QvCCBiLoader::loadEffect(file);
        ASSERT_NE(effect, nullptr) << c.name;
        // The single child is the batch node itself; the check also makes front() below valid.
        ASSERT_EQ(effect->getChildrenCount(), 1) << c.name;
        EXPECT_EQ(batchPicture(effect->getChildren().front()), c.expected) << c.name;
    }
}

TEST_F(QvCCBiLoaderTest, PreloadReadsAFileOnceIntoTheCache) {
    // The library is shared by the process, so this class is taken out again at the end of the
    // test.
    eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()->registerNodeLoader(
        "CountedNode", QvNodeLoader<CountedNode, eng::NodeLoader>::loader());
    put("Effect/counted.ccbi", R"({"qvl": 1, "root": {"class": "CountedNode"}})");
    CountedNode::made = 0;
    QvCCBiLoader::preload("Effect/counted.ccbi");
    EXPECT_EQ(CountedNode::made, 1);
    EXPECT_TRUE(cache()->isCCData("Effect/counted.ccbi"));
    // Now isCCData holds for the name, so preload returns without building a node and the count
    // stays at 1.
    QvCCBiLoader::preload("Effect/counted.ccbi");
    EXPECT_EQ(CountedNode::made, 1) << "a cached file is not read again";
    // The checks above are EXPECTs, which do not leave the test on failure, so this line is
    // reached even when one of them fails.
    eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()->unregisterNodeLoader("CountedNode");
}

}  // namespace
