#include "world/effects/QvEffectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/files/QvCCDataCache.h"
#include "engine/nodes/EngSprite.h"
#include "world/effects/QvEffect.h"
#include "world/effects/QvEffectManager.h"
#include "world/render/QvCCBiLoader.h"
#include "world/render/QvViewSupport.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// Three sprites (one under a plain node) whose "play" sequence fades and
// grows the art, then chains into "tail", which turns the glow and shows
// the deep sprite: properties only the second sequence moves.
std::string sparkLayout(const std::string& glowRotation = "15") {
    return R"({"qvl": 1, "root": {"class": "QvEffect", "children": [
        {"class": "Sprite", "id": "art", "scale": 2, "z": 1, "tag": 5, "position": [3, 4]},
        {"class": "Sprite", "id": "glow", "opacity": 128, "color": [10, 20, 30], "rotation": )" +
           glowRotation + R"(},
        {"class": "Node", "children": [{"class": "Sprite", "id": "deep", "visible": false}]}]},
      "sequences": [
        {"name": "play", "duration": 0.5, "next": "tail", "tracks": [
          {"node": "art", "property": "opacity", "keys": [{"time": 0, "value": 255}, {"time": 0.5, "value": 0}]},
          {"node": "art", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": [3, 2]}]}]},
        {"name": "tail", "duration": 0.2, "tracks": [
          {"node": "glow", "property": "rotation", "keys": [{"time": 0, "value": 90}, {"time": 0.2, "value": 180}]},
          {"node": "deep", "property": "visible", "keys": [{"time": 0, "value": true}]}]}],
      "autoPlay": "play"})";
}

constexpr const char* kSpark = "Fx/spark.ccbi";

// Every node's properties in tree order, and the root's timeline.
std::vector<std::string> describe(QvEffect* effect) {
    std::vector<std::string> out;
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        std::ostringstream s;
        s << typeid(*node).name() << " at " << node->getPosition().x << "," << node->getPosition().y << " anchor "
          << node->getAnchorPoint().x << "," << node->getAnchorPoint().y << " size " << node->getContentSize().width
          << "x" << node->getContentSize().height << " scale " << node->getScaleX() << "," << node->getScaleY()
          << " rotation " << node->getRotation() << " visible " << node->isVisible() << " z " << node->getZOrder()
          << " tag " << node->getTag() << " children " << node->getChildren().size();
        if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(node)) {
            s << " opacity " << static_cast<int>(rgba->getOpacity()) << " color "
              << static_cast<int>(rgba->getColor().r) << "," << static_cast<int>(rgba->getColor().g) << ","
              << static_cast<int>(rgba->getColor().b);
        }
        out.push_back(s.str());
        for (eng::Node* child : node->getChildren()) {
            walk(child);
        }
    };
    walk(effect);
    eng::AnimationManager* animation = effect->getAnimation();
    std::ostringstream s;
    s << "auto-destroy " << effect->getAutoDestory() << " parent " << (effect->getParent() != nullptr) << " running "
      << effect->isRunning() << " actions " << effect->numberOfRunningActions();
    if (animation != nullptr) {
        s << " sequence '" << animation->getRunningSequenceName() << "' at " << animation->getElapsed() << " root "
          << (animation->getRootNode() == effect) << " delegate " << (animation->getDelegate() == effect);
    }
    out.push_back(s.str());
    return out;
}

// The spark's children in z order: glow, the plain node, art.
eng::Sprite* sprite(eng::Node* effect, size_t index) {
    return dynamic_cast<eng::Sprite*>(effect->getChildren().at(index));
}

class QvEffectPoolTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::filesystem::create_directories(assetRoot() + "Fx");
        write(kSpark, sparkLayout());
        loadTables({qvtest::tableElement("building", qvtest::buildingRows())});
        loadBaseFrom({});
        world()->initWorld(QvWorldRender::kGameModeBattle);
        step(0.0f);
    }

public:
    void write(const std::string& file, const std::string& text) {
        std::ofstream(assetRoot() + file, std::ios::trunc) << text;
    }
    QvCCDataCache& dataCache() { return *QvSharedInstanceManager::sharedInstance()->dataCache; }

protected:
    QvEffectManager& effects() { return *QvSharedInstanceManager::sharedInstance()->effectManager; }
    QvEffectPool& pool() { return effects().getEffectPool(); }
    // One frame of the scene and the world view.
    void frame(float dt) {
        step(dt);
        world()->update(dt);
    }
    eng::Node* objects() { return world()->getLayer(QvWorldRender::kLayerObject); }
    bool shown(eng::Node* node) {
        const std::vector<eng::Node*>& children = objects()->getChildren();
        return std::find(children.begin(), children.end(), node) != children.end();
    }
    // Frames until the effect's end took it out of the layer (at most 2 s).
    void playOut(QvEffect* effect) {
        for (int i = 0; i < 20 && shown(effect); ++i) {
            frame(0.1f);
        }
        EXPECT_FALSE(shown(effect));
    }
};

// Whatever an effect's life did to it, handed out again it is the same as
// one just read from its layout, and plays the same frame by frame to the
// same end.
TEST_F(QvEffectPoolTest, ReusedEffectIsAsFreshThroughItsTimeline) {
    struct Case {
        const char* life;
        std::function<void(QvEffect*)> change;  // before it is shown
        bool trashMidway;                       // ended by its owner at 0.2 s
    };
    const Case cases[] = {
        {"played to its end", [](QvEffect*) {}, false},
        {"moved, turned, scaled and hidden by its owner",
         [](QvEffect* e) {
             e->setPosition(eng::Point(50, 60));
             e->setScaleX(3.0f);
             e->setRotation(45.0f);
             e->setVisible(false);
             e->setAutoDestory(true);
         },
         false},
        {"its sprites tinted and moved",
         [](QvEffect* e) {
             sprite(e, 0)->setColor(eng::Color3B(200, 0, 0));
             sprite(e, 0)->setOpacity(7);
             sprite(e, 2)->setPosition(eng::Point(-9, 9));
             sprite(e, 2)->setAnchorPoint(eng::Point(0, 1));
         },
         false},
        {"trashed by its owner midway", [](QvEffect*) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        pool().clear();
        QvEffect* first = effects().createEffect(kSpark);
        ASSERT_NE(first, nullptr);
        c.change(first);
        objects()->addChild(first, 7, 42);
        if (c.trashMidway) {
            frame(0.2f);
            qvview::trash(first);
        }
        playOut(first);
        EXPECT_EQ(pool().getKeptCount(kSpark), 1u);

        QvEffect* reused = effects().createEffect(kSpark);
        QvEffect* fresh = QvCCBiLoader::loadEffect(kSpark);
        ASSERT_EQ(reused, first);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(pool().getKeptCount(kSpark), 0u);
        EXPECT_EQ(describe(reused), describe(fresh));
        EXPECT_EQ(reused->getReferenceCount(), fresh->getReferenceCount());
        objects()->addChild(reused, 3);
        objects()->addChild(fresh, 3);
        // Until the same frame's collection takes both out.
        int frames = 0;
        for (; frames < 20 && shown(reused) && shown(fresh); ++frames) {
            EXPECT_EQ(describe(reused), describe(fresh)) << "frame " << frames;
            frame(0.1f);
        }
        EXPECT_FALSE(shown(reused));
        EXPECT_FALSE(shown(fresh));
        EXPECT_EQ(frames, 5);  // "play" ends in the fifth step (0.5 s), collected in the same frame
        EXPECT_EQ(pool().getKeptCount(kSpark), 1u);  // the one the pool handed out
    }
}

// An effect is kept only when it can be put back as built and nothing else
// holds it; the others go as before.
TEST_F(QvEffectPoolTest, KeepsOnlyWhatCanBePutBackAsBuilt) {
    write("Fx/label.ccbi", R"({"qvl": 1, "root": {"class": "QvEffect", "children": [
        {"class": "LabelBMFont", "member": "textLabel", "text": "", "font": "f.fnt"}]},
        "sequences": [{"name": "play", "duration": 0.2}], "autoPlay": "play"})");
    write("Fx/outer.ccbi", R"({"qvl": 1, "root": {"class": "QvEffect", "children": [{"include": "Fx/spark.ccbi"}]},
        "sequences": [{"name": "play", "duration": 0.2}], "autoPlay": "play"})");
    write("Fx/mark.ccbi", R"({"qvl": 1, "root": {"class": "QvTargetedEffect"},
        "sequences": [{"name": "play", "duration": 0.2}], "autoPlay": "play"})");
    struct Case {
        const char* what;
        const char* file;
        std::function<void(QvEffect*)> life;  // once shown
        size_t kept;
    };
    const Case cases[] = {
        {"left as built", kSpark, [](QvEffect*) {}, 1},
        {"held by another", kSpark, [](QvEffect* e) { e->retain(); }, 0},
        {"a child added", kSpark, [](QvEffect* e) { e->addChild(eng::Sprite::create()); }, 0},
        {"a child removed", kSpark, [](QvEffect* e) { e->removeChild(e->getChildren().back()); }, 0},
        {"a child moved to another z", kSpark, [](QvEffect* e) { e->getChildren()[0]->setZOrder(4); }, 0},
        {"a child tagged anew", kSpark, [](QvEffect* e) { sprite(e, 0)->setTag(6); }, 0},
        {"a sprite flipped", kSpark, [](QvEffect* e) { sprite(e, 0)->setFlipX(true); }, 0},
        {"a sprite's art changed", kSpark, [](QvEffect* e) { sprite(e, 0)->setTextureRect(eng::Rect(0, 0, 4, 4)); }, 0},
        {"taken out by its owner", kSpark,
         [](QvEffect* e) {
             e->setAutoDestory(false);
             e->removeFromParent();
         },
         0},
        {"taken out without clean-up, then trashed", kSpark,
         [](QvEffect* e) {
             e->retain();
             e->removeFromParentAndCleanup(false);
             qvview::trash(e);
             e->release();
         },
         0},
        {"with a label", "Fx/label.ccbi", [](QvEffect*) {}, 0},
        {"with an included layout", "Fx/outer.ccbi", [](QvEffect*) {}, 0},
        {"of a derived class", "Fx/mark.ccbi", [](QvEffect* e) { qvview::trash(e); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pool().clear();
        QvEffect* effect = effects().createEffect(c.file);
        ASSERT_NE(effect, nullptr);
        objects()->addChild(effect);
        c.life(effect);
        for (int i = 0; i < 12; ++i) {
            frame(0.1f);
        }
        EXPECT_EQ(pool().getKeptCount(c.file), c.kept);
        if (std::string(c.what) == "held by another") {
            effect->release();
        }
    }
}

// A layout whose text changed is read anew and what was kept of the old text
// goes; the new text's effects are kept from then on.
TEST_F(QvEffectPoolTest, ChangedLayoutTextIsBuiltAnew) {
    struct Case {
        const char* how;
        std::function<void(QvEffectPoolTest&, const std::string&)> change;
    };
    const Case cases[] = {
        {"the file rewritten and its cached bytes dropped",
         [](QvEffectPoolTest& t, const std::string& text) {
             t.write(kSpark, text);
             t.dataCache().clearCCData(kSpark);
         }},
        {"the cached bytes replaced",
         [](QvEffectPoolTest& t, const std::string& text) {
             t.dataCache().getCCData(kSpark)->setBytes(std::vector<unsigned char>(text.begin(), text.end()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        pool().clear();
        write(kSpark, sparkLayout());
        dataCache().clearCCData(kSpark);
        QvEffect* old = effects().createEffect(kSpark);
        ASSERT_NE(old, nullptr);
        objects()->addChild(old);
        playOut(old);
        ASSERT_EQ(pool().getKeptCount(kSpark), 1u);
        const int live = eng::Object::getLiveObjectCount();

        c.change(*this, sparkLayout("25"));
        QvEffect* renewed = effects().createEffect(kSpark);
        ASSERT_NE(renewed, nullptr);
        EXPECT_EQ(pool().getKeptCount(kSpark), 0u);
        step(0.0f);  // the frame pool lets the new one's temporaries go
        // The old effect (root, three sprites, a node, its timeline) went;
        // the new one is its like.
        EXPECT_EQ(eng::Object::getLiveObjectCount(), live);
        EXPECT_EQ(sprite(renewed, 0)->getRotation(), 25.0f);
        EXPECT_EQ(describe(renewed), describe(QvCCBiLoader::loadEffect(kSpark)));
        objects()->addChild(renewed);
        playOut(renewed);
        EXPECT_EQ(pool().getKeptCount(kSpark), 1u);
        EXPECT_EQ(effects().createEffect(kSpark), renewed);
    }
}

// At most kKeptPerFile are kept; clearing the world's effects lets them go.
TEST_F(QvEffectPoolTest, KeepsAtMostItsBoundAndClearLetsThemGo) {
    dataCache().getCCData(kSpark);  // the layout's bytes stay cached
    const int live = eng::Object::getLiveObjectCount();
    const size_t made = QvEffectPool::kKeptPerFile + 8;
    for (size_t i = 0; i < made; ++i) {
        objects()->addChild(effects().createEffect(kSpark));
    }
    for (int i = 0; i < 12; ++i) {
        frame(0.1f);
    }
    EXPECT_EQ(pool().getKeptCount(kSpark), QvEffectPool::kKeptPerFile);
    EXPECT_GT(eng::Object::getLiveObjectCount(), live);
    effects().clear();
    EXPECT_EQ(pool().getKeptCount(kSpark), 0u);
    EXPECT_EQ(eng::Object::getLiveObjectCount(), live);
    // Handed out after the clear: read anew, kept again.
    QvEffect* effect = effects().createEffect(kSpark);
    objects()->addChild(effect);
    playOut(effect);
    EXPECT_EQ(pool().getKeptCount(kSpark), 1u);
}

}  // namespace
