/*
 * Applies changes to node trees and answers tile and distance queries for the current world. The
 * tree operations hand a lambda to one recursive walk, some through a filter by tag or by sprite
 * type, so they share its order and its handling of null. The queries look up the world through
 * the shared instance manager on each call and keep nothing, so a restarted world is picked up by
 * the next call. The drop search joins the tile map, the map system and the global table, and
 * stops at the first tile that passes. The zoom and vector functions work from their arguments
 * alone.
 */
#include "world/render/QvRenderUtil.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/actions/EngAnimationManager.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngNode.h"
#include "engine/nodes/EngParticle.h"
#include "engine/nodes/EngSprite.h"
#include "logic/QvUtil.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTableRows.h"
#include "world/map/QvScrollZoomUtil.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRenderInfo.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

// The cast yields null both for a null object and for one that is no node, which ends the
// recursion. The children are read only after the visitor returns, so children it adds to the node
// are walked as well.
void walk(eng::Object* object, const std::function<void(eng::Node*)>& visit) {
    auto* node = dynamic_cast<eng::Node*>(object);
    if (node == nullptr) {
        return;
    }
    visit(node);
    for (eng::Node* child : node->getChildren()) {
        walk(child, visit);
    }
}

// The tag only decides whether the visitor is called. The walk still goes below a node that does
// not match, so a match can lie under it.
void walkTagged(eng::Object* root, int tag, const std::function<void(eng::Node*)>& visit) {
    walk(root, [tag, &visit](eng::Node* node) {
        if (node->getTag() == tag) {
            visit(node);
        }
    });
}

void walkSprites(eng::Object* root, const std::function<void(eng::Sprite*)>& visit) {
    walk(root, [&visit](eng::Node* node) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
            visit(sprite);
        }
    });
}

// One action may go to many nodes, so each gets a clone and the one passed in is itself never run.
// The tag is set on the clone so that the stop operations can find it later. The action must not
// be null; the callers check that.
void runCopy(eng::Node* node, const eng::FiniteTimeAction* action) {
    eng::Action* copy = action->clone();
    copy->setTag(action->getTag());
    node->runAction(copy);
}

// The check comes first so that sharedInstance() is not called while no instance exists. The two
// getters below build on this, so a tile map or grid that is not null implies an existing
// instance.
QvWorldRender* worldRender() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->worldRender : nullptr;
}

QvTiledMap* tiledMap() {
    QvWorldRender* world = worldRender();
    return world != nullptr ? world->getTiledMap() : nullptr;
}

QvBuildingRenderInfo* grid() {
    QvWorldRender* world = worldRender();
    return world != nullptr ? world->getBuildingRenderInfo() : nullptr;
}

float distance(const eng::Point& a, const eng::Point& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void QvRenderUtil::runActionWithTag(eng::Object* root, int tag, eng::FiniteTimeAction* action) {
    if (action != nullptr) {
        walkTagged(root, tag, [action](eng::Node* node) { runCopy(node, action); });
    }
}

void QvRenderUtil::visitWithTag(eng::Object* root, int tag, const std::function<void(eng::Node*)>& visit) {
    walkTagged(root, tag, visit);
}

void QvRenderUtil::stopActionWithTag(eng::Object* root, int nodeTag, int actionTag) {
    walkTagged(root, nodeTag, [actionTag](eng::Node* node) { node->stopActionByTag(actionTag); });
}

void QvRenderUtil::setColorWithTag(eng::Object* root, int tag, const eng::Color3B& color) {
    walkTagged(root, tag, [&color](eng::Node* node) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
            sprite->setColor(color);
        }
    });
}

void QvRenderUtil::setScaleWithTag(eng::Object* root, int tag, float scale) {
    walkTagged(root, tag, [scale](eng::Node* node) { node->setScale(scale); });
}

void QvRenderUtil::setFlipWithTag(eng::Object* root, int tag, bool flipX, bool flipY) {
    walkTagged(root, tag, [flipX, flipY](eng::Node* node) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
            sprite->setFlipX(flipX);
            sprite->setFlipY(flipY);
        }
    });
}

void QvRenderUtil::setVisibleWithTag(eng::Object* root, int tag, bool visible) {
    walkTagged(root, tag, [visible](eng::Node* node) { node->setVisible(visible); });
}

void QvRenderUtil::runActionWithType(eng::Object* root, eng::FiniteTimeAction* action) {
    if (action != nullptr) {
        walkSprites(root, [action](eng::Sprite* sprite) { runCopy(sprite, action); });
    }
}

void QvRenderUtil::stopActionWithType(eng::Object* root, int actionTag) {
    walkSprites(root, [actionTag](eng::Sprite* sprite) { sprite->stopActionByTag(actionTag); });
}

void QvRenderUtil::setColor(eng::Object* root, const eng::Color3B& color) {
    walkSprites(root, [&color](eng::Sprite* sprite) { sprite->setColor(color); });
}

void QvRenderUtil::setAlpha(eng::Object* root, int alpha) {
    // The mask wraps and does not saturate: 256 becomes 0, and -1 becomes 255.
    walkSprites(root, [alpha](eng::Sprite* sprite) { sprite->setOpacity(static_cast<uint8_t>(alpha & 0xff)); });
}

void QvRenderUtil::resetParticle(eng::Object* root) {
    walk(root, [](eng::Node* node) {
        if (auto* particles = dynamic_cast<eng::ParticleSystem*>(node)) {
            particles->resetSystem();
        }
    });
}

void QvRenderUtil::refineParticlePositionType(eng::Object* root) {
    walk(root, [](eng::Node* node) {
        auto* particles = dynamic_cast<eng::ParticleSystem*>(node);
        if (particles == nullptr) {
            return;
        }
        // A system with any other tag keeps the position type it has.
        if (node->getTag() == kParticleRelativeTag) {
            particles->setPositionType(eng::ParticleSystem::kPositionTypeRelative);
        } else if (node->getTag() == kParticleGroupedTag) {
            particles->setPositionType(eng::ParticleSystem::kPositionTypeGrouped);
        }
    });
}

eng::Point QvRenderUtil::getScreenCenterTile() {
    const QvTiledMap* map = tiledMap();
    if (map == nullptr) {
        return eng::Point();
    }
    const eng::Size window = eng::Director::get()->getWinSize();
    return map->getTileCoordinate(eng::Point(window.width * 0.5f, window.height * 0.5f));
}

eng::Point QvRenderUtil::getNearestFreeAreaOnTile(const eng::Point& tile, const eng::Size& size, bool* found) {
    if (const QvBuildingRenderInfo* info = grid()) {
        return info->getNearestFreeArea(tile, size, found);
    }
    if (found != nullptr) {
        *found = false;
    }
    // The tile comes back unchanged, which looks just like a free tile, so a caller that must tell
    // the two apart has to pass `found`.
    return tile;
}

int16_t QvRenderUtil::getNearestBuildingOnTile(const eng::Point& tile, int rings) {
    const QvBuildingRenderInfo* info = grid();
    return info != nullptr ? info->getNearestBuilding(tile, rings) : int16_t{-1};
}

// Clamps each axis to the range the footprint covers. With anchor 10 and size 3 the range is 10 -
// 3 + 1 = 8 to 10, so 5 becomes 8, 9 stays and 20 becomes 10. The bounds lose their fractions, but
// a fractional tile inside the range keeps its own.
eng::Point QvRenderUtil::getNearestAreaTileFromTile(const eng::Point& tile, const eng::Point& anchor,
                                                    const eng::Size& size) {
    const float xs = static_cast<float>(static_cast<int>(anchor.x - size.width + 1.0f));
    const float ys = static_cast<float>(static_cast<int>(anchor.y - size.height + 1.0f));
    const float xe = static_cast<float>(static_cast<int>(anchor.x));
    const float ye = static_cast<float>(static_cast<int>(anchor.y));
    return eng::Point(std::min(std::max(tile.x, xs), xe), std::min(std::max(tile.y, ys), ye));
}

float QvRenderUtil::getPixelDistanceBetTilePos(const eng::Point& a, const eng::Point& b) {
    const QvTiledMap* map = tiledMap();
    return map != nullptr ? distance(map->getWorldCoordinate(a), map->getWorldCoordinate(b)) : 0.0f;
}

float QvRenderUtil::getPixelDistanceBetTileAndWorld(const eng::Point& tile, const eng::Point& world) {
    const QvTiledMap* map = tiledMap();
    return map != nullptr ? distance(map->getWorldCoordinate(tile), world) : 0.0f;
}

void QvRenderUtil::doPinchZoom(float t, float fromScale, float toScale, const eng::Point& pivot,
                               const eng::Size& contentSize, const eng::Size& viewSize, eng::Node* node) {
    if (node == nullptr) {
        return;
    }
    // The pivot must be converted before setScale(), while the node still has the scale under
    // which the pivot was seen.
    const eng::Point q = node->convertToNodeSpace(pivot);
    const float s0 = node->getScale();
    // The scale comes from the two end values and not from the current one, so steps do not add
    // up. `t` is not limited here; from 1 to 2 at 0.25 gives 1.25.
    const float s1 = fromScale + (toScale - fromScale) * t;
    node->setScale(s1);
    // Content at q moves by q * (s1 - s0) when the scale changes, and the position takes that
    // back. At x = -50 and scale 1, a pivot at 100 has q = 150; scale 2 gives x = -200, and -200 +
    // 300 is 100 again. The clamp comes last and may shift the pivot near the content's edge.
    node->setPosition(QvScrollZoomUtil::clampPosition(node->getPosition() - q * (s1 - s0), s1, viewSize, contentSize));
}

// Clockwise with y pointing up: (1, 0) turned by 90 degrees gives (0, -1).
eng::Point QvRenderUtil::rotateCW(const eng::Point& v, float degrees) {
    const float r = degrees * kRadiansPerDegree;
    const float c = std::cos(r), s = std::sin(r);
    return eng::Point(v.x * c + v.y * s, -v.x * s + v.y * c);
}

eng::Point QvRenderUtil::rotateCCW(const eng::Point& v, float degrees) {
    const float r = degrees * kRadiansPerDegree;
    const float c = std::cos(r), s = std::sin(r);
    return eng::Point(v.x * c - v.y * s, v.x * s + v.y * c);
}

float QvRenderUtil::getDegree(const eng::Point& a, const eng::Point& b) {
    const float lengths = std::sqrt(a.x * a.x + a.y * a.y) * std::sqrt(b.x * b.x + b.y * b.y);
    // Without this, 0 / 0 would give NaN, which the clamp below turns into -1, and a zero vector
    // would be reported as 180 degrees.
    if (lengths == 0.0f) {
        return 0.0f;
    }
    // Rounding can put the cosine of equal or opposite vectors just past 1.
    const float cosine = std::min(1.0f, std::max(-1.0f, (a.x * b.x + a.y * b.y) / lengths));
    return static_cast<float>(std::acos(static_cast<double>(cosine))) * kDegreesPerRadian;
}

bool QvRenderUtil::checkAnimation(const eng::AnimationManager* manager, const char* name) {
    return manager != nullptr && name != nullptr && manager->hasSequenceNamed(name);
}

bool QvRenderUtil::getTroopPlacablePos(QvTile charTile, int rings, QvTile* found) {
    const QvTiledMap* map = tiledMap();
    const QvSharedInstanceManager* registry = QvSharedInstanceManager::peekInstance();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    // The map has to be tested first: the registry is used without a null check of its own, and a
    // map that is not null shows that the instance exists.
    if (map == nullptr || registry->mapSystem == nullptr || global == nullptr) {
        return false;
    }
    const float density = registry->gameData != nullptr ? registry->gameData->getPixelDensity() : 1.0f;
    const float radius = static_cast<float>(global->pixel_select_tolerance) * density;
    const eng::Point reference = map->getWorldCoordinateFromCharTile(charTile);
    // Each building tile holds two half-size tiles per axis, so a map of 7 by 5 is searched as 14
    // by 10.
    const int width = static_cast<int>(map->getMapSize().width) * 2;
    const int height = static_cast<int>(map->getMapSize().height) * 2;
    QvBuildingRenderInfo::stRing ring;
    // Starts at ring 1, so the touched tile itself is never offered. The ring object lives outside
    // the loop because advance() is called on the same one for each radius.
    for (int i = 1; i <= rings; ++i) {
        if (!ring.advance(charTile.x, charTile.y, i, width, height)) {
            return false;
        }
        for (const auto& [cx, cy] : ring.cells(charTile.x, charTile.y, i)) {
            const QvTile candidate(static_cast<int8_t>(cx), static_cast<int8_t>(cy));
            // The map system is asked about the building tile, while the distance is measured from
            // the half-size tile. The first hit in ring order wins, even if a later cell of the
            // same ring lies nearer to the touch.
            if (registry->mapSystem->isTroopPlacable(QvUtil::charTile2buildingTile(cx, cy)) &&
                distance(map->getWorldCoordinateFromCharTile(candidate), reference) <= radius) {
                if (found != nullptr) {
                    *found = candidate;
                }
                return true;
            }
        }
    }
    return false;
}
