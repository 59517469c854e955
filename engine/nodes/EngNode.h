#pragma once

// The scene-graph node.
//
// Children are kept sorted by z order, then by order of arrival (the order in
// which they were added or last reordered). A node owns one reference to each
// child. getChildren() is the live list: copy it before removing children
// while walking it.
//
// Life cycle: a node "runs" while it is in the tree of the running scene.
// Adding a child to a running node calls the child's onEnter() and then (once
// the parent's own enter transition has finished) onEnterTransitionDidFinish();
// removing a running child calls onExitTransitionDidStart() and onExit(), and
// with clean-up also cleanup() (stop actions, drop timers, recursively). Node::onEnter marks the node running and
// resumes its timers and actions, then enters the children in order; so a parent's enter runs before its children's.
// Node::onExit pauses the node, marks it not running, then exits the children. Timers and actions set up before a node
// runs stay paused until it enters.
//
// Geometry: the position is the anchor point's place in the parent's space;
// with ignoreAnchorPointForPosition(true) it is the place of the node's
// lower-left corner instead (scaling and rotation still turn about the
// anchor). Rotation is in degrees, clockwise. The bounding box is the content
// rectangle mapped into the parent's space.

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

#include <climits>
#include <string>
#include <vector>

namespace eng {

class Action;
class GLProgram;
class Touch;

class Node : public Object {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // Tree.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // First child with the tag, in child order; null when none.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    int getChildrenCount() const { return static_cast<int>(_children.size()); }
    Node* getParent() const { return _parent; }
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // New z order; the child goes after the others of that z.
    virtual void reorderChild(Node* child, int zOrder);
    int getZOrder() const { return _zOrder; }
    // Reorders within the parent when there is one.
    virtual void setZOrder(int zOrder);
    unsigned getOrderOfArrival() const { return _orderOfArrival; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // The member name the layout reader read this node with; empty otherwise.
    const std::string& getLayoutMemberName() const { return _layoutMemberName; }
    void setLayoutMemberName(const std::string& name) { _layoutMemberName = name; }
    virtual void* getUserData() const { return _userData; }
    virtual void setUserData(void* data) { _userData = data; }
    Object* getUserObject() const { return _userObject; }
    void setUserObject(Object* object);  // retained

    // Geometry.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Point(x, _position.y)); }
    void setPositionY(float y) { setPosition(Point(_position.x, y)); }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return _anchorPoint; }
    Point getAnchorPointInPoints() const;
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    // The x scale; use getScaleX/Y when they differ.
    float getScale() const { return _scaleX; }
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    Rect boundingBox() const;
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // Relative to the anchor point instead of the lower-left corner.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;

    // Life cycle hooks.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Scheduling on the director's scheduler with this node as target.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_Schedule selector);  // every step
    void schedule(SEL_Schedule selector, float interval);
    void schedule(SEL_Schedule selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_Schedule selector, float delay);
    void unschedule(SEL_Schedule selector);
    bool isScheduled(SEL_Schedule selector) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Actions on the director's action manager with this node as target.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // The program the node would draw with (see EngGLProgram.h); retained.
    virtual void setShaderProgram(GLProgram* program);
    GLProgram* getShaderProgram() const { return _shaderProgram; }

    // Drawing is a no-op; visit walks the visible tree.
    virtual void visit();
    virtual void draw();

    static constexpr int kInvalidTag = -1;

protected:
    void _insertChild(Node* child, int zOrder);
    void _detachChild(Node* child, bool cleanup);

private:
    std::vector<Node*> _children;
    Node* _parent = nullptr;
    int _zOrder = 0;
    unsigned _orderOfArrival = 0;
    int _tag = kInvalidTag;
    std::string _layoutMemberName;
    void* _userData = nullptr;
    Object* _userObject = nullptr;
    Point _position;
    Point _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _running = false;
    bool _transitionFinished = false;  // between onEnterTransitionDidFinish and the exit
    GLProgram* _shaderProgram = nullptr;
};

// Colour and opacity for the node kinds that carry them.
class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) { _color = color; }
    virtual const Color3B& getColor() const { return _color; }
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    virtual uint8_t getOpacity() const { return _opacity; }

protected:
    Color3B _color;
    uint8_t _opacity = 255;
};

class NodeRGBA : public Node, public RGBAProtocol {
public:
    static NodeRGBA* create();
};

}  // namespace eng
