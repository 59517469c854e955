#include "world/effects/QvEffectPool.h"

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/files/QvCCDataCache.h"
#include "engine/actions/EngAnimationManager.h"
#include "engine/nodes/EngSprite.h"
#include "world/effects/QvEffect.h"
#include "world/render/QvCCBiLoader.h"
#include "world/render/QvViewSupport.h"

// One layout file's entry: its texts as read, its effect's nodes as built
// and the effects kept for it.
class QvEffectPoolFile {
public:
    // A node as built, in tree order (a node, then its children's trees).
    // The first group is put back on a kept effect; the rest must still be
    // as built for the effect to be kept.
    struct Node {
        eng::Point position;
        eng::Point anchor;
        eng::Size size;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float rotation = 0.0f;
        bool visible = true;
        bool ignoreAnchor = false;
        eng::Color3B color;
        uint8_t opacity = 255;
        int zOrder = 0;  // the root's put back, the others' must match
        int tag = 0;

        const std::type_info* type = nullptr;
        size_t children = 0;
        bool userObject = false;
        void* userData = nullptr;
        eng::GLProgram* shader = nullptr;
        eng::Texture2D* texture = nullptr;
        eng::SpriteFrame* frame = nullptr;
        eng::Rect rect;
        bool flipX = false;
        bool flipY = false;
        eng::ShaderParameters* shaderParameters = nullptr;
    };

    QvEffectPool* pool = nullptr;     // null once the pool let it go
    bool keepable = false;            // its effect can be put back as built
    std::vector<unsigned char> text;  // the layout's, as read
    std::vector<Node> nodes;
    std::string autoPlay;
    std::vector<QvEffect*> kept;  // retained
};

namespace {

using FileNode = QvEffectPoolFile::Node;

bool isPlain(const eng::Node* node) {
    const std::type_info& type = typeid(*node);
    return type == typeid(eng::Node) || type == typeid(eng::NodeRGBA) || type == typeid(eng::Sprite);
}

FileNode stateOf(const eng::Node* node) {
    FileNode s;
    s.position = node->getPosition();
    s.anchor = node->getAnchorPoint();
    s.size = node->getContentSize();
    s.scaleX = node->getScaleX();
    s.scaleY = node->getScaleY();
    s.rotation = node->getRotation();
    s.visible = node->isVisible();
    s.ignoreAnchor = node->isIgnoreAnchorPointForPosition();
    if (const auto* rgba = dynamic_cast<const eng::RGBAProtocol*>(node)) {
        s.color = rgba->getColor();
        s.opacity = rgba->getOpacity();
    }
    s.zOrder = node->getZOrder();
    s.tag = node->getTag();
    s.type = &typeid(*node);
    s.children = node->getChildren().size();
    s.userObject = node->getUserObject() != nullptr;
    s.userData = node->getUserData();
    s.shader = node->getShaderProgram();
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
        s.texture = sprite->getTexture();
        s.frame = sprite->displayFrame();
        s.rect = sprite->getTextureRect();
        s.flipX = sprite->isFlipX();
        s.flipY = sprite->isFlipY();
        s.shaderParameters = sprite->getShaderParameters();
    }
    return s;
}

// The nodes of the tree in tree order; false when one below the root is
// not plain or has a timeline of its own (an included layout's root).
bool collect(const eng::Node* node, std::vector<FileNode>& out) {
    out.push_back(stateOf(node));
    for (const eng::Node* child : node->getChildren()) {
        if (!isPlain(child) || child->getUserObject() != nullptr || !collect(child, out)) {
            return false;
        }
    }
    return true;
}

// Whether the tree from `at` on is still as built in what is not put back.
bool asBuilt(const eng::Node* node, const std::vector<FileNode>& nodes, size_t& at, bool root) {
    if (at >= nodes.size()) {
        return false;
    }
    const FileNode& s = nodes[at++];
    if (typeid(*node) != *s.type || node->getChildren().size() != s.children || node->getUserData() != s.userData ||
        node->getShaderProgram() != s.shader) {
        return false;
    }
    if (!root && (node->getZOrder() != s.zOrder || node->getTag() != s.tag || node->getUserObject() != nullptr)) {
        return false;
    }
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
        if (sprite->getTexture() != s.texture || sprite->displayFrame() != s.frame ||
            !(sprite->getTextureRect() == s.rect) || sprite->isFlipX() != s.flipX || sprite->isFlipY() != s.flipY ||
            sprite->getShaderParameters() != s.shaderParameters) {
            return false;
        }
    }
    for (const eng::Node* child : node->getChildren()) {
        if (!asBuilt(child, nodes, at, false)) {
            return false;
        }
    }
    return true;
}

void putBack(eng::Node* node, const std::vector<FileNode>& nodes, size_t& at) {
    const FileNode& s = nodes[at++];
    node->setPosition(s.position);
    node->setAnchorPoint(s.anchor);
    node->setContentSize(s.size);
    node->setScaleX(s.scaleX);
    node->setScaleY(s.scaleY);
    node->setRotation(s.rotation);
    node->setVisible(s.visible);
    node->ignoreAnchorPointForPosition(s.ignoreAnchor);
    if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(node)) {
        rgba->setColor(s.color);
        rgba->setOpacity(s.opacity);
    }
    for (eng::Node* child : node->getChildren()) {
        putBack(child, nodes, at);
    }
}

// The layout's text in the data cache; null without the cache.
eng::Data* layoutText(const std::string& file) {
    QvSharedInstanceManager* r = qvview::registry();
    return r != nullptr && r->dataCache != nullptr ? r->dataCache->getCCData(file) : nullptr;
}

// The pool lets the entry go: its kept effects are released and its effects
// out in the world are not taken back.
void drop(std::shared_ptr<QvEffectPoolFile> file) {
    file->pool = nullptr;
    std::vector<QvEffect*> kept;
    kept.swap(file->kept);
    for (QvEffect* effect : kept) {
        effect->release();
    }
}

}  // namespace

QvEffectPool::~QvEffectPool() { clear(); }

void QvEffectPool::clear() {
    std::map<std::string, std::shared_ptr<QvEffectPoolFile>> files;
    files.swap(_files);
    for (auto& [name, file] : files) {
        drop(file);
    }
}

size_t QvEffectPool::getKeptCount(const std::string& file) const {
    auto found = _files.find(file);
    return found != _files.end() ? found->second->kept.size() : 0;
}

QvEffect* QvEffectPool::acquire(const std::string& file) {
    auto found = _files.find(file);
    const eng::Data* text = found != _files.end() ? layoutText(file) : nullptr;
    if (found != _files.end() && (text == nullptr || text->bytes() != found->second->text)) {
        std::shared_ptr<QvEffectPoolFile> old = std::move(found->second);
        _files.erase(found);
        drop(std::move(old));
        found = _files.end();
    }
    if (found != _files.end() && !found->second->kept.empty()) {
        QvEffectPoolFile& entry = *found->second;
        QvEffect* effect = entry.kept.back();
        entry.kept.pop_back();
        size_t at = 0;
        putBack(effect, entry.nodes, at);
        effect->setZOrder(entry.nodes.front().zOrder);
        effect->setTag(entry.nodes.front().tag);
        effect->_autoDestroy = true;
        // As the reader and the loader left it: the autoplay sequence at its
        // start, then the effect as its delegate.
        eng::AnimationManager* animation = effect->getAnimation();
        animation->setRootNode(effect);
        if (!entry.autoPlay.empty()) {
            animation->runAnimationsForSequenceNamed(entry.autoPlay);
        }
        animation->setDelegate(effect);
        effect->autorelease();  // the pool's reference, as a new effect's
        return effect;
    }
    QvEffect* effect = QvCCBiLoader::loadEffect(file);
    if (effect == nullptr) {
        return nullptr;
    }
    if (found == _files.end()) {
        auto entry = std::make_shared<QvEffectPoolFile>();
        entry->pool = this;
        if (const eng::Data* read = layoutText(file)) {
            entry->text = read->bytes();
        }
        eng::AnimationManager* animation = effect->getAnimation();
        entry->keepable = typeid(*effect) == typeid(QvEffect) && effect->getLabel() == nullptr &&
                          effect->getEmblem() == nullptr && effect->getAutoDestory() && animation != nullptr &&
                          animation == eng::AnimationManager::forRoot(effect) && collect(effect, entry->nodes);
        if (entry->keepable) {
            entry->autoPlay = animation->getAutoPlaySequenceName();
            entry->kept.reserve(kKeptPerFile);
        } else {
            entry->nodes.clear();
        }
        found = _files.emplace(file, std::move(entry)).first;
    }
    if (found->second->keepable) {
        effect->_poolFile = found->second;
    }
    return effect;
}

bool QvEffectPool::recycle(eng::Node* node) {
    auto* effect = dynamic_cast<QvEffect*>(node);
    QvEffectPoolFile* file = effect != nullptr ? effect->_poolFile.get() : nullptr;
    if (file == nullptr || file->pool != this || file->kept.size() >= kKeptPerFile || effect->getParent() != nullptr ||
        effect->getLabel() != nullptr || effect->getEmblem() != nullptr ||
        effect->getAnimation() != eng::AnimationManager::forRoot(effect)) {
        return false;
    }
    size_t at = 0;
    if (!asBuilt(effect, file->nodes, at, true) || at != file->nodes.size()) {
        return false;
    }
    effect->retain();
    file->kept.push_back(effect);
    return true;
}
