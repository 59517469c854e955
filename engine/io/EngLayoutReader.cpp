/*
 * Turns a JSON layout into a tree of nodes and an animation manager, in two passes: the text and
 * the documents it includes are first parsed and checked, and only then is the first node made.
 * LayoutReader::_read drives one LayoutBuild per read, whose check pass settles types, ids,
 * classes and includes, so the build pass and the node loaders can take values as they come. For
 * each node the build asks the NodeLoaderLibrary for the loader of its class, which makes the node
 * and applies its keys through a LayoutProperties view. Parsed texts and what their checks found
 * are kept process-wide by file name, so a repeated read skips most of that work. A failed read
 * returns null after cleaning up the nodes it made, and its message is both stored and emitted.
 */
#include "engine/io/EngLayoutReader.h"

#include "engine/actions/EngAnimationManager.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngParticle.h"
#include "engine/nodes/EngSprite.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace eng {

namespace {

constexpr int kLayoutFormatVersion = 1;  // the "qvl" mark; others are refused
// A layout nested deeper than this is not one of ours, and building it would
// only cost stack.
constexpr int kMaxNesting = 256;
// An include is refused once this many documents are open, the outermost one counted: a chain of
// the first document and 15 nested includes passes, one more does not.
constexpr int kMaxIncludeDepth = 16;

using Value = rapidjson::Value;

// LayoutProperties keeps its object as an untyped pointer and nothing checks this cast, so the
// pointer must lead to a rapidjson::Value that is still alive.
const Value& json(const void* object) { return *static_cast<const Value*>(object); }

// Null both for a missing key and for a value that is no object, so the check pass can probe
// values whose shape is not known yet.
const Value* member(const Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A missing key, a value of another type and an empty string all come back as "". Callers that
// must tell these apart use member() instead.
std::string stringOf(const Value& object, const char* key) {
    const Value* v = member(object, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// The deepest nesting of arrays and objects in a JSON text, brackets inside
// strings not counted. Stops counting once past the limit.
int nestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // An escape covers exactly one character, so the quote in \" does not end the string.
            // Without this step the brackets after an escaped quote would be counted as structure.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                // One level past the limit already decides the caller's comparison, so the rest of
                // the text need not be scanned.
                if (deepest > kMaxNesting) break;
            }
        } else if (c == ']' || c == '}') {
            // A text with too many closing brackets takes this below zero, which only makes the
            // result smaller; the parser, which runs next, reports such a text.
            --depth;
        }
    }
    return deepest;
}

// "N%": true with the fraction.
bool parsePercent(const Value& v, float* fraction) {
    // Two characters is the least that can hold a number and the sign, so a bare "%" is turned
    // down here.
    if (!v.IsString() || v.GetStringLength() < 2) return false;
    std::string s(v.GetString(), v.GetStringLength());
    if (s.back() != '%') return false;
    s.pop_back();
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The number must use up everything before the sign and be finite: "12x%" stops at the x and
    // "inf%" parses to infinity, so both are refused.
    if (end == s.c_str() || *end != '\0' || !std::isfinite(d)) return false;
    // "50%" gives 50 / 100 = 0.5. The caller passes null when it only asks whether the form is
    // right, as isVec does.
    if (fraction) *fraction = static_cast<float>(d / 100.0);
    return true;
}

// Takes integers and doubles alike, but the value must be a number: callers rely on isFloat or on
// the check pass for that.
float number(const Value& v) { return static_cast<float>(v.GetDouble()); }

bool isFloat(const Value& v) { return v.IsNumber() && std::isfinite(v.GetDouble()); }

// Key types.
enum class KeyType {
    kString,
    kNumber,
    kInt,
    kBool,
    kByte,         // int 0..255
    kColor,        // [r, g, b], each 0..255
    kVec2,         // [x, y] numbers
    kVec2Percent,  // [x, y], each a number or "N%"
    kScale,        // a number or [x, y]
    kFloat4,       // four numbers
    kEnum,         // one of the choices
    kEnumList,     // an array of choices
    kArray,        // checked by the caller
};

// The lists end in null, which is how choiceIndex and choiceList find their end. hAlignment and
// vAlignment compare the words themselves, so the order of these two lists shows only in messages.
const char* const kHAlign[] = {"left", "center", "right", nullptr};
const char* const kVAlign[] = {"top", "center", "bottom", nullptr};
const char* const kDirections[] = {"none", "horizontal", "vertical", "both", nullptr};
const char* const kPositionTypes[] = {"free", "relative", "grouped", nullptr};
// The order matters: ControlLoader turns the entry at index i into bit i of its event mask, so the
// list must follow the control's event flags. "touchUpInside" at index 5 becomes 1u << 5 = 32.
const char* const kEvents[] = {
    "touchDown",     "touchDragInside", "touchDragOutside", "touchDragEnter", "touchDragExit",
    "touchUpInside", "touchUpOutside",  "touchCancel",      "valueChanged",   nullptr};
// The index of a name is cast to AnimatedProperty in _addSequences and also picks the case in
// trackValueError, so all three must keep the same order.
const char* const kProperties[] = {"position", "scale", "rotation", "opacity", "color", "visible", "frame", nullptr};
// The index is cast straight to KeyframeEasing, so a new easing has to take the same place here
// and in that enum.
const char* const kEasings[] = {"linear", "instant", "in", "out", "inout", nullptr};
// The index picks both the entry of kTypes in _checkCustom and the case in _handleCustom; the
// three must change together.
const char* const kCustomTypes[] = {"string", "float", "int", "bool", nullptr};

// One rule holds for a key on every kind of node: a "text" that is not a string fails the check
// even on a Sprite, whose loader never reads it. The choices are set for kEnum and kEnumList and
// null otherwise, as typeError uses them for those two types alone.
struct KeyRule {
    const char* key;
    KeyType type;
    const char* const* choices;
};

// Every key a node may carry. Keys of other kinds on a node are read by no
// loader and so have no effect; unknown keys are dropped.
const KeyRule kKeyRules[] = {
    {"class", KeyType::kString, nullptr},
    {"include", KeyType::kString, nullptr},
    {"id", KeyType::kString, nullptr},
    {"member", KeyType::kString, nullptr},
    {"position", KeyType::kVec2Percent, nullptr},
    {"size", KeyType::kVec2Percent, nullptr},
    {"anchor", KeyType::kVec2, nullptr},
    {"ignoreAnchor", KeyType::kBool, nullptr},
    {"scale", KeyType::kScale, nullptr},
    {"rotation", KeyType::kNumber, nullptr},
    {"visible", KeyType::kBool, nullptr},
    {"opacity", KeyType::kByte, nullptr},
    {"color", KeyType::kColor, nullptr},
    {"tag", KeyType::kInt, nullptr},
    {"z", KeyType::kInt, nullptr},
    {"custom", KeyType::kArray, nullptr},
    {"children", KeyType::kArray, nullptr},
    // kinds
    {"touchEnabled", KeyType::kBool, nullptr},
    {"touchPriority", KeyType::kInt, nullptr},
    {"text", KeyType::kString, nullptr},
    {"font", KeyType::kString, nullptr},
    {"fontSize", KeyType::kNumber, nullptr},
    {"dimensions", KeyType::kVec2, nullptr},
    {"alignment", KeyType::kEnum, kHAlign},
    {"vAlignment", KeyType::kEnum, kVAlign},
    {"xAdvance", KeyType::kInt, nullptr},
    {"frame", KeyType::kString, nullptr},
    {"file", KeyType::kString, nullptr},
    {"flipX", KeyType::kBool, nullptr},
    {"flipY", KeyType::kBool, nullptr},
    {"insets", KeyType::kFloat4, nullptr},
    {"direction", KeyType::kEnum, kDirections},
    {"bounceable", KeyType::kBool, nullptr},
    {"clipping", KeyType::kBool, nullptr},
    {"containerSize", KeyType::kVec2, nullptr},
    {"enabled", KeyType::kBool, nullptr},
    {"selector", KeyType::kString, nullptr},
    {"events", KeyType::kEnumList, kEvents},
    {"positionType", KeyType::kEnum, kPositionTypes},
    {"duration", KeyType::kNumber, nullptr},
    {"autoRemove", KeyType::kBool, nullptr},
};

// The match is exact, case included. -1 stands for an unknown word as well as for a value that is
// no string.
int choiceIndex(const char* const* choices, const Value& v) {
    if (!v.IsString()) return -1;
    for (int i = 0; choices[i]; ++i) {
        if (std::string(choices[i]) == v.GetString()) return i;
    }
    return -1;
}

std::string choiceList(const char* const* choices) {
    std::string out;
    for (int i = 0; choices[i]; ++i) {
        if (i) out += ", ";
        out += choices[i];
    }
    return out;
}

// rapidjson counts a number written with a fraction as a double, so 255 passes and 255.0 does not.
// The same goes for the keys of type kInt.
bool isByte(const Value& v) { return v.IsInt() && v.GetInt() >= 0 && v.GetInt() <= 255; }

bool isColor(const Value& v) {
    if (!v.IsArray() || v.Size() != 3) return false;
    for (const Value& c : v.GetArray()) {
        if (!isByte(c)) return false;
    }
    return true;
}

bool isVec(const Value& v, unsigned n, bool percent) {
    if (!v.IsArray() || v.Size() != n) return false;
    for (const Value& c : v.GetArray()) {
        // With percent set, ["50%", 10] passes, since each component may take either form on its
        // own; without it the string makes the whole array fail.
        if (!isFloat(c) && !(percent && parsePercent(c, nullptr))) return false;
    }
    return true;
}

// Empty when the value has the type, else what it should be.
std::string typeError(const Value& v, KeyType type, const char* const* choices) {
    switch (type) {
        case KeyType::kString:
            return v.IsString() ? "" : "a string";
        case KeyType::kNumber:
            return isFloat(v) ? "" : "a number";
        case KeyType::kInt:
            return v.IsInt() ? "" : "an integer";
        case KeyType::kBool:
            return v.IsBool() ? "" : "true or false";
        case KeyType::kByte:
            return isByte(v) ? "" : "an integer from 0 to 255";
        case KeyType::kColor:
            return isColor(v) ? "" : "[r, g, b], each from 0 to 255";
        case KeyType::kVec2:
            return isVec(v, 2, false) ? "" : "two numbers";
        case KeyType::kVec2Percent:
            return isVec(v, 2, true) ? "" : "two numbers or \"N%\" strings";
        case KeyType::kScale:
            return isFloat(v) || isVec(v, 2, false) ? "" : "a number or two numbers";
        case KeyType::kFloat4:
            return isVec(v, 4, false) ? "" : "four numbers";
        case KeyType::kEnum:
            return choiceIndex(choices, v) >= 0 ? "" : "one of " + choiceList(choices);
        case KeyType::kEnumList:
            if (v.IsArray()) {
                bool ok = true;
                // An empty list passes, as nothing in it can fail. For "events" this ends in
                // ControlLoader's default event.
                for (const Value& e : v.GetArray()) ok = ok && choiceIndex(choices, e) >= 0;
                if (ok) return "";
            }
            return "a list of " + choiceList(choices);
        case KeyType::kArray:
            return v.IsArray() ? "" : "an array";
    }
    return "";
}

// Null means that no rule knows the key; _checkNode then skips it rather than failing, so a
// misspelt key is not reported.
const KeyRule* ruleFor(const std::string& key) {
    for (const KeyRule& r : kKeyRules) {
        if (key == r.key) return &r;
    }
    return nullptr;
}

// The value of a track key for its property; empty error when it fits.
std::string trackValueError(int property, const Value& v) {
    // The cases are indexes into kProperties, from 0 for "position" to 5 for "visible"; "frame",
    // at 6, falls to the default and needs a string. The caller has to turn down -1 beforehand, or
    // it would be taken for a frame.
    switch (property) {
        case 0:
            return typeError(v, KeyType::kVec2, nullptr);
        case 1:
            return typeError(v, KeyType::kScale, nullptr);
        case 2:
            return typeError(v, KeyType::kNumber, nullptr);
        case 3:
            return typeError(v, KeyType::kByte, nullptr);
        case 4:
            return typeError(v, KeyType::kColor, nullptr);
        case 5:
            return typeError(v, KeyType::kBool, nullptr);
        default:
            return typeError(v, KeyType::kString, nullptr);
    }
}

// The value must have passed trackValueError for the same property, because it is read here
// without a test. Only the fields the property uses are filled; rotation and opacity both travel
// in x.
AnimationValue trackValue(AnimatedProperty property, const Value& v) {
    AnimationValue out;
    switch (property) {
        case AnimatedProperty::kPosition:
            out.x = number(v[0]);
            out.y = number(v[1]);
            break;
        case AnimatedProperty::kScale:
            // A single number serves both axes: 2 gives x = 2 and y = 2, while [2, 3] gives 2 and
            // 3.
            out.x = v.IsArray() ? number(v[0]) : number(v);
            out.y = v.IsArray() ? number(v[1]) : number(v);
            break;
        case AnimatedProperty::kRotation:
        case AnimatedProperty::kOpacity:
            out.x = number(v);
            break;
        case AnimatedProperty::kColor:
            out.color = Color3B(static_cast<uint8_t>(v[0].GetInt()), static_cast<uint8_t>(v[1].GetInt()),
                                static_cast<uint8_t>(v[2].GetInt()));
            break;
        case AnimatedProperty::kVisible:
            out.flag = v.GetBool();
            break;
        case AnimatedProperty::kFrame:
            out.frame = v.GetString();
            break;
    }
    return out;
}

// One handler serves the whole process, so setting it changes where the messages of all readers
// go. The local static is made on first use, whatever order other statics are set up in.
LayoutReader::MessageHandler& messageHandler() {
    static LayoutReader::MessageHandler handler;
    return handler;
}

// A handler that is set takes the place of stderr; a message does not go to both.
void emit(const std::string& message) {
    if (messageHandler()) {
        messageHandler()(message);
    } else {
        std::fprintf(stderr, "eng::LayoutReader: %s\n", message.c_str());
    }
}

// The root's path already ends in a slash, so it gets no second one: child 0 of "/" is "/0", and
// child 1 of that is "/0/1".
std::string childPath(const std::string& path, size_t index) {
    return (path == "/" ? "/" : path + "/") + std::to_string(index);
}

// "node /0/1 (Sprite "figure")" for messages.
std::string describe(const Value& node, const std::string& path) {
    // Messages about broken nodes come through here, so the value may have any shape; one that is
    // no object is named by its path alone.
    std::string what = "node " + path;
    if (!node.IsObject()) return what;
    std::string kind = stringOf(node, "class");
    // An include has no class, so its target stands in: a node that includes hud.json under the id
    // "top" reads as node /0 (include hud.json "top").
    if (kind.empty() && !stringOf(node, "include").empty()) kind = "include " + stringOf(node, "include");
    std::string name = stringOf(node, "id");
    if (name.empty()) name = stringOf(node, "member");
    if (kind.empty() && name.empty()) return what;
    what += " (" + kind;
    if (!name.empty()) what += (kind.empty() ? "\"" : " \"") + name + "\"";
    return what + ")";
}

}  // namespace

// LayoutProperties

bool LayoutProperties::has(const char* key) const { return member(json(_object), key) != nullptr; }

// This getter and those below give the fallback for a key of the wrong type as well as for a
// missing one, and report neither. For keys in kKeyRules the check pass has already refused wrong
// types; a key that only a custom loader knows arrives unchecked, and a bad value there goes
// unnoticed.
std::string LayoutProperties::getString(const char* key, const std::string& fallback) const {
    const Value* v = member(json(_object), key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

float LayoutProperties::getFloat(const char* key, float fallback) const {
    const Value* v = member(json(_object), key);
    return v && isFloat(*v) ? number(*v) : fallback;
}

int LayoutProperties::getInt(const char* key, int fallback) const {
    const Value* v = member(json(_object), key);
    return v && v->IsInt() ? v->GetInt() : fallback;
}

bool LayoutProperties::getBool(const char* key, bool fallback) const {
    const Value* v = member(json(_object), key);
    return v && v->IsBool() ? v->GetBool() : fallback;
}

Color3B LayoutProperties::getColor(const char* key, const Color3B& fallback) const {
    const Value* v = member(json(_object), key);
    if (!v || !isColor(*v)) return fallback;
    return Color3B(static_cast<uint8_t>((*v)[0].GetInt()), static_cast<uint8_t>((*v)[1].GetInt()),
                   static_cast<uint8_t>((*v)[2].GetInt()));
}

// Takes plain numbers only, so a pair with "N%" in it yields the fallback; keys that allow
// percentages go through getPosition or getSize.
Point LayoutProperties::getPoint(const char* key, const Point& fallback) const {
    const Value* v = member(json(_object), key);
    if (!v || !isVec(*v, 2, false)) return fallback;
    return Point(number((*v)[0]), number((*v)[1]));
}

Point LayoutProperties::getPosition(const char* key, const Point& fallback) const {
    const Value* v = member(json(_object), key);
    if (!v || !isVec(*v, 2, true)) return fallback;
    float out[2];
    const float whole[2] = {_parentSize.width, _parentSize.height};
    for (unsigned i = 0; i < 2; ++i) {
        float fraction = 0.0f;
        // Each axis is resolved by itself against the matching side of the parent: under a 200 by
        // 100 parent, ["50%", 10] becomes 0.5 * 200 = 100 and a plain 10.
        out[i] = parsePercent((*v)[i], &fraction) ? fraction * whole[i] : number((*v)[i]);
    }
    return Point(out[0], out[1]);
}

// Percentages work as in getPosition: ["100%", 40] under a parent 320 wide is 320 by 40.
Size LayoutProperties::getSize(const char* key, const Size& fallback) const {
    if (!has(key)) return fallback;
    Point p = getPosition(key);
    return Size(p.x, p.y);
}

// One number scales both axes alike; a pair is left to getPoint, so percentages are not accepted.
Point LayoutProperties::getScale(const char* key, const Point& fallback) const {
    const Value* v = member(json(_object), key);
    if (!v) return fallback;
    if (isFloat(*v)) return Point(number(*v), number(*v));
    return getPoint(key, fallback);
}

// Entries that are no finite numbers are left out, which makes the result shorter than the array.
// A caller that indexes it needs a rule that fixes the length, as kFloat4 does for "insets".
std::vector<float> LayoutProperties::getFloats(const char* key) const {
    std::vector<float> out;
    const Value* v = member(json(_object), key);
    if (v && v->IsArray()) {
        for (const Value& e : v->GetArray()) {
            if (isFloat(e)) out.push_back(number(e));
        }
    }
    return out;
}

std::vector<std::string> LayoutProperties::getStrings(const char* key) const {
    std::vector<std::string> out;
    const Value* v = member(json(_object), key);
    if (v && v->IsArray()) {
        for (const Value& e : v->GetArray()) {
            if (e.IsString()) out.emplace_back(e.GetString(), e.GetStringLength());
        }
    }
    return out;
}

// NodeLoader

NodeLoader* NodeLoader::loader() {
    // The new loader belongs to the current pool, so it lasts only if something retains it, as
    // registerNodeLoader does.
    auto* l = new NodeLoader();
    l->autorelease();
    return l;
}

// Making the node and filling it are separate virtual steps, so a derived loader can swap the
// node's type in createNode and still inherit the keys. On failure the result is null and the
// reason goes to *error, if given.
Node* NodeLoader::loadNode(Node* parent, LayoutReader* reader, const LayoutProperties& properties, std::string* error) {
    Node* node = createNode(parent, reader);
    if (node == nullptr) {
        if (error) *error = std::string("the loader of kind ") + getKindName() + " made no node";
        return nullptr;
    }
    // The root is noted before its properties are read, because reading a "selector" asks the
    // document root for the handler, and that may be this very node.
    if (reader && reader->_documentRoot == nullptr) reader->_documentRoot = node;
    // The loaders return false when the node is not of the type they expect, for instance when a
    // subclass makes some other node in createNode.
    if (!readProperties(node, parent, properties, reader)) {
        if (error) *error = std::string("the loader made a node that is not a ") + getKindName();
        return nullptr;
    }
    return node;
}

// These do nothing by default, so a loader overrides only the custom property types it cares about
// and the others pass without effect.
void NodeLoader::onHandlePropTypeString(Node*, Node*, const std::string&, const std::string&, LayoutReader*) {}
void NodeLoader::onHandlePropTypeFloat(Node*, Node*, const std::string&, float, LayoutReader*) {}
void NodeLoader::onHandlePropTypeInt(Node*, Node*, const std::string&, int, LayoutReader*) {}
void NodeLoader::onHandlePropTypeBool(Node*, Node*, const std::string&, bool, LayoutReader*) {}

Node* NodeLoader::createNode(Node*, LayoutReader*) { return Node::create(); }

// Only keys that are present touch the node, so it keeps its own defaults for the rest. The
// loaders below reach this method, directly or through LayerLoader, for the keys all nodes share.
bool NodeLoader::readProperties(Node* node, Node*, const LayoutProperties& p, LayoutReader*) {
    if (p.has("anchor")) node->setAnchorPoint(p.getPoint("anchor"));
    if (p.has("ignoreAnchor")) node->ignoreAnchorPointForPosition(p.getBool("ignoreAnchor"));
    if (p.has("size")) node->setContentSize(p.getSize("size"));
    if (p.has("position")) node->setPosition(p.getPosition("position"));
    if (p.has("scale")) {
        Point s = p.getScale("scale");
        node->setScaleX(s.x);
        node->setScaleY(s.y);
    }
    if (p.has("rotation")) node->setRotation(p.getFloat("rotation"));
    if (p.has("visible")) node->setVisible(p.getBool("visible"));
    if (p.has("tag")) node->setTag(p.getInt("tag"));
    if (p.has("z")) node->setZOrder(p.getInt("z"));
    // A node without RGBAProtocol ignores "color" and "opacity" silently.
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(node)) {
        if (p.has("color")) rgba->setColor(p.getColor("color"));
        // The cast loses nothing, since the check pass holds "opacity" to 0..255.
        if (p.has("opacity")) rgba->setOpacity(static_cast<uint8_t>(p.getInt("opacity")));
    }
    return true;
}

// Layer

Node* LayerLoader::createNode(Node*, LayoutReader*) { return Layer::create(); }

bool LayerLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* layer = dynamic_cast<Layer*>(node);
    if (layer == nullptr || !NodeLoader::readProperties(node, parent, p, reader)) return false;
    // The priority goes in first, so the layer already has it when touch is turned on.
    if (p.has("touchPriority")) layer->setTouchPriority(p.getInt("touchPriority"));
    if (p.has("touchEnabled")) layer->setTouchEnabled(p.getBool("touchEnabled"));
    return true;
}

Node* LayerColorLoader::createNode(Node*, LayoutReader*) { return LayerColor::create(); }

bool LayerColorLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    return dynamic_cast<LayerColor*>(node) != nullptr && LayerLoader::readProperties(node, parent, p, reader);
}

// Sprites

namespace {

// An empty name, which is also what a missing "frame" key gives, skips the cache lookup.
SpriteFrame* frameNamed(const std::string& name) {
    return name.empty() ? nullptr : SpriteFrameCache::get()->spriteFrameByName(name);
}

}  // namespace

Node* SpriteLoader::createNode(Node*, LayoutReader*) { return Sprite::create(); }

// A frame or texture that cannot be found leaves the sprite without one: art
// may be missing where layouts are read headless.
bool SpriteLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite == nullptr) return false;
    // "frame" comes before "file", but a frame that the cache does not know falls through to
    // "file", so a layout can name both and use the second as a reserve.
    if (SpriteFrame* frame = frameNamed(p.getString("frame"))) {
        sprite->setDisplayFrame(frame);
    } else if (p.has("file")) {
        if (Texture2D* texture = TextureCache::get()->addImage(p.getString("file"))) {
            sprite->setTexture(texture);
            // The rectangle starts at the origin and spans the whole texture, so the sprite shows
            // all of the file.
            sprite->setTextureRect(Rect(Point(), texture->getContentSize()));
        }
    }
    // The common keys come after the art, so a "size" in the layout is set last, whatever the
    // frame or texture did to the sprite.
    if (!NodeLoader::readProperties(node, parent, p, reader)) return false;
    if (p.has("flipX")) sprite->setFlipX(p.getBool("flipX"));
    if (p.has("flipY")) sprite->setFlipY(p.getBool("flipY"));
    return true;
}

Node* Scale9SpriteLoader::createNode(Node*, LayoutReader*) { return createObject<Scale9Sprite>(); }

bool Scale9SpriteLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    if (sprite == nullptr) return false;
    // A default of this loader, set before the common keys are read, so that an "anchor" in the
    // layout still replaces it.
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    if (SpriteFrame* frame = frameNamed(p.getString("frame"))) sprite->setSpriteFrame(frame);
    if (p.has("insets")) {
        std::vector<float> v = p.getFloats("insets");  // left, top, right, bottom
        // Indexing without a length test relies on the kFloat4 rule, which lets only exactly four
        // finite numbers through.
        sprite->setInsetLeft(v[0]);
        sprite->setInsetTop(v[1]);
        sprite->setInsetRight(v[2]);
        sprite->setInsetBottom(v[3]);
    }
    return NodeLoader::readProperties(node, parent, p, reader);  // "size" is the preferred size
}

// Labels

namespace {

// Words other than "center" and "right" mean left here, as vAlignment takes the rest for top; the
// kEnum rule has already refused anything outside the lists.
TextHAlignment hAlignment(const std::string& s) {
    if (s == "center") return TextHAlignment::kCenter;
    if (s == "right") return TextHAlignment::kRight;
    return TextHAlignment::kLeft;
}

TextVAlignment vAlignment(const std::string& s) {
    if (s == "center") return TextVAlignment::kCenter;
    if (s == "bottom") return TextVAlignment::kBottom;
    return TextVAlignment::kTop;
}

}  // namespace

Node* LabelBMFontLoader::createNode(Node*, LayoutReader*) { return LabelBMFont::create(); }

bool LabelBMFontLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* label = dynamic_cast<LabelBMFont*>(node);
    if (label == nullptr) return false;
    // Font, alignment and spacing are set before the text, so the label has its style by the time
    // the string arrives. LabelTTFLoader keeps the same order.
    if (p.has("font")) label->setFntFile(p.getString("font"));
    if (p.has("alignment")) label->setAlignment(hAlignment(p.getString("alignment")));
    if (p.has("xAdvance")) label->setXAdvanceOffset(p.getInt("xAdvance"));
    if (p.has("text")) label->setString(p.getString("text"));
    return NodeLoader::readProperties(node, parent, p, reader);
}

Node* LabelTTFLoader::createNode(Node*, LayoutReader*) { return LabelTTF::create(); }

bool LabelTTFLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label == nullptr) return false;
    if (p.has("font")) label->setFontName(p.getString("font"));
    if (p.has("fontSize")) label->setFontSize(p.getFloat("fontSize"));
    if (p.has("alignment")) label->setHorizontalAlignment(hAlignment(p.getString("alignment")));
    if (p.has("vAlignment")) label->setVerticalAlignment(vAlignment(p.getString("vAlignment")));
    if (p.has("dimensions")) {
        Point d = p.getPoint("dimensions");
        label->setDimensions(Size(d.x, d.y));
    }
    if (p.has("text")) label->setString(p.getString("text"));
    return NodeLoader::readProperties(node, parent, p, reader);
}

// Scroll view

Node* ScrollViewLoader::createNode(Node*, LayoutReader*) { return ScrollView::create(); }

bool ScrollViewLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* view = dynamic_cast<ScrollView*>(node);
    if (view == nullptr || !LayerLoader::readProperties(node, parent, p, reader)) return false;
    if (p.has("direction")) {
        const std::string d = p.getString("direction");
        // The last branch stands for "both": the kEnum rule leaves no other word to reach it.
        view->setDirection(d == "none"         ? ScrollView::kDirectionNone
                           : d == "horizontal" ? ScrollView::kDirectionHorizontal
                           : d == "vertical"   ? ScrollView::kDirectionVertical
                                               : ScrollView::kDirectionBoth);
    }
    if (p.has("bounceable")) view->setBounceable(p.getBool("bounceable"));
    if (p.has("clipping")) view->setClippingToBounds(p.getBool("clipping"));
    // This has to be done while properties are read, since _buildNode makes the children
    // afterwards and measures their percentages against the container's content size.
    if (p.has("containerSize")) {
        Point s = p.getPoint("containerSize");
        view->setContainerSize(Size(s.x, s.y));
    }
    return true;
}

// Controls and menus

namespace {

// Null when there is no reader, no root yet, or a root that does not implement the resolver.
// Callers treat all three alike and leave the node without an action.
LayoutSelectorResolver* resolverOf(LayoutReader* reader) {
    return reader ? dynamic_cast<LayoutSelectorResolver*>(reader->getDocumentRoot()) : nullptr;
}

}  // namespace

Node* ControlLoader::createNode(Node*, LayoutReader*) { return Control::create(); }

bool ControlLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* control = dynamic_cast<Control*>(node);
    if (control == nullptr || !LayerLoader::readProperties(node, parent, p, reader)) return false;
    if (p.has("enabled")) control->setEnabled(p.getBool("enabled"));
    if (!p.has("selector")) return true;
    LayoutSelectorResolver* resolver = resolverOf(reader);
    // A selector that nobody resolves is no error: the control is built without an action and the
    // read goes on.
    if (resolver == nullptr) return true;
    // For a control inside an included document this is the root of that include, not of the outer
    // layout, because _buildDocument swaps the reader's root.
    Node* root = reader->getDocumentRoot();
    SEL_ControlHandler action = resolver->onResolveControlSelector(root, p.getString("selector"));
    if (action == nullptr) return true;
    unsigned events = 0;
    for (const std::string& e : p.getStrings("events")) {
        for (int i = 0; kEvents[i]; ++i) {
            // The mask gathers one bit per named event: "touchDown" at index 0 and "valueChanged"
            // at index 8 give 1 | 256 = 257.
            if (e == kEvents[i]) events |= 1u << i;
        }
    }
    // With "events" missing or empty the mask is 0, and the control answers to a touch released
    // inside it.
    control->addTargetWithActionForControlEvents(root, action, events ? events : kControlEventTouchUpInside);
    return true;
}

Node* MenuLoader::createNode(Node*, LayoutReader*) { return Menu::create(); }

bool MenuLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* menu = dynamic_cast<Menu*>(node);
    if (menu == nullptr || !LayerLoader::readProperties(node, parent, p, reader)) return false;
    if (p.has("enabled")) menu->setEnabled(p.getBool("enabled"));
    return true;
}

Node* MenuItemLoader::createNode(Node*, LayoutReader*) { return MenuItem::create(); }

bool MenuItemLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* item = dynamic_cast<MenuItem*>(node);
    if (item == nullptr || !NodeLoader::readProperties(node, parent, p, reader)) return false;
    if (p.has("enabled")) item->setEnabled(p.getBool("enabled"));
    if (!p.has("selector")) return true;
    // Follows ControlLoader: the document root resolves the name and becomes the target, and an
    // item whose name is not resolved stays without a handler.
    if (LayoutSelectorResolver* resolver = resolverOf(reader)) {
        Node* root = reader->getDocumentRoot();
        if (SEL_MenuHandler handler = resolver->onResolveMenuItemSelector(root, p.getString("selector"))) {
            item->setTarget(root, handler);
        }
    }
    return true;
}

Node* ParticleSystemLoader::createNode(Node*, LayoutReader*) { return ParticleSystem::createWithTotalParticles(100); }

bool ParticleSystemLoader::readProperties(Node* node, Node* parent, const LayoutProperties& p, LayoutReader* reader) {
    auto* particles = dynamic_cast<ParticleSystem*>(node);
    if (particles == nullptr || !NodeLoader::readProperties(node, parent, p, reader)) return false;
    if (p.has("positionType")) {
        const std::string t = p.getString("positionType");
        // "free" is the word left for the last branch, as the rule admits just these three.
        particles->setPositionType(t == "relative"  ? ParticleSystem::kPositionTypeRelative
                                   : t == "grouped" ? ParticleSystem::kPositionTypeGrouped
                                                    : ParticleSystem::kPositionTypeFree);
    }
    if (p.has("duration")) particles->setDuration(p.getFloat("duration"));
    if (p.has("autoRemove")) particles->setAutoRemoveOnFinish(p.getBool("autoRemove"));
    return true;
}

// NodeLoaderLibrary

NodeLoaderLibrary::~NodeLoaderLibrary() { purge(); }

NodeLoaderLibrary* NodeLoaderLibrary::sharedNodeLoaderLibrary() {
    // Built once, on the first call. The static is a pointer that is never deleted, so the shared
    // library's destructor does not run at exit and its loaders stay usable until the end.
    static NodeLoaderLibrary* library = [] {
        auto* l = new NodeLoaderLibrary();
        l->registerDefaultNodeLoaders();
        return l;
    }();
    return library;
}

// The names are what layouts write under "class". A class that is neither listed here nor
// registered elsewhere makes _checkNode refuse the layout.
void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("LayerColor", LayerColorLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("Scale9Sprite", Scale9SpriteLoader::loader());
    registerNodeLoader("LabelBMFont", LabelBMFontLoader::loader());
    registerNodeLoader("LabelTTF", LabelTTFLoader::loader());
    registerNodeLoader("ScrollView", ScrollViewLoader::loader());
    registerNodeLoader("Control", ControlLoader::loader());
    registerNodeLoader("Menu", MenuLoader::loader());
    registerNodeLoader("MenuItem", MenuItemLoader::loader());
    registerNodeLoader("ParticleSystem", ParticleSystemLoader::loader());
}

// Registering under a name already in use replaces the old loader. The library owns one reference
// per entry, and a null loader is ignored.
void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    if (loader == nullptr) return;
    // The retain comes before the release of the old entry: when the same loader is registered
    // again under its name, releasing first could free it.
    loader->retain();
    NodeLoader*& slot = _loaders[className];
    if (slot) slot->release();
    slot = loader;
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
    auto it = _loaders.find(className);
    if (it == _loaders.end()) return;
    it->second->release();
    _loaders.erase(it);
}

// No reference is handed over, so the pointer is good only while the loader stays registered.
NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto it = _loaders.find(className);
    return it == _loaders.end() ? nullptr : it->second;
}

void NodeLoaderLibrary::purge() {
    for (auto& entry : _loaders) entry.second->release();
    _loaders.clear();
}

// Parsed layout texts by file name, shared by every read: a name read again
// with the same text is not parsed again (each read still checks it against
// its own loaders and includes). The least recently read go first past the
// bound.
namespace {
// What a whole check of a parsed text found once it passed: the classes
// and includes its nodes name. Everything else a check looks at is the text
// itself, so a later read checks only these again.
struct CheckedLayout {
    std::vector<std::string> classes;
    // The pointers lead into the parsed document's own tree, so this list must not outlive that
    // document; ParsedLayout and LayoutBuild::Document therefore hold the two side by side.
    std::vector<std::pair<const rapidjson::Value*, std::string>> includes;  // node, path
};
struct ParsedLayout {
    std::string text;
    std::shared_ptr<const rapidjson::Document> json;
    uint64_t lastRead = 0;
    // The outer pointer is a box shared with the reads that use this text, the inner one is null
    // until a check passes. A read can thus publish its result to later reads even though it holds
    // only a copy of the entry's pointers.
    std::shared_ptr<std::shared_ptr<const CheckedLayout>> checked;  // set once a whole check passes
};
constexpr size_t kParsedLayouts = 128;
// Neither this map nor the read counter is locked, so two reads must not run at the same time on
// different threads.
std::map<std::string, ParsedLayout>& parsedLayouts() {
    static std::map<std::string, ParsedLayout> layouts;
    return layouts;
}
// Grows by one with each use or insertion of an entry; the entry with the smallest number is the
// one used longest ago.
uint64_t g_layoutReads = 0;
}  // namespace

// One read: the check of every document, then the build.
class LayoutBuild {
public:
    explicit LayoutBuild(LayoutReader* reader) : _reader(reader) {}

    // Fills _documents with the layout and everything it includes. build() looks documents up
    // there without a test, so it may be called only after this has returned true.
    bool check(const std::string& fileName, const std::string& text);
    // The root of the checked document, or null; its manager in *manager.
    Node* build(const std::string& fileName, const Size& parentSize, AnimationManager** manager);
    // Cleans up every node made, for a failed build.
    void abandon();

    std::string error;

private:
    struct Document {
        // A share of its own, so the tree stays alive for this read even if the cache drops or
        // replaces the entry meanwhile.
        std::shared_ptr<const rapidjson::Document> json;
        // Stays false while the document is being checked, and once true lets a second include of
        // the same file pass without another check.
        bool checked = false;
        // Shared with the parsed text's entry: what its first whole check found.
        std::shared_ptr<std::shared_ptr<const CheckedLayout>> found;
    };
    // One per document being built, on the stack of _buildDocument. Ids and root belong to that
    // document alone, so an include may reuse an id of the layout around it.
    struct State {
        const std::string* file;
        const Value* document;
        AnimationManager* manager;
        Node* root = nullptr;  // the first node made
        std::map<std::string, Node*> ids;
    };

    Document* _parse(const std::string& fileName, const std::string& text);
    bool _checkDocument(const std::string& fileName, Document* document);
    bool _checkAgain(const std::string& file, const CheckedLayout& found);
    bool _checkWhole(const std::string& fileName, Document* document);
    bool _checkNode(const std::string& file, const Value& node, const std::string& path, std::set<std::string>& ids);
    bool _checkCustom(const std::string& file, const Value& node, const std::string& path);
    bool _checkInclude(const std::string& file, const Value& node, const std::string& path);
    bool _checkSequences(const std::string& file, const Value& document, const std::set<std::string>& ids);
    // Returns false so that a check can fail and report in one statement. The message replaces any
    // earlier one; callers further out append to it.
    bool _fail(const std::string& message) {
        error = message;
        return false;
    }
    Node* _buildDocument(const std::string& fileName, const Size& parentSize, AnimationManager** manager);
    Node* _buildNode(State& state, const Value& value, Node* parent, const Size& parentSize, const std::string& path);
    Node* _buildInclude(State& state, const Value& value, const Size& parentSize, const std::string& path);
    void _handleCustom(NodeLoader* loader, Node* node, Node* parent, const Value& value);
    void _addSequences(State& state, const Value& document, AnimationManager* manager);

    LayoutReader* _reader;
    std::map<std::string, std::unique_ptr<Document>> _documents;
    std::vector<std::string> _stack;    // documents being checked, outermost first
    CheckedLayout* _finding = nullptr;  // what the whole check going on gathers
    std::vector<Node*> _made;           // alive until the read's pool clears
};

LayoutBuild::Document* LayoutBuild::_parse(const std::string& fileName, const std::string& text) {
    auto document = std::make_unique<Document>();
    std::map<std::string, ParsedLayout>& parsed = parsedLayouts();
    auto known = parsed.find(fileName);
    // The whole text is compared, not just the name, so a file whose content has changed is parsed
    // again and does not inherit the old check result.
    if (known != parsed.end() && known->second.text == text) {
        document->json = known->second.json;
        document->found = known->second.checked;
        known->second.lastRead = ++g_layoutReads;
    } else {
        // This has to come before the parse and the checks: _checkNode and _buildNode call
        // themselves once per level, so the limit bounds their stack use. The iterative parser
        // flag below keeps the parse itself from recursing.
        if (nestingDepth(text) > kMaxNesting) {
            _fail(fileName + ": nested deeper than " + std::to_string(kMaxNesting) + " levels");
            return nullptr;
        }
        auto json = std::make_shared<rapidjson::Document>();
        json->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (json->HasParseError()) {
            _fail(fileName + ": not valid JSON (at byte " + std::to_string(json->GetErrorOffset()) + ")");
            return nullptr;
        }
        // Room is made only for a new name, since new text under a known name reuses its slot. The
        // search goes through all entries, at most kParsedLayouts of them, and happens only when a
        // text had to be parsed anyway.
        if (known == parsed.end() && parsed.size() >= kParsedLayouts) {
            auto oldest = parsed.begin();
            for (auto it = parsed.begin(); it != parsed.end(); ++it) {
                if (it->second.lastRead < oldest->second.lastRead) oldest = it;
            }
            parsed.erase(oldest);
        }
        // New text gets a new, empty box, so results found for the old text under this name can
        // never be taken for this one.
        document->found = std::make_shared<std::shared_ptr<const CheckedLayout>>();
        parsed[fileName] = ParsedLayout{text, json, ++g_layoutReads, document->found};
        document->json = std::move(json);
    }
    Document* raw = document.get();
    // May replace an entry left by a quick check that failed; the whole check that follows parses
    // its includes into place again.
    _documents[fileName] = std::move(document);
    return raw;
}

bool LayoutBuild::check(const std::string& fileName, const std::string& text) {
    Document* document = _parse(fileName, text);
    return document != nullptr && _checkDocument(fileName, document);
}

// The classes and includes of a text that passed a whole check, against
// this read's loaders and documents; false sends the read to a whole check,
// which says what is wrong.
bool LayoutBuild::_checkAgain(const std::string& file, const CheckedLayout& found) {
    const NodeLoaderLibrary* library = _reader->getNodeLoaderLibrary();
    // Loaders may differ between readers or have been unregistered since, which is why classes are
    // looked up again although the text is the same.
    for (const std::string& cls : found.classes) {
        if (library->getNodeLoader(cls) == nullptr) return false;
    }
    // The file goes on the stack as in a whole check, because _checkInclude needs it to find
    // circles and to count the depth.
    _stack.push_back(file);
    bool ok = true;
    for (const auto& include : found.includes) {
        if (!_checkInclude(file, *include.first, include.second)) {
            ok = false;
            break;
        }
    }
    _stack.pop_back();
    return ok;
}

bool LayoutBuild::_checkDocument(const std::string& file, Document* document) {
    if (document->found && *document->found && _checkAgain(file, **document->found)) {
        document->checked = true;
        return true;
    }
    // A quick check that failed may have left a message from some include. The whole check starts
    // clean and writes its own.
    error.clear();
    auto found = std::make_shared<CheckedLayout>();
    // Includes are checked in the middle of the outer document's check, so the outer list is put
    // aside and restored afterwards; otherwise the include's classes would be recorded in it or
    // the outer's later ones lost.
    CheckedLayout* outer = _finding;
    _finding = found.get();
    const bool ok = _checkWhole(file, document);
    _finding = outer;
    // Only a passed check is published. A text that failed goes through the whole check at each
    // read and so gives its full message every time.
    if (ok && document->found) *document->found = std::move(found);
    return ok;
}

bool LayoutBuild::_checkWhole(const std::string& file, Document* document) {
    const Value& doc = *document->json;
    if (!doc.IsObject()) return _fail(file + ": not a layout (not a JSON object)");
    const Value* mark = member(doc, "qvl");
    if (mark == nullptr) return _fail(file + ": not a layout (no \"qvl\" mark)");
    if (!mark->IsInt() || mark->GetInt() != kLayoutFormatVersion) {
        return _fail(file + ": layout format \"qvl\" must be " + std::to_string(kLayoutFormatVersion));
    }
    const Value* root = member(doc, "root");
    if (root == nullptr || !root->IsObject()) return _fail(file + ": no root node");
    _stack.push_back(file);
    std::set<std::string> ids;
    // The order counts: _checkNode collects the ids that the tracks in _checkSequences must refer
    // to. The set starts empty for each document, so ids must be unique within one file only.
    bool ok = _checkNode(file, *root, "/", ids) && _checkSequences(file, doc, ids);
    _stack.pop_back();
    document->checked = ok;
    return ok;
}

bool LayoutBuild::_checkNode(const std::string& file, const Value& node, const std::string& path,
                             std::set<std::string>& ids) {
    const std::string where = file + ": " + describe(node, path) + ": ";
    if (!node.IsObject()) return _fail(where + "is not an object");
    const Value* cls = member(node, "class");
    const Value* include = member(node, "include");
    // A node has exactly one of the two, as they lead to different build paths: a loader for a
    // class, another document for an include.
    if (cls && include) return _fail(where + "has both a class and an include");
    if (!cls && !include) return _fail(where + "names no class");
    // Every known key is checked before any is used, so the code after this loop, and the build
    // later, may call GetString, GetInt or Size without asking for the type.
    for (auto it = node.MemberBegin(); it != node.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const KeyRule* rule = ruleFor(key);
        if (rule == nullptr) continue;  // dropped
        const std::string expected = typeError(it->value, rule->type, rule->choices);
        if (!expected.empty()) return _fail(where + "key \"" + key + "\" must be " + expected);
    }
    if (const Value* id = member(node, "id")) {
        if (!ids.insert(id->GetString()).second) {
            return _fail(where + "the id \"" + std::string(id->GetString()) + "\" is used twice");
        }
    }
    // The check of an include ends here. Its "custom" and "children" are held to being arrays but
    // not looked into, and _buildInclude does not use them either.
    if (include) {
        if (_finding != nullptr) _finding->includes.emplace_back(&node, path);
        return _checkInclude(file, node, path);
    }
    // Each class is noted once, however many nodes use it, as a later read needs a single lookup
    // per name. Includes are all noted, since each has its own path for messages.
    if (_finding != nullptr &&
        std::find(_finding->classes.begin(), _finding->classes.end(), cls->GetString()) == _finding->classes.end()) {
        _finding->classes.emplace_back(cls->GetString());
    }
    if (_reader->getNodeLoaderLibrary()->getNodeLoader(cls->GetString()) == nullptr) {
        return _fail(where + "names an unknown class \"" + std::string(cls->GetString()) + "\"");
    }
    if (!_checkCustom(file, node, path)) return false;
    if (const Value* children = member(node, "children")) {
        for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
            if (!_checkNode(file, (*children)[i], childPath(path, i), ids)) return false;
        }
    }
    return true;
}

bool LayoutBuild::_checkCustom(const std::string& file, const Value& node, const std::string& path) {
    const Value* custom = member(node, "custom");
    if (custom == nullptr) return true;
    for (rapidjson::SizeType i = 0; i < custom->Size(); ++i) {
        const Value& p = (*custom)[i];
        const std::string where = file + ": " + describe(node, path) + ": custom property " + std::to_string(i);
        const Value* name = member(p, "name");
        const Value* type = member(p, "type");
        const Value* value = member(p, "value");
        // Also covers an entry that is no object, since member() gives null for all three keys
        // then.
        if (!name || !name->IsString() || !type || !value) {
            return _fail(where + " must be {\"name\", \"type\", \"value\"}");
        }
        const int t = choiceIndex(kCustomTypes, *type);
        if (t < 0) return _fail(where + ": \"type\" must be one of " + choiceList(kCustomTypes));
        // Lies in the order of kCustomTypes, so index 1, "float", asks for kNumber. A float may be
        // written as 3, but an int may not be written as 3.0.
        static const KeyType kTypes[] = {KeyType::kString, KeyType::kNumber, KeyType::kInt, KeyType::kBool};
        const std::string expected = typeError(*value, kTypes[t], nullptr);
        if (!expected.empty()) {
            return _fail(where + " (\"" + std::string(name->GetString()) + "\"): \"value\" must be " + expected);
        }
    }
    return true;
}

bool LayoutBuild::_checkInclude(const std::string& file, const Value& node, const std::string& path) {
    const std::string where = file + ": " + describe(node, path) + ": ";
    const std::string target = stringOf(node, "include");
    if (target == file) return _fail(where + "includes itself");
    // The stack holds the documents still being checked, so a name found on it closes a circle,
    // such as a including b, which includes a. This has to precede the lookup below, where such a
    // document is present but not yet marked as checked.
    for (const std::string& open : _stack) {
        if (open == target) return _fail(where + "includes " + target + ", which includes it back");
    }
    if (_stack.size() >= static_cast<size_t>(kMaxIncludeDepth)) {
        return _fail(where + "includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " documents");
    }
    auto known = _documents.find(target);
    // A file included from several places is read and checked once per read; later includes reuse
    // it.
    if (known != _documents.end() && known->second->checked) return true;
    Data* data = _reader->_dataSource ? _reader->_dataSource(target) : nullptr;
    if (data == nullptr || data->isNull()) return _fail(where + "includes " + target + ", which cannot be read");
    Document* document = _parse(target, data->toString());
    if (document == nullptr || !_checkDocument(target, document)) {
        // Each level adds its own part, so the message starts with the fault and then lists the
        // including documents from the inside out.
        error += " (included by " + file + " " + describe(node, path) + ")";
        return false;
    }
    return true;
}

bool LayoutBuild::_checkSequences(const std::string& file, const Value& doc, const std::set<std::string>& ids) {
    std::set<std::string> names;
    const Value* sequences = member(doc, "sequences");
    if (sequences && !sequences->IsArray()) return _fail(file + ": \"sequences\" must be an array");
    if (sequences) {
        for (rapidjson::SizeType i = 0; i < sequences->Size(); ++i) {
            const Value& s = (*sequences)[i];
            // An empty name counts as missing. That lets stringOf serve here, and keeps "" out of
            // the set of names.
            const std::string name = stringOf(s, "name");
            const std::string where = file + ": sequence " + std::to_string(i) + " \"" + name + "\": ";
            if (!s.IsObject() || name.empty()) return _fail(where + "must be an object with a \"name\"");
            if (!names.insert(name).second) return _fail(where + "the name is used twice");
            const Value* duration = member(s, "duration");
            if (!duration || !isFloat(*duration) || duration->GetDouble() < 0) {
                return _fail(where + "\"duration\" must be a number of seconds, 0 or more");
            }
            const Value* next = member(s, "next");
            if (next && !next->IsString()) return _fail(where + "\"next\" must be a string");
            const Value* tracks = member(s, "tracks");
            if (tracks && !tracks->IsArray()) return _fail(where + "\"tracks\" must be an array");
            if (!tracks) continue;
            for (rapidjson::SizeType j = 0; j < tracks->Size(); ++j) {
                const Value& t = (*tracks)[j];
                const std::string at = where + "track " + std::to_string(j) + ": ";
                const std::string id = stringOf(t, "node");
                // Tracks find nodes by id, never by path or "member", and only in this file's own
                // nodes; a node inside an include is out of reach, while the include itself can be
                // animated if it has an id.
                if (id.empty() || ids.count(id) == 0) return _fail(at + "names no node with the id \"" + id + "\"");
                const Value* property = member(t, "property");
                const int prop = property ? choiceIndex(kProperties, *property) : -1;
                if (prop < 0) return _fail(at + "\"property\" must be one of " + choiceList(kProperties));
                const Value* keys = member(t, "keys");
                if (!keys || !keys->IsArray() || keys->Empty()) return _fail(at + "\"keys\" must be a non-empty array");
                double last = 0.0;
                for (rapidjson::SizeType k = 0; k < keys->Size(); ++k) {
                    const Value& key = (*keys)[k];
                    const std::string kat = at + "key " + std::to_string(k) + ": ";
                    const Value* time = member(key, "time");
                    // Times may repeat but not go back. Since last starts at 0, negative times
                    // fail too: with a duration of 2, the times 0, 1, 1, 2 pass, while 0, 1.5, 1
                    // fails at key 2.
                    if (!time || !isFloat(*time) || time->GetDouble() < last ||
                        time->GetDouble() > duration->GetDouble()) {
                        return _fail(kat + "\"time\" must be a number in order, from 0 to the duration");
                    }
                    last = time->GetDouble();
                    const Value* value = member(key, "value");
                    // The word "given" completes the message for a missing value: "value" must be
                    // given.
                    const std::string expected = value ? trackValueError(prop, *value) : "given";
                    if (!expected.empty()) return _fail(kat + "\"value\" must be " + expected);
                    const Value* easing = member(key, "easing");
                    if (easing && choiceIndex(kEasings, *easing) < 0) {
                        return _fail(kat + "\"easing\" must be one of " + choiceList(kEasings));
                    }
                    const Value* rate = member(key, "rate");
                    if (rate && (!isFloat(*rate) || rate->GetDouble() <= 0)) {
                        return _fail(kat + "\"rate\" must be a number above 0");
                    }
                }
            }
        }
        // A second loop, because "next" may name a sequence further down and the set of names is
        // complete only now. An empty "next" means that nothing follows.
        for (rapidjson::SizeType i = 0; i < sequences->Size(); ++i) {
            const std::string next = stringOf((*sequences)[i], "next");
            if (!next.empty() && names.count(next) == 0) {
                return _fail(file + ": sequence " + std::to_string(i) + " \"" + stringOf((*sequences)[i], "name") +
                             "\": \"next\" names no sequence \"" + next + "\"");
            }
        }
    }
    if (const Value* autoPlay = member(doc, "autoPlay")) {
        // Without sequences the set is empty, so any "autoPlay" fails.
        if (!autoPlay->IsString() || names.count(autoPlay->GetString()) == 0) {
            return _fail(file + ": \"autoPlay\" must name a sequence");
        }
    }
    return true;
}

Node* LayoutBuild::build(const std::string& fileName, const Size& parentSize, AnimationManager** manager) {
    return _buildDocument(fileName, parentSize, manager);
}

Node* LayoutBuild::_buildDocument(const std::string& fileName, const Size& parentSize, AnimationManager** managerOut) {
    // The at() holds because check() has entered each document the layout reaches.
    const Value& doc = *_documents.at(fileName)->json;
    State state;
    state.file = &fileName;
    state.document = &doc;
    state.manager = AnimationManager::create();
    // Builds nest through includes, so the outer root is put aside. Nodes of the include then
    // resolve their selectors against the include's own root, and the outer document goes on with
    // its root afterwards, also when the include failed.
    Node* outerRoot = _reader->_documentRoot;
    _reader->_documentRoot = nullptr;  // the first node made becomes this document's root
    Node* root = _buildNode(state, doc["root"], nullptr, parentSize, "/");
    _reader->_documentRoot = outerRoot;
    if (root == nullptr) return nullptr;
    const std::string autoPlay = stringOf(doc, "autoPlay");
    // Starts only after the document's whole tree stands. An include has its own manager and may
    // start its own sequence, which happens before the outer document is finished.
    if (!autoPlay.empty()) {
        state.manager->setAutoPlaySequenceName(autoPlay);
        state.manager->runAnimationsForSequenceNamed(autoPlay);
    }
    if (managerOut) *managerOut = state.manager;
    return root;
}

Node* LayoutBuild::_buildNode(State& state, const Value& value, Node* parent, const Size& parentSize,
                              const std::string& path) {
    if (member(value, "include")) return _buildInclude(state, value, parentSize, path);
    // The check pass has made sure that the class has a loader, so the result is used without a
    // null test.
    NodeLoader* loader = _reader->getNodeLoaderLibrary()->getNodeLoader(stringOf(value, "class"));
    std::string why;
    Node* node = loader->loadNode(parent, _reader, LayoutProperties(&value, parentSize), &why);
    if (node == nullptr) {
        _fail(*state.file + ": " + describe(value, path) + ": " + why);
        return nullptr;
    }
    // Noted at once, before children or listeners can fail the build, so that abandon() reaches
    // this node too.
    _made.push_back(node);
    if (state.root == nullptr) state.root = node;
    _handleCustom(loader, node, parent, value);
    const std::string id = stringOf(value, "id");
    if (!id.empty()) state.ids[id] = node;

    if (const Value* children = member(value, "children")) {
        // A scroll view's children go into its container.
        auto* view = dynamic_cast<ScrollView*>(node);
        Node* holder = view && view->getContainer() ? view->getContainer() : node;
        for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
            // Children get the holder's content size as parent size, so their percentages depend
            // on the holder's properties having been read already. Inside a scroll view that is
            // the container's size, not the visible one.
            Node* child = _buildNode(state, (*children)[i], holder, holder->getContentSize(), childPath(path, i));
            if (child == nullptr) return nullptr;
            // A child joins the tree only when it is complete, so its own onNodeLoaded runs before
            // this code gives it a parent.
            holder->addChild(child);
        }
    }

    // Reached for the root after all its descendants, which is needed: tracks look up their nodes
    // in state.ids, and that is complete only now.
    if (node == state.root) {
        _addSequences(state, *state.document, state.manager);
        state.manager->setRootNode(node);
        // Ties the manager to its tree. For an included document, whose manager is not passed back
        // to the caller, this is the link through which it can be found.
        node->setUserObject(state.manager);
    }
    // Called from the leaves upwards, so a node sees its finished children. The root comes last in
    // its document, when the members of the other nodes have already been assigned.
    if (auto* listener = dynamic_cast<NodeLoadedListener*>(node)) listener->onNodeLoaded(node, loader);
    const std::string name = stringOf(value, "member");
    // The root is not assigned to itself. If this document is included, the "member" on the
    // include node names it in the outer document instead.
    if (node != state.root && !name.empty()) {
        node->setLayoutMemberName(name);
        if (auto* assigner = dynamic_cast<LayoutMemberAssigner*>(state.root)) {
            assigner->onAssignLayoutMember(state.root, name, node);
        }
    }
    return node;
}

Node* LayoutBuild::_buildInclude(State& state, const Value& value, const Size& parentSize, const std::string& path) {
    const std::string file = stringOf(value, "include");
    Node* node = _buildDocument(file, parentSize, nullptr);
    if (node == nullptr) {
        error += " (included by " + *state.file + " " + describe(value, path) + ")";
        return nullptr;
    }
    // The include node is laid out in the outer parent, and its keys replace what the included
    // root set for itself. Only the keys below have an effect here; others, such as "size" or
    // "anchor", must be given in the included file.
    const LayoutProperties p(&value, parentSize);
    if (p.has("position")) node->setPosition(p.getPosition("position"));
    if (p.has("scale")) {
        Point scale = p.getScale("scale");
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
    }
    if (p.has("rotation")) node->setRotation(p.getFloat("rotation"));
    if (p.has("visible")) node->setVisible(p.getBool("visible"));
    if (p.has("tag")) node->setTag(p.getInt("tag"));
    if (p.has("z")) node->setZOrder(p.getInt("z"));
    const std::string id = stringOf(value, "id");
    // Entered in the outer document's ids, so the outer sequences can animate the included root.
    if (!id.empty()) state.ids[id] = node;
    const std::string name = stringOf(value, "member");
    if (!name.empty()) {
        node->setLayoutMemberName(name);
        if (auto* assigner = dynamic_cast<LayoutMemberAssigner*>(state.root)) {
            assigner->onAssignLayoutMember(state.root, name, node);
        }
    }
    return node;
}

void LayoutBuild::_handleCustom(NodeLoader* loader, Node* node, Node* parent, const Value& value) {
    const Value* custom = member(value, "custom");
    if (custom == nullptr) return;
    for (const Value& p : custom->GetArray()) {
        const std::string name = stringOf(p, "name");
        // Indexing by key without a test relies on _checkCustom, which has made sure of all three
        // keys and of the value's type.
        const Value& v = p["value"];
        switch (choiceIndex(kCustomTypes, p["type"])) {
            case 0:
                loader->onHandlePropTypeString(node, parent, name, std::string(v.GetString(), v.GetStringLength()),
                                               _reader);
                break;
            case 1:
                loader->onHandlePropTypeFloat(node, parent, name, number(v), _reader);
                break;
            case 2:
                loader->onHandlePropTypeInt(node, parent, name, v.GetInt(), _reader);
                break;
            // Stands for "bool", the last of kCustomTypes.
            default:
                loader->onHandlePropTypeBool(node, parent, name, v.GetBool(), _reader);
                break;
        }
    }
}

void LayoutBuild::_addSequences(State& state, const Value& doc, AnimationManager* manager) {
    const Value* sequences = member(doc, "sequences");
    if (sequences == nullptr) return;
    manager->setRootNode(state.root);  // so that the root is not retained as a track node
    for (const Value& s : sequences->GetArray()) {
        AnimationSequence sequence;
        sequence.name = stringOf(s, "name");
        sequence.duration = number(s["duration"]);
        sequence.next = stringOf(s, "next");
        if (const Value* tracks = member(s, "tracks")) {
            for (const Value& t : tracks->GetArray()) {
                AnimationTrack track;
                // The at() cannot miss for a checked document: _checkSequences matched the id
                // against the same nodes whose ids the build has recorded.
                track.node = state.ids.at(stringOf(t, "node"));
                track.property = static_cast<AnimatedProperty>(choiceIndex(kProperties, t["property"]));
                for (const Value& k : t["keys"].GetArray()) {
                    AnimationKeyframe key;
                    key.time = number(k["time"]);
                    key.value = trackValue(track.property, k["value"]);
                    // A key without "easing" or "rate" keeps the defaults of AnimationKeyframe.
                    if (const Value* easing = member(k, "easing")) {
                        key.easing = static_cast<KeyframeEasing>(choiceIndex(kEasings, *easing));
                    }
                    if (const Value* rate = member(k, "rate")) key.rate = number(*rate);
                    track.keys.push_back(std::move(key));
                }
                sequence.tracks.push_back(std::move(track));
            }
        }
        manager->addSequence(sequence);
    }
}

// Must run while the read's pool still holds the nodes. An include may already have started its
// sequence when a later node fails, and each root and its manager refer to each other, so nodes
// are cleaned up and lose their user object before the pool lets go.
void LayoutBuild::abandon() {
    for (Node* node : _made) {
        node->cleanup();
        node->setUserObject(nullptr);
    }
    _made.clear();
}

// LayoutReader

LayoutReader::LayoutReader(NodeLoaderLibrary* library) : _library(library) { setDataSource(nullptr); }

// Gives back the reference that _read took on the manager of the last good read.
LayoutReader::~LayoutReader() {
    if (_animationManager) _animationManager->release();
}

LayoutReader* LayoutReader::create(NodeLoaderLibrary* library) {
    auto* reader = new LayoutReader(library);
    reader->autorelease();
    return reader;
}

// An empty source brings back the default, which resolves the name and reads the file through
// FileUtils; the constructor uses this to start with one. The same source serves the first file
// and its includes.
void LayoutReader::setDataSource(DataSource source) {
    if (source) {
        _dataSource = std::move(source);
        return;
    }
    _dataSource = [](const std::string& fileName) -> Data* {
        FileUtils* files = FileUtils::get();
        return files->getDataFromFile(files->fullPathForFilename(fileName));
    };
}

void LayoutReader::setMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }

Node* LayoutReader::readNodeGraphFromData(Data* data, const Size& parentSize, const std::string& fileName) {
    // Null data becomes an empty text, which fails as invalid JSON and so takes the usual error
    // path.
    return _read(data ? data->toString() : std::string(), parentSize, fileName);
}

Node* LayoutReader::readNodeGraphFromString(const std::string& text, const Size& parentSize,
                                            const std::string& fileName) {
    return _read(text, parentSize, fileName);
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& fileName, const Size& parentSize) {
    Data* data = _dataSource(fileName);
    if (data == nullptr || data->isNull()) {
        _lastError = fileName + ": cannot be read";
        // _read is not reached here, so the manager of the previous read has to be dropped by
        // hand; otherwise it would look like the result of this one.
        if (_animationManager) _animationManager->release();
        _animationManager = nullptr;
        emit(_lastError);
        return nullptr;
    }
    return _read(data->toString(), parentSize, fileName);
}

Node* LayoutReader::_read(const std::string& text, const Size& parentSize, const std::string& fileName) {
    RefPtr<LayoutReader> keep(this);  // a listener may drop the caller's reader
    if (_animationManager) _animationManager->release();
    _animationManager = nullptr;
    _lastError.clear();

    LayoutBuild build(this);
    Node* root = nullptr;
    AnimationManager* manager = nullptr;
    {
        // Everything the read makes lands here: a failed read frees it all
        // before returning, a good one hands the root to the caller's pool.
        AutoreleasePool pool;
        AutoreleasePool::push(&pool);
        // Nothing is built unless the layout and all its includes have passed, so most faults are
        // found without a node being made.
        if (build.check(fileName, text)) root = build.build(fileName, parentSize, &manager);
        if (root) {
            // Both references must be taken before the pool is popped, as the pool may hold the
            // only others. A root that is not null implies a manager, since _buildDocument sets it
            // just before returning the root.
            root->retain();
            manager->retain();
        } else {
            build.abandon();
        }
        // Cleared so that the reader does not keep pointing at a root it does not own once the
        // read is over.
        _documentRoot = nullptr;
        AutoreleasePool::pop(&pool);
    }
    if (root == nullptr) {
        _lastError = build.error;
        emit(_lastError);
        return nullptr;
    }
    _animationManager = manager;  // keeps the reference taken above
    // Balances the retain above, so the caller has to retain the root or add it to a parent before
    // its own pool clears.
    root->autorelease();          // and the caller's pool the root's
    return root;
}

}  // namespace eng
