/*
 * Implements the node tree: ownership and order of children, life cycle hooks, coordinate
 * transforms, and the hand-over of timers and actions to the director's scheduler and action
 * manager. Adding or removing a child of a running node drives its hooks, which then pass down the
 * tree through walkChildren(). That walk works on a retained copy of the child list, so hooks may
 * change the tree meanwhile. Transforms are computed from the geometry fields on each call, with
 * nothing cached to invalidate.
 */
#include "engine/nodes/EngNode.h"

#include "engine/actions/EngAction.h"
#include "engine/actions/EngActionManager.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "engine/media/EngGLProgram.h"
#include "engine/nodes/EngTouch.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
unsigned g_nextArrival = 1;

Scheduler* scheduler() { return Director::get()->getScheduler(); }
ActionManager* actions() { return Director::get()->getActionManager(); }

// The children a walk visits, retained, on one stack that nested walks share:
// each walk pushes its own on top and pops them when it ends, so a steady
// walk allocates nothing. Never freed: a node may exit during static
// destruction.
std::vector<Node*>& walkStack() {
    static auto* stack = new std::vector<Node*>();
    return *stack;
}

// Calls visit(child) on each child the node had when the walk began, held
// alive through the walk, in order; children removed or added meanwhile are
// left to visit() to tell apart (it sees their parent).
template <class Visit>
void walkChildren(const std::vector<Node*>& children, Visit visit) {
    // Marks one walk's slice of the shared stack. If an outer walk holds slots 0 to 2, a nested
    // one pushes from slot 3 and cuts the stack back to 3 when done, leaving the outer slice
    // intact.
    struct Part {
        std::vector<Node*>& stack;
        size_t base;
        size_t end;
        // Released in the walk's order; a release that ends a node may walk
        // again, above this part.
        ~Part() {
            for (size_t i = base; i < end; ++i) stack[i]->release();
            stack.resize(base);
        }
    };
    std::vector<Node*>& stack = walkStack();
    Part part{stack, stack.size(), stack.size()};
    for (Node* child : children) {
        // The end moves only after the retain, so the destructor releases just the children that
        // were really retained.
        stack.push_back(child);
        child->retain();
        ++part.end;
    }
    // By index: a nested walk may move the stack's storage.
    for (size_t i = part.base; i < part.end; ++i) visit(stack[i]);
}
}  // namespace

Node* Node::create() { return createObject<Node>(); }

Node::Node() = default;

Node::~Node() {
    for (Node* child : _children) {
        // A child may outlive this node through another reference, so its parent pointer is
        // cleared before the release.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (_userObject) _userObject->release();
    if (_shaderProgram) _shaderProgram->release();
}

bool Node::init() { return true; }

// Keeps the z order and tag the child already has; null passes through to the last overload, which
// ignores it.
void Node::addChild(Node* child) { addChild(child, child ? child->_zOrder : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->_tag : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    // A child that still has a parent is silently refused: remove it there first.
    if (child == nullptr || child->_parent != nullptr || child == this) return;
    child->retain();
    child->_tag = tag;
    child->_parent = this;
    _insertChild(child, zOrder);
    // Parent, tag and place in the list are all set by now, so the child's onEnter() can rely on
    // them.
    if (_running) {
        child->onEnter();
        // Otherwise the parent's own finish reaches the child.
        if (_transitionFinished && child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::_insertChild(Node* child, int zOrder) {
    child->_zOrder = zOrder;
    child->_orderOfArrival = g_nextArrival++;
    // The children stay in z order, each z in order of arrival: the new one
    // goes after every child of its z or below.
    auto pos = std::upper_bound(_children.begin(), _children.end(), zOrder,
                                [](int z, const Node* n) { return z < n->_zOrder; });
    // Among z orders -1, 0, 0, 2 a new 0 goes to index 3, just before the 2. The binary search
    // needs the list sorted already.
    _children.insert(pos, child);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->_parent != this) return;
    _detachChild(child, cleanup);
}

// Runs the exit hooks and clean-up while the child is still linked, so they can reach the parent,
// and unlinks it afterwards.
void Node::_detachChild(Node* child, bool cleanup) {
    RefPtr<Node> hold(child);  // alive through its exit hooks
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks may have moved it already.
    auto it = std::find(_children.begin(), _children.end(), child);
    // If a hook already removed the child, the list's reference went with it; a second release
    // would be one too many.
    if (it == _children.end()) return;
    _children.erase(it);
    child->_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Each removal erases from _children, so the loop goes over a copy.
    std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot) removeChild(child, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (child == nullptr || child->_parent != this) return;
    // Found from the first child of its z on, then moved past the children
    // between its place and its new one: after every other child of its new
    // z or below, where a removal and an insertion would put it.
    const int old = child->_zOrder;
    const auto above = [](int z, const Node* n) { return z < n->_zOrder; };
    auto at = std::find(
        std::lower_bound(_children.begin(), _children.end(), old, [](const Node* n, int z) { return n->_zOrder < z; }),
        _children.end(), child);
    // Falls back to a scan from the front, as the rotations below need the child's true place.
    if (at == _children.end()) at = std::find(_children.begin(), _children.end(), child);
    child->_zOrder = zOrder;
    child->_orderOfArrival = g_nextArrival++;
    if (zOrder >= old) {
        // Moving a to z 1 in a0 b0 c1 gives b0 c1 a1. The search starts past the child, whose z
        // has already changed and would break the sorted range. An unchanged z also comes here and
        // puts the child behind its equals.
        std::rotate(at, at + 1, std::upper_bound(at + 1, _children.end(), zOrder, above));
    } else {
        // Moving c to z 0 in a0 b1 c2 gives a0 c0 b1.
        std::rotate(std::upper_bound(_children.begin(), at, zOrder, above), at, at + 1);
    }
}

void Node::setZOrder(int zOrder) {
    if (_parent) {
        _parent->reorderChild(this, zOrder);
    } else {
        // Without a parent the value is just stored, and addChild(child) uses it later.
        _zOrder = zOrder;
    }
}

void Node::setUserObject(Object* object) {
    // Retain before release, so setting the same object again cannot destroy it in between.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

void Node::setPosition(const Point& position) { _position = position; }
void Node::setAnchorPoint(const Point& anchor) { _anchorPoint = anchor; }
Point Node::getAnchorPointInPoints() const {
    return Point(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}
void Node::ignoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScale(float scale) {
    _scaleX = scale;
    _scaleY = scale;
}
void Node::setScaleX(float scale) { _scaleX = scale; }
void Node::setScaleY(float scale) { _scaleY = scale; }
void Node::setRotation(float degrees) { _rotation = degrees; }
void Node::setVisible(bool visible) { _visible = visible; }

AffineTransform Node::nodeToParentTransform() const {
    const float radians = _rotation * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    AffineTransform t;
    t.a = c * _scaleX;
    // The minus sign makes rotation clockwise with y pointing up: at 90 degrees the point (1, 0)
    // turns to (0, -1).
    t.b = -s * _scaleX;
    t.c = s * _scaleY;
    t.d = c * _scaleY;
    Point anchor = getAnchorPointInPoints();
    Point place = _position;
    if (_ignoreAnchorPointForPosition) place = place + anchor;
    // The offset is chosen so that the anchor lands on place whatever the scale and rotation. For
    // a 100 by 50 node with anchor (0.5, 0.5) at (10, 10), unscaled, the corner falls at (-40,
    // -15), or at (10, 10) when the anchor is ignored.
    t.tx = place.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = place.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverse(); }

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Applies the node's own transform first, then each ancestor's up to and including the root.
    for (const Node* p = _parent; p != nullptr; p = p->_parent) t = t.then(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Rect Node::boundingBox() const {
    // A 100 by 50 node scaled by 2, with anchor (0.5, 0.5) at (200, 100), gives a box from (100,
    // 50) of size 200 by 100.
    return nodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Point Node::convertToNodeSpace(const Point& world) const { return worldToNodeTransform().apply(world); }
Point Node::convertToWorldSpace(const Point& local) const { return nodeToWorldTransform().apply(local); }
Point Node::convertToNodeSpaceAR(const Point& world) const {
    // The anchor is subtracted unscaled, because node space lies before the node's own scale and
    // rotation.
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}
Point Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }
Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

void Node::onEnter() {
    // Set before the walk, so a child added by a hook is entered by addChild() itself; the walk's
    // copy does not include it.
    _running = true;
    resumeSchedulerAndActions();
    walkChildren(_children, [this](Node* child) {
        // An earlier sibling's hook may have moved this child, stopped this node, or removed and
        // added the child again so that it already runs.
        if (child->_parent == this && _running && !child->_running) child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk, so that addChild() sends this call to children that hooks add
    // meanwhile.
    _transitionFinished = true;
    walkChildren(_children, [this](Node* child) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    _transitionFinished = false;
    walkChildren(_children, [this](Node* child) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the walk, so children added by exit hooks are not entered.
    _running = false;
    _transitionFinished = false;
    walkChildren(_children, [this](Node* child) {
        if (child->_parent == this && child->_running) child->onExit();
    });
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    walkChildren(_children, [this](Node* child) {
        if (child->_parent == this) child->cleanup();
    });
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
// The last argument asks for a paused start when the node is not running; onEnter() resumes it.
// Timers and actions below do the same.
void Node::scheduleUpdateWithPriority(int priority) { scheduler()->scheduleUpdate(this, priority, !_running); }
void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }
void Node::schedule(SEL_Schedule selector) { schedule(selector, 0.0f); }
void Node::schedule(SEL_Schedule selector, float interval) {
    schedule(selector, interval, Scheduler::kRepeatForever, 0.0f);
}
void Node::schedule(SEL_Schedule selector, float interval, unsigned repeat, float delay) {
    scheduler()->schedule(selector, this, interval, repeat, delay, !_running);
}
// A single call is expressed as zero repeats after the delay.
void Node::scheduleOnce(SEL_Schedule selector, float delay) { schedule(selector, 0.0f, 0, delay); }
void Node::unschedule(SEL_Schedule selector) { scheduler()->unschedule(selector, this); }
bool Node::isScheduled(SEL_Schedule selector) const {
    return scheduler()->isScheduled(selector, const_cast<Node*>(this));
}
void Node::unscheduleAllSelectors() { scheduler()->unscheduleAllForTarget(this); }
void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}
void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

Action* Node::runAction(Action* action) {
    // Null is accepted and returned; otherwise the same action comes back, so a caller can keep or
    // tag it.
    if (action == nullptr) return nullptr;
    actions()->addAction(action, this, !_running);
    return action;
}
void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }
// Unlike the tag version, this passes no target, so the action is identified by its pointer alone.
void Node::stopAction(Action* action) { actions()->removeAction(action); }
void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, const_cast<Node*>(this)); }
unsigned Node::numberOfRunningActions() const {
    return actions()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::setShaderProgram(GLProgram* program) {
    // The new program is retained first, in case it is the one already set.
    if (program) program->retain();
    if (_shaderProgram) _shaderProgram->release();
    _shaderProgram = program;
}

void Node::visit() {
    // Hiding a node skips its whole subtree, but its timers and actions go on.
    if (!_visible) return;
    // The children stand in z order: those below zero, this node, the rest.
    const size_t count = _children.size();
    size_t i = 0;
    // With children at z -1, 0 and 3 the order is -1, this node, 0, 3. The count is read once and
    // children are not retained here, so draw() must leave the child list alone.
    for (; i < count && _children[i]->_zOrder < 0; ++i) _children[i]->visit();
    draw();
    for (; i < count; ++i) _children[i]->visit();
}

void Node::draw() {}

NodeRGBA* NodeRGBA::create() { return createObject<NodeRGBA>(); }

}  // namespace eng
