#pragma once

// The layout reader: builds a node tree from a layout document (the "qvl"
// format, see LAYOUT.md), with node loaders found by class name in a node
// loader library.
//
// One read, in order:
//  1. The whole document is checked first: it parses, carries the mark and a
//     root, every class is registered, every key has its type, ids are unique,
//     every include reads, checks and does not include itself (directly or
//     through others), every sequence's tracks name nodes of the document.
//     A failure gives a null root and one message naming the file and the node
//     (or sequence); no node is made.
//  2. Nodes are made in file order, each by its class's loader: the loader
//     creates the node and reads its base kind's keys (sizes and positions in
//     % resolve against the parent's content size, the root's against the
//     parent size passed in), then the reader hands each custom property to the
//     loader's handler for its type. Children follow, then the node's own
//     completion: a node that is a NodeLoadedListener hears onNodeLoaded
//     (children before parents, the root last), then its member is offered
//     to the document root, when that is a LayoutMemberAssigner, as
//     (root, name, node). The root's own member is not offered. Menu items and
//     controls ask the document root, when it is a LayoutSelectorResolver, for
//     their selectors by name; an unresolved name leaves them unbound.
//  3. An include reads the named document as a document of its own (its
//     members bind on its own root, its sequences go to its own manager, its
//     auto-play starts); its root takes the include node's place, with the
//     include node's position, scale, rotation, visibility, tag and z when
//     given, and the include node's member and id.
//  4. The document's animation manager gets its sequences and becomes the
//     root's user object before the root's onNodeLoaded; after it, the
//     auto-play sequence starts.
// A loader that fails to make its node, or makes one not of its kind, fails
// the read the same way; what was made is cleaned up and freed before the
// read returns. The root comes back autoreleased.
//
// Main thread only. Readers are cheap: make one per read, or reuse one.

#include "engine/base/EngData.h"
#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngMenu.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class AnimationManager;
class LayoutReader;
class Node;
class NodeLoader;

// A document root that binds its members: true when it took the node.
class LayoutMemberAssigner {
public:
    virtual ~LayoutMemberAssigner() = default;
    virtual bool onAssignLayoutMember(Object* target, const std::string& name, Node* node) = 0;
};

// A node that wants to hear when its subtree has been read.
class NodeLoadedListener {
public:
    virtual ~NodeLoadedListener() = default;
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

// A document root that resolves the selectors its layout names; null: unbound.
class LayoutSelectorResolver {
public:
    virtual ~LayoutSelectorResolver() = default;
    virtual SEL_MenuHandler onResolveMenuItemSelector(Object* target, const std::string& name) = 0;
    virtual SEL_ControlHandler onResolveControlSelector(Object* target, const std::string& name) = 0;
};

// The keys of one node as a loader reads them. The reader has checked their
// types; a getter gives its fallback when the key is absent.
class LayoutProperties {
public:
    bool has(const char* key) const;
    std::string getString(const char* key, const std::string& fallback = std::string()) const;
    float getFloat(const char* key, float fallback = 0.0f) const;
    int getInt(const char* key, int fallback = 0) const;
    bool getBool(const char* key, bool fallback = false) const;
    Color3B getColor(const char* key, const Color3B& fallback = Color3B()) const;
    // Two numbers.
    Point getPoint(const char* key, const Point& fallback = Point()) const;
    // Two numbers or "N%" strings, % of the parent's width and height.
    Point getPosition(const char* key, const Point& fallback = Point()) const;
    Size getSize(const char* key, const Size& fallback = Size()) const;
    // A number gives both axes.
    Point getScale(const char* key, const Point& fallback = Point(1.0f, 1.0f)) const;
    std::vector<float> getFloats(const char* key) const;
    std::vector<std::string> getStrings(const char* key) const;
    const Size& getParentSize() const { return _parentSize; }

private:
    friend class LayoutBuild;
    LayoutProperties(const void* object, const Size& parentSize) : _object(object), _parentSize(parentSize) {}
    const void* _object;  // the node's JSON object
    Size _parentSize;
};

// Makes the nodes of one class. A loader for a class of the client derives
// from the loader of its base kind and overrides createNode; one that reads
// custom properties overrides their handlers.
class NodeLoader : public Object {
public:
    static NodeLoader* loader();

    // Creates the node and reads its kind's keys; null (with *error set) when
    // creation fails or the node is not of the loader's kind.
    Node* loadNode(Node* parent, LayoutReader* reader, const LayoutProperties& properties, std::string* error);
    // The base kind, as layouts name it.
    virtual const char* getKindName() const { return "Node"; }

    // Custom properties of the node; by default they are dropped.
    virtual void onHandlePropTypeString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                        LayoutReader* reader);
    virtual void onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name, float value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeInt(Node* node, Node* parent, const std::string& name, int value,
                                     LayoutReader* reader);
    virtual void onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                                      LayoutReader* reader);

protected:
    virtual Node* createNode(Node* parent, LayoutReader* reader);
    // Reads this kind's keys after its base kind's; false when the node is not
    // of this kind.
    virtual bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader);
};

#define ENG_NODE_LOADER_CREATE(TYPE) \
    static TYPE* loader() {          \
        auto* l = new TYPE();        \
        l->autorelease();            \
        return l;                    \
    }

// The base kinds. Each reads the keys LAYOUT.md lists for it.
class LayerLoader : public NodeLoader {
public:
    ENG_NODE_LOADER_CREATE(LayerLoader)
    const char* getKindName() const override { return "Layer"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class LayerColorLoader : public LayerLoader {
public:
    ENG_NODE_LOADER_CREATE(LayerColorLoader)
    const char* getKindName() const override { return "LayerColor"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class SpriteLoader : public NodeLoader {
public:
    ENG_NODE_LOADER_CREATE(SpriteLoader)
    const char* getKindName() const override { return "Sprite"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class Scale9SpriteLoader : public NodeLoader {
public:
    ENG_NODE_LOADER_CREATE(Scale9SpriteLoader)
    const char* getKindName() const override { return "Scale9Sprite"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class LabelBMFontLoader : public NodeLoader {
public:
    ENG_NODE_LOADER_CREATE(LabelBMFontLoader)
    const char* getKindName() const override { return "LabelBMFont"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class LabelTTFLoader : public NodeLoader {
public:
    ENG_NODE_LOADER_CREATE(LabelTTFLoader)
    const char* getKindName() const override { return "LabelTTF"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class ScrollViewLoader : public LayerLoader {
public:
    ENG_NODE_LOADER_CREATE(ScrollViewLoader)
    const char* getKindName() const override { return "ScrollView"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class ControlLoader : public LayerLoader {
public:
    ENG_NODE_LOADER_CREATE(ControlLoader)
    const char* getKindName() const override { return "Control"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class MenuLoader : public LayerLoader {
public:
    ENG_NODE_LOADER_CREATE(MenuLoader)
    const char* getKindName() const override { return "Menu"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class MenuItemLoader : public NodeLoader {
public:
    ENG_NODE_LOADER_CREATE(MenuItemLoader)
    const char* getKindName() const override { return "MenuItem"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

class ParticleSystemLoader : public NodeLoader {
public:
    ENG_NODE_LOADER_CREATE(ParticleSystemLoader)
    const char* getKindName() const override { return "ParticleSystem"; }

protected:
    Node* createNode(Node* parent, LayoutReader* reader) override;
    bool readProperties(Node* node, Node* parent, const LayoutProperties& properties, LayoutReader* reader) override;
};

// Loaders by class name. The shared library holds the base kinds from the
// start; the client adds its classes once, before the first read.
class NodeLoaderLibrary {
public:
    NodeLoaderLibrary() = default;
    ~NodeLoaderLibrary();
    NodeLoaderLibrary(const NodeLoaderLibrary&) = delete;
    NodeLoaderLibrary& operator=(const NodeLoaderLibrary&) = delete;

    static NodeLoaderLibrary* sharedNodeLoaderLibrary();

    // The base kinds under their names: Node, Layer, LayerColor, Sprite,
    // Scale9Sprite, LabelBMFont, LabelTTF, ScrollView, Control, Menu, MenuItem,
    // ParticleSystem.
    void registerDefaultNodeLoaders();
    // Retains the loader; a name registered again gets the new loader.
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    // Null when the name is not registered.
    NodeLoader* getNodeLoader(const std::string& className) const;
    size_t size() const { return _loaders.size(); }
    void purge();

private:
    std::map<std::string, NodeLoader*> _loaders;  // retained
};

class LayoutReader : public Object {
public:
    // Gives a layout's bytes by file name (includes, readNodeGraphFromFile);
    // null or empty when there is no such file.
    using DataSource = std::function<Data*(const std::string& fileName)>;
    using MessageHandler = std::function<void(const std::string& message)>;

    // The library is not owned; it must outlive the reader.
    explicit LayoutReader(NodeLoaderLibrary* library);
    ~LayoutReader() override;
    static LayoutReader* create(NodeLoaderLibrary* library);

    // The root (autoreleased) or null. `fileName` names the document in
    // messages and in the include check.
    Node* readNodeGraphFromData(Data* data, const Size& parentSize, const std::string& fileName = "(data)");
    Node* readNodeGraphFromString(const std::string& text, const Size& parentSize,
                                  const std::string& fileName = "(data)");
    // The bytes from the data source.
    Node* readNodeGraphFromFile(const std::string& fileName, const Size& parentSize);

    // The manager of the document last read; null after a failed read. The
    // reader keeps it until the next read or its own end.
    AnimationManager* getAnimationManager() const { return _animationManager; }
    // During a read, the root of the document being read (loaders resolve on it).
    Node* getDocumentRoot() const { return _documentRoot; }
    // The message of the last failed read; empty after a good one.
    const std::string& getLastError() const { return _lastError; }
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return _library; }

    // Default: FileUtils, by full path of the file name.
    void setDataSource(DataSource source);

    // Process-wide: where failure messages go (default stderr); null restores it.
    static void setMessageHandler(MessageHandler handler);

private:
    friend class LayoutBuild;
    friend class NodeLoader;
    Node* _read(const std::string& text, const Size& parentSize, const std::string& fileName);

    NodeLoaderLibrary* _library;
    DataSource _dataSource;
    AnimationManager* _animationManager = nullptr;  // retained
    Node* _documentRoot = nullptr;
    std::string _lastError;
};

}  // namespace eng
