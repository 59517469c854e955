/*
 * Feeds small JSON layouts to LayoutReader and checks the node trees, the order of callbacks, the
 * failure messages and the count of live objects. Probe nodes, made by ProbeLoader, write what
 * happens to them into g_log, and tests compare that log line by line. The fixture registers the
 * loaders in a library of its own, collects failure messages and serves includes from a map in
 * memory instead of from disk. SetUp takes a baseline of live objects and TearDown expects the
 * same number again, so a test that leaves a node, manager or loader alive fails even when its own
 * checks pass.
 */
#include "engine/io/EngLayoutReader.h"
#include "engine/actions/EngAnimationManager.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngMenu.h"
#include "engine/nodes/EngSprite.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Global because the probes and their loaders have no link to the fixture. SetUp empties it, so
// lines of one test do not reach the next.
std::vector<std::string> g_log;

// A registered class that logs its load call, the members offered to it, its
// custom properties and its selectors.
class Probe : public eng::Layer,
              public eng::LayoutMemberAssigner,
              public eng::NodeLoadedListener,
              public eng::LayoutSelectorResolver {
public:
    static Probe* create() { return eng::createObject<Probe>(); }

    // Probe is tried first, because a probe is a Node too and would otherwise be logged by its
    // tag. A sprite with tag 4 gives "tag4"; null fails both casts and gives "?".
    static std::string nameOf(eng::Object* object) {
        if (auto* probe = dynamic_cast<Probe*>(object)) return probe->name;
        if (auto* node = dynamic_cast<eng::Node*>(object)) return "tag" + std::to_string(node->getTag());
        return "?";
    }

    // Logs the target as well as the node, so a test can see which document's root was asked.
    // Returning true tells the reader that the member was taken.
    bool onAssignLayoutMember(eng::Object* target, const std::string& member, eng::Node* node) override {
        g_log.push_back("bind " + nameOf(target) + " " + member + " " + nameOf(node));
        return true;
    }
    void onNodeLoaded(eng::Node*, eng::NodeLoader*) override {
        g_log.push_back("load " + name);
        // Acts on the flag its loader set earlier, since custom properties are handled before
        // onNodeLoaded. A pending update gives a failed read something to undo besides freeing the
        // node.
        if (scheduleOnLoad) scheduleUpdate();
    }
    eng::SEL_MenuHandler onResolveMenuItemSelector(eng::Object*, const std::string& selector) override {
        // Any name but "onOK" gives null, which leaves the menu item unbound and does not fail the
        // read.
        return selector == "onOK" ? eng_menu_selector(Probe::onOK) : nullptr;
    }
    eng::SEL_ControlHandler onResolveControlSelector(eng::Object*, const std::string& selector) override {
        return selector == "onTap" ? eng_control_selector(Probe::onTap) : nullptr;
    }
    void onOK(eng::Object*) { g_log.push_back("onOK " + name); }
    // Logs the event as a decimal number, so a test can tell which event arrived out of a mask of
    // several.
    void onTap(eng::Object*, unsigned event) { g_log.push_back("onTap " + name + " " + std::to_string(event)); }

    // Filled from the custom property "name"; a layout without that property leaves it empty, and
    // the log then reads "load " with nothing after it.
    std::string name;
    bool scheduleOnLoad = false;
};

// Hands out Probe nodes and turns custom properties into probe fields or log lines. It keeps the
// Layer kind of its base, so a probe accepts the keys of a Layer and passes that loader's kind
// check.
class ProbeLoader : public eng::LayerLoader {
public:
    ENG_NODE_LOADER_CREATE(ProbeLoader)

    void onHandlePropTypeString(eng::Node* node, eng::Node* parent, const std::string& name, const std::string& value,
                                eng::LayoutReader* reader) override {
        if (name == "name") {
            // The static cast holds because createNode of this loader makes nothing but Probes. A
            // loader derived from this one with another createNode would break it.
            static_cast<Probe*>(node)->name = value;
        } else if (name == "schedule") {
            // The value is not looked at: the mere presence of "schedule" sets the flag, so "no"
            // would set it too.
            static_cast<Probe*>(node)->scheduleOnLoad = true;
        } else {
            // Only strings that are not meant for the probe itself are logged, which keeps the
            // name property out of the expected logs. The base handler is called as well, to show
            // that a handler can pass on what it does not know.
            g_log.push_back("custom " + name + " string " + value);
            LayerLoader::onHandlePropTypeString(node, parent, name, value, reader);
        }
    }
    void onHandlePropTypeFloat(eng::Node*, eng::Node*, const std::string& name, float value,
                               eng::LayoutReader*) override {
        // std::to_string writes a float with six decimals, so 12.5 is logged as "12.500000".
        g_log.push_back("custom " + name + " float " + std::to_string(value));
    }
    void onHandlePropTypeInt(eng::Node*, eng::Node*, const std::string& name, int value, eng::LayoutReader*) override {
        g_log.push_back("custom " + name + " int " + std::to_string(value));
    }
    void onHandlePropTypeBool(eng::Node*, eng::Node*, const std::string& name, bool value,
                              eng::LayoutReader*) override {
        g_log.push_back("custom " + name + " bool " + (value ? "true" : "false"));
    }

protected:
    // Makes the node without adding it to the parent; the node still turns up among the parent's
    // children after the read.
    eng::Node* createNode(eng::Node*, eng::LayoutReader*) override { return Probe::create(); }
};

// Loaders that break their promise.
class NoNodeLoader : public eng::LayerLoader {
public:
    ENG_NODE_LOADER_CREATE(NoNodeLoader)

protected:
    // A null from here must end the read with a message that names the kind, "Layer", which this
    // loader inherits from LayerLoader.
    eng::Node* createNode(eng::Node*, eng::LayoutReader*) override { return nullptr; }
};

// Claims the Layer kind by inheritance but makes a plain Node, so the kind check after creation
// has to reject it.
class WrongKindLoader : public eng::LayerLoader {
public:
    ENG_NODE_LOADER_CREATE(WrongKindLoader)

protected:
    eng::Node* createNode(eng::Node*, eng::LayoutReader*) override { return eng::Node::create(); }
};

// A probe node in layout text.
std::string probe(const std::string& name, const std::string& extra = "") {
    // Both arguments go into the text as they are, without escaping, so a quote in the name would
    // break the JSON. The extra text is added as further keys after a comma and must not hold a
    // second "custom" key; tests that need other custom properties write the node out by hand.
    return "{\"class\": \"Probe\", \"custom\": [{\"name\": \"name\", \"type\": \"string\", \"value\": \"" + name +
           "\"}]" + (extra.empty() ? "" : ", " + extra) + "}";
}

// Puts the mark and the root around a node's text. The extra text lands beside the root, not in
// it, which is where "sequences" and "autoPlay" belong.
std::string document(const std::string& root, const std::string& extra = "") {
    return "{\"qvl\": 1, \"root\": " + root + (extra.empty() ? "" : ", " + extra) + "}";
}

// Sets up a fresh library, file map and message list for a test, and checks for leaks at its end.
class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        g_log.clear();
        // Called for its effect alone: the shared library exists before the baseline is taken, so
        // a test that uses it does not seem to leak the loaders it holds.
        eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
        library.registerDefaultNodeLoaders();
        library.registerNodeLoader("Probe", ProbeLoader::loader());
        library.registerNodeLoader("NoNode", NoNodeLoader::loader());
        library.registerNodeLoader("WrongKind", WrongKindLoader::loader());
        // The handler is process-wide and captures this fixture, so TearDown has to take it out
        // again before the fixture goes.
        eng::LayoutReader::setMessageHandler([this](const std::string& m) { messages.push_back(m); });
        eng::Director::get()->mainLoop(0.0f);  // the loaders' autoreleases paid
        // Must come after the registrations and the loop step: the library's loaders are then part
        // of the count, and objects that were only waiting for their release are not.
        baseline = eng::Object::getLiveObjectCount();
    }
    void TearDown() override {
        eng::LayoutReader::setMessageHandler(nullptr);
        // Comes before the count, because a running scene or a scheduled timer in the director can
        // still hold nodes of the test.
        eng::Director::get()->reset();
        // The library is a member and outlives TearDown, so its loaders are counted here as they
        // were in the baseline. A loader that a test adds must be unregistered by that test.
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
    }

    // Reads `text` as "UI/Test.ccbi" against 480 x 320, with `files` for includes.
    eng::Node* read(const std::string& text, eng::AnimationManager** manager = nullptr) {
        // The RefPtr takes its own reference, so the one from new is given back at once. The
        // reader then dies at the end of this method and never enters an autorelease pool, which
        // the test that counts the caller's pool relies on.
        eng::RefPtr<eng::LayoutReader> reader(new eng::LayoutReader(&library));
        reader->release();
        // Looks the name up at the time of the read, so a test can change or erase an included
        // file between two reads. A null answer stands for a missing file.
        reader->setDataSource([this](const std::string& name) -> eng::Data* {
            auto it = files.find(name);
            if (it == files.end()) return nullptr;
            return eng::Data::create(std::vector<unsigned char>(it->second.begin(), it->second.end()));
        });
        eng::Node* root = reader->readNodeGraphFromString(text, eng::Size(480, 320), "UI/Test.ccbi");
        // Has to be fetched before the reader ends, since the reader drops its reference then.
        // After a good read the root still holds the manager as its user object; after a failed
        // one this is null.
        if (manager) *manager = reader->getAnimationManager();
        return root;
    }

    // One library per test, so adding or removing a class here does not touch the shared one.
    eng::NodeLoaderLibrary library;
    // File name to layout text, matched by the exact name that an include gives.
    std::map<std::string, std::string> files;
    // Failure messages in the order they came; a good read adds none.
    std::vector<std::string> messages;
    int baseline = 0;
};

// Covers the keys of several base kinds in one tree, with percent values that resolve at two
// depths.
TEST_F(LayoutReaderTest, BaseKindsReadTheirPropertiesWithPercentSizes) {
    const std::string text = document(R"({
        "class": "Layer", "size": ["100%", "50%"], "children": [
            {"class": "Node", "position": ["50%", 10], "size": ["25%", "100%"], "anchor": [0.5, 1],
             "scale": [2, 3], "rotation": 45, "visible": false, "tag": 7, "z": 2,
             "children": [{"class": "Node", "position": ["100%", "-50%"]}]},
            {"class": "LabelBMFont", "text": "abc", "font": "a.fnt", "xAdvance": -8, "color": [1, 2, 3],
             "opacity": 128, "z": -1},
            {"class": "LayerColor", "size": [10, 20], "color": [9, 8, 7], "touchEnabled": true},
            {"class": "ScrollView", "size": [100, 50], "direction": "vertical", "containerSize": [100, 400],
             "children": [{"class": "Sprite", "tag": 3, "flipX": true}]},
            {"class": "Scale9Sprite", "size": [40, 30]}
        ]})");
    eng::Node* root = read(text);
    ASSERT_NE(root, nullptr) << (messages.empty() ? "" : messages[0]);
    EXPECT_TRUE(messages.empty());
    // The root resolves against the size passed to the read: 100% of 480 is 480 and 50% of 320 is
    // 160.
    EXPECT_EQ(root->getContentSize(), eng::Size(480, 160));
    ASSERT_EQ(root->getChildrenCount(), 5);

    // Children in z order: the label (z -1) first, then file order.
    auto* label = dynamic_cast<eng::LabelBMFont*>(root->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "abc");
    EXPECT_EQ(label->getFntFile(), "a.fnt");
    EXPECT_EQ(label->getContentSize(), eng::Size(36, 32));
    EXPECT_EQ(label->getColor(), eng::Color3B(1, 2, 3));
    EXPECT_EQ(label->getOpacity(), 128);

    // Found by tag because its z of 2 moves it behind its siblings: first in the file, it is last
    // of the five in the children list.
    eng::Node* node = root->getChildByTag(7);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), eng::Point(240, 10));
    // Resolved against the root's own 480 x 160, not the 480 x 320 given to the read: 25% of 480
    // is 120 and 100% of 160 is 160.
    EXPECT_EQ(node->getContentSize(), eng::Size(120, 160));
    EXPECT_EQ(node->getAnchorPoint(), eng::Point(0.5f, 1));
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getRotation(), 45);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getZOrder(), 2);
    ASSERT_EQ(node->getChildrenCount(), 1);
    // The parent is 120 x 160, so 100% gives 120 and -50% gives -80; percentages may be negative.
    EXPECT_EQ(node->getChildren()[0]->getPosition(), eng::Point(120, -80));  // % of its parent's size

    auto* color = dynamic_cast<eng::LayerColor*>(root->getChildren()[1]);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getContentSize(), eng::Size(10, 20));
    EXPECT_EQ(color->getColor(), eng::Color3B(9, 8, 7));
    EXPECT_TRUE(color->isTouchEnabled());

    auto* view = dynamic_cast<eng::ScrollView*>(root->getChildren()[2]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewSize(), eng::Size(100, 50));
    EXPECT_EQ(view->getDirection(), eng::ScrollView::kDirectionVertical);
    EXPECT_EQ(view->getContainerSize(), eng::Size(100, 400));
    // A child of a scroll view in the layout ends up in the view's container, so it is looked up
    // there and not on the view.
    auto* sprite = dynamic_cast<eng::Sprite*>(view->getContainer()->getChildByTag(3));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFlipX());

    auto* nine = dynamic_cast<eng::Scale9Sprite*>(root->getChildren()[3]);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getPreferredSize(), eng::Size(40, 30));
}

TEST_F(LayoutReaderTest, MembersBindOnTheDocumentRootChildrenFirstAndTheRootLast) {
    // The inner root has a member of its own, "ignored", which must not show up in the log: a
    // document root's own member is not offered, neither here nor for "self" below.
    files["UI/Inner.ccbi"] =
        document(probe("inner", R"("member": "ignored", "children": [)" + probe("i1", R"("member": "i1")") + "]"));
    const std::string text = document(
        probe("root", R"("member": "self", "children": [)" +
                          probe("a", R"("member": "a", "children": [)" + probe("a1", R"("member": "a1")") + "]") +
                          R"(, {"include": "UI/Inner.ccbi", "member": "inc", "position": [5, 6], "tag": 9})" +
                          R"(, {"class": "Sprite", "tag": 4, "member": "pic"}])"));
    eng::Node* root = read(text);
    ASSERT_NE(root, nullptr) << (messages.empty() ? "" : messages[0]);
    // The whole log is compared, so an extra, missing or misplaced call fails the test. A node
    // hears its load before it is offered as a member, and only after its children are done, as
    // with a1 before a.
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "load a1",
                         "bind root a1 a1",
                         "load a",
                         "bind root a a",  // on the root, not on a
                         "load i1",
                         "bind inner i1 i1",
                         "load inner",  // the include on its own root
                         "bind root inc inner",
                         "bind root pic tag4",
                         "load root",
                     }));
    eng::Node* inner = root->getChildByTag(9);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Probe::nameOf(inner), "inner");  // the included root took the include node's place
    EXPECT_EQ(inner->getPosition(), eng::Point(5, 6));
    EXPECT_NE(eng::AnimationManager::forRoot(inner), nullptr);
    // The two documents have separate managers, so a sequence of the included one is looked up on
    // its own root and not on the outer one.
    EXPECT_NE(eng::AnimationManager::forRoot(root), eng::AnimationManager::forRoot(inner));
}

// The integer property on the sprite must leave no trace in the log, as the plain sprite loader
// drops it. The probe has no name here, hence the bare "load " at the end.
TEST_F(LayoutReaderTest, CustomPropertiesGoToTheirTypedHandlersAndOthersAreDropped) {
    const std::string text = document(R"({"class": "Probe", "custom": [
            {"name": "dir_gap", "type": "float", "value": 12.5},
            {"name": "count_attack", "type": "int", "value": 3},
            {"name": "flag", "type": "bool", "value": true},
            {"name": "align", "type": "string", "value": "left"}],
        "children": [{"class": "Sprite", "custom": [{"name": "x", "type": "int", "value": 1}]}]})");
    ASSERT_NE(read(text), nullptr) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(g_log, (std::vector<std::string>{"custom dir_gap float 12.500000", "custom count_attack int 3",
                                               "custom flag bool true", "custom align string left", "load "}));
}

TEST_F(LayoutReaderTest, SelectorsResolveOnTheRootOrStayUnbound) {
    const std::string text = document(probe("root", R"("children": [
        {"class": "Menu", "children": [
            {"class": "MenuItem", "tag": 1, "selector": "onOK", "size": [10, 10]},
            {"class": "MenuItem", "tag": 2, "selector": "onMissing"}]},
        {"class": "Control", "tag": 3, "selector": "onTap", "events": ["touchDown", "touchUpInside"]},
        {"class": "Control", "tag": 4, "selector": "onNothing"}])"));
    eng::Node* root = read(text);
    ASSERT_NE(root, nullptr) << (messages.empty() ? "" : messages[0]);
    eng::Node* menu = root->getChildren()[0];
    auto* ok = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(1));
    auto* missing = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(2));
    ASSERT_TRUE(ok && missing);
    // The target is the document root that resolved the name, not the menu that holds the item.
    EXPECT_EQ(ok->getTarget(), root);
    EXPECT_EQ(missing->getTarget(), nullptr);
    EXPECT_EQ(missing->getSelector(), nullptr);
    auto* tap = dynamic_cast<eng::Control*>(root->getChildByTag(3));
    auto* nothing = dynamic_cast<eng::Control*>(root->getChildByTag(4));
    ASSERT_TRUE(tap && nothing);
    // An unresolved name registers no action on the control, just as it leaves the menu item
    // without target and selector.
    EXPECT_FALSE(nothing->hasActionsForControlEvent(eng::kControlEventTouchUpInside));
    // Drops the load line of the root, so that only calls made by the activations below are
    // compared.
    g_log.clear();
    ok->activate();
    // Activating an unbound item must do nothing; a call through its null selector would crash.
    missing->activate();
    // Sends two events at once, but the layout bound only touchDown and touchUpInside. The handler
    // therefore runs once, with the one matching event, 32, and not with the whole mask.
    tap->sendActionsForControlEvents(eng::kControlEventTouchUpInside | eng::kControlEventValueChanged);
    EXPECT_EQ(g_log, (std::vector<std::string>{"onOK root", "onTap root 32"}));
}

// Goes the full way from a touch on the screen to the root's method, where the test before it
// calls the item directly.
TEST_F(LayoutReaderTest, AMenuItemTappedInTheSceneCallsItsSelector) {
    const std::string text = document(probe("root", R"("children": [{"class": "Menu", "children": [
            {"class": "MenuItem", "selector": "onOK", "position": [100, 100], "size": [40, 40]}]}])"));
    eng::Node* root = read(text);
    ASSERT_NE(root, nullptr);
    auto* scene = eng::Scene::create();
    scene->addChild(root);
    eng::Director::get()->runWithScene(scene);
    // One step of the loop lets the scene start running before touches are sent to it.
    eng::Director::get()->mainLoop(0.0f);
    g_log.clear();
    auto* touches = eng::Director::get()->getTouchDispatcher();
    const float top = eng::Director::get()->getWinSize().height;
    // Touches count y from the top, nodes from the bottom, so the y is turned over. The point 110,
    // 110 lies within the 40 x 40 item at 100, 100 whether that position is its corner or its
    // centre.
    touches->touchBegan(1, 110, top - 110);
    touches->touchEnded(1, 110, top - 110);
    touches->touchBegan(2, 300, top - 300);  // on no item: not claimed
    touches->touchEnded(2, 300, top - 300);
    EXPECT_EQ(g_log, (std::vector<std::string>{"onOK root"}));
}

// Runs a table of faulty layouts and expects the exact message for each. In the messages "/" is
// the root and "/1" its second child, and an error inside an include lists the including nodes
// from the inside out. The last two cases pass the check of the document and fail only while nodes
// are being made.
TEST_F(LayoutReaderTest, BadInputGivesNoRootOneMessageAndLeavesNothingAlive) {
    files["UI/Self.ccbi"] = document(R"({"include": "UI/Self.ccbi"})");
    // A and B include each other, so the loop shows only when B is checked on behalf of A; the
    // error is reported in B, with the way there through A and the test document.
    files["UI/A.ccbi"] = document(R"({"class": "Node", "children": [{"include": "UI/B.ccbi"}]})");
    files["UI/B.ccbi"] = document(R"({"class": "Node", "children": [{"include": "UI/A.ccbi"}]})");
    files["UI/Broken.ccbi"] = document(R"({"class": "Node", "opacity": 300})");
    std::string deep;
    // Each turn opens an object and an array, so 200 turns give 400 levels, plus the document
    // object and the innermost node: 402. The limit of 256 thus counts JSON levels, as the 201
    // nodes alone would stay below it.
    for (int i = 0; i < 200; ++i) deep += R"({"class": "Node", "children": [)";
    deep += R"({"class": "Node"})";
    for (int i = 0; i < 200; ++i) deep += "]}";
    // Pairs a layout text with the one message it must give. In the first case the text is cut off
    // after 19 bytes, so the error is reported at its very end.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\"qvl\": 1, \"root\": ", "UI/Test.ccbi: not valid JSON (at byte 19)"},
        {"[1, 2]", "UI/Test.ccbi: not a layout (not a JSON object)"},
        {R"({"root": {"class": "Node"}})", "UI/Test.ccbi: not a layout (no \"qvl\" mark)"},
        {R"({"qvl": 2, "root": {"class": "Node"}})", "UI/Test.ccbi: layout format \"qvl\" must be 1"},
        {R"({"qvl": 1})", "UI/Test.ccbi: no root node"},
        {document(R"({"class": "Node", "children": [{"class": "Nope", "id": "x"}]})"),
         "UI/Test.ccbi: node /0 (Nope \"x\"): names an unknown class \"Nope\""},
        {document(R"({"class": "Node", "children": [{"tag": 1}]})"), "UI/Test.ccbi: node /0: names no class"},
        {document(R"({"class": "Node", "children": [{}, {"class": "Sprite", "opacity": "full"}]})"),
         "UI/Test.ccbi: node /0: names no class"},
        {document(R"({"class": "Node", "children": [{"class": "Sprite", "opacity": "full"}]})"),
         "UI/Test.ccbi: node /0 (Sprite): key \"opacity\" must be an integer from 0 to 255"},
        {document(R"({"class": "Node", "position": [1, "x%"]})"),
         "UI/Test.ccbi: node / (Node): key \"position\" must be two numbers or \"N%\" strings"},
        {document(R"({"class": "Node", "custom": [{"name": "n", "type": "int", "value": 1.5}]})"),
         "UI/Test.ccbi: node / (Node): custom property 0 (\"n\"): \"value\" must be an integer"},
        {document(R"({"class": "Node", "children": [{"class": "Node", "id": "a"}, {"class": "Node", "id": "a"}]})"),
         "UI/Test.ccbi: node /1 (Node \"a\"): the id \"a\" is used twice"},
        {document(R"({"include": "UI/Test.ccbi"})"), "UI/Test.ccbi: node / (include UI/Test.ccbi): includes itself"},
        {document(R"({"class": "Node", "children": [{"include": "UI/Self.ccbi"}]})"),
         "UI/Self.ccbi: node / (include UI/Self.ccbi): includes itself (included by UI/Test.ccbi node /0 "
         "(include UI/Self.ccbi))"},
        {document(R"({"include": "UI/A.ccbi"})"),
         "UI/B.ccbi: node /0 (include UI/A.ccbi): includes UI/A.ccbi, which includes it back"
         " (included by UI/A.ccbi node /0 (include UI/B.ccbi)) (included by UI/Test.ccbi node / (include UI/A.ccbi))"},
        {document(R"({"include": "UI/Missing.ccbi"})"),
         "UI/Test.ccbi: node / (include UI/Missing.ccbi): includes UI/Missing.ccbi, which cannot be read"},
        {document(R"({"class": "Node", "children": [{"include": "UI/Broken.ccbi"}]})"),
         "UI/Broken.ccbi: node / (Node): key \"opacity\" must be an integer from 0 to 255"
         " (included by UI/Test.ccbi node /0 (include UI/Broken.ccbi))"},
        {document(R"({"class": "Node"})", R"("sequences": [{"name": "s", "duration": 1,
             "tracks": [{"node": "who", "property": "position", "keys": [{"time": 0, "value": [0, 0]}]}]}])"),
         "UI/Test.ccbi: sequence 0 \"s\": track 0: names no node with the id \"who\""},
        {document(R"({"class": "Node"})", R"("autoPlay": "intro")"), "UI/Test.ccbi: \"autoPlay\" must name a sequence"},
        {document(deep), "UI/Test.ccbi: nested deeper than 256 levels"},
        {document(R"({"class": "Node", "children": [{"class": "NoNode"}]})"),
         "UI/Test.ccbi: node /0 (NoNode): the loader of kind Layer made no node"},
        // The earlier sibling was built and heard its load (and scheduled an
        // update) before the broken one: it is cleaned up and freed all the same.
        {document(R"({"class": "Node", "children": [{"class": "Probe", "custom": [
                {"name": "name", "type": "string", "value": "early"},
                {"name": "schedule", "type": "string", "value": "yes"}]}, {"class": "WrongKind"}]})"),
         "UI/Test.ccbi: node /1 (WrongKind): the loader made a node that is not a Layer"},
    };
    for (const auto& c : cases) {
        messages.clear();
        {
            // A pool for this case alone, so that what the read autoreleases is freed at the pop
            // and not counted as a leak below.
            eng::AutoreleasePool pool;
            eng::AutoreleasePool::push(&pool);
            eng::AnimationManager* manager = nullptr;
            EXPECT_EQ(read(c.text, &manager), nullptr) << c.message;
            EXPECT_EQ(manager, nullptr);
            eng::AutoreleasePool::pop(&pool);
        }
        // Compares the whole list, so a second message for the same fault fails as well. A layout
        // with two faults, such as a node without class before one with a bad opacity, reports
        // only the first.
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        // Checked inside the loop and not just in TearDown, so a leak is pinned to the case that
        // caused it.
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline) << c.message;
    }
}

TEST_F(LayoutReaderTest, AGoodReadLeavesOnlyTheRootInTheCallersPool) {
    const std::string text = document(probe("root", R"("children": [{"class": "Sprite"}])"),
                                      R"("sequences": [{"name": "s", "duration": 1}], "autoPlay": "s")");
    {
        eng::AutoreleasePool pool;
        eng::AutoreleasePool::push(&pool);
        eng::Node* root = read(text);
        ASSERT_NE(root, nullptr);
        // Temporary objects of the read must be released by the reader itself; if they went to the
        // caller's pool, they would stay alive until that pool is popped.
        EXPECT_EQ(pool.size(), 1u);
        EXPECT_TRUE(pool.contains(root));
        eng::AutoreleasePool::pop(&pool);
    }
    // The auto-play sequence's timer holds the root until the director lets go.
    eng::Director::get()->reset();
    EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
}

TEST_F(LayoutReaderTest, AFileIsReadThroughTheDataSource) {
    files["UI/QvDialog.ccbi"] = document(probe("dialog"));
    eng::RefPtr<eng::LayoutReader> reader(new eng::LayoutReader(&library));
    reader->release();
    reader->setDataSource([this](const std::string& name) -> eng::Data* {
        auto it = files.find(name);
        if (it == files.end()) return nullptr;
        return eng::Data::create(std::vector<unsigned char>(it->second.begin(), it->second.end()));
    });
    eng::Node* root = reader->readNodeGraphFromFile("UI/QvDialog.ccbi", eng::Size(480, 320));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Probe::nameOf(root), "dialog");
    EXPECT_NE(reader->getAnimationManager(), nullptr);
    // The same reader is used again on purpose: the failed read must also clear the manager that
    // the good read left behind.
    EXPECT_EQ(reader->readNodeGraphFromFile("UI/None.ccbi", eng::Size(480, 320)), nullptr);
    EXPECT_EQ(reader->getAnimationManager(), nullptr);
    EXPECT_EQ(reader->getLastError(), "UI/None.ccbi: cannot be read");
    // The good read before it reported nothing, so this is the only message in the list.
    EXPECT_EQ(messages, std::vector<std::string>{"UI/None.ccbi: cannot be read"});
}

// Layout texts are kept parsed by name between reads; a read again follows
// what changed since: its own text, an included file, the loaders.
TEST_F(LayoutReaderTest, ALayoutReadAgainFollowsItsTextItsIncludesAndTheLoaders) {
    const std::string outer = document(R"({"class": "Node", "children": [{"include": "UI/Inner.ccbi"}]})");
    // Gives the name of the first child's probe, or "none" when the read failed or the root is
    // empty, so a failed read can be compared like a good one.
    const auto inner = [this](const std::string& text) -> std::string {
        eng::Node* root = read(text);
        return root != nullptr && !root->getChildren().empty() ? Probe::nameOf(root->getChildren()[0]) : "none";
    };
    files["UI/Inner.ccbi"] = document(probe("first"));
    EXPECT_EQ(inner(outer), "first");
    // The second read of an unchanged text must give the same tree, with new nodes.
    EXPECT_EQ(inner(outer), "first");
    files["UI/Inner.ccbi"] = document(probe("second"));
    EXPECT_EQ(inner(outer), "second");
    // The read helper gives every text the same document name, so this one must not get the tree
    // kept for the outer layout, nor may the outer one get this tree afterwards.
    eng::Node* other = read(document(probe("other")));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Probe::nameOf(other), "other");
    EXPECT_EQ(inner(outer), "second");

    const std::string later = document(R"({"class": "Later"})");
    EXPECT_EQ(read(later), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("names an unknown class \"Later\""), std::string::npos) << messages[0];
    library.registerNodeLoader("Later", ProbeLoader::loader());
    // The text is unchanged and only the library differs, so an earlier failure must not be
    // remembered as final.
    EXPECT_NE(read(later), nullptr);
    EXPECT_EQ(messages.size(), 1u);
    library.unregisterNodeLoader("Later");  // its loader goes before the count of live objects
    // A text that passed before fails once its class or its include is gone,
    // with the message of a first read.
    EXPECT_EQ(read(later), nullptr);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], messages[0]);
    files.erase("UI/Inner.ccbi");
    EXPECT_EQ(inner(outer), "none");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].find("includes UI/Inner.ccbi, which cannot be read"), std::string::npos) << messages[2];
    // Inner now holds the outer text, whose child includes UI/Inner.ccbi. The outer text itself
    // has not changed, so the include check must run again on a document that passed before.
    files["UI/Inner.ccbi"] = outer;  // now it includes itself
    EXPECT_EQ(inner(outer), "none");
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_NE(messages[3].find("includes itself"), std::string::npos) << messages[3];
}

TEST_F(LayoutReaderTest, TheSharedLibraryAnswersTheBaseKinds) {
    // Nothing is registered on it here, which shows that it comes with the base kinds already in
    // place.
    eng::NodeLoaderLibrary* shared = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    for (const char* name : {"Node", "Layer", "LayerColor", "Sprite", "Scale9Sprite", "LabelBMFont", "LabelTTF",
                             "ScrollView", "Control", "Menu", "MenuItem", "ParticleSystem"}) {
        ASSERT_NE(shared->getNodeLoader(name), nullptr) << name;
        // The name a kind is registered under and the name its loader reports must agree, as
        // messages use the latter.
        EXPECT_STREQ(shared->getNodeLoader(name)->getKindName(), name);
    }
    EXPECT_EQ(shared->getNodeLoader("QvDialog"), nullptr);
}

}  // namespace
