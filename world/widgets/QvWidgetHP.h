#pragma once

// The hit-point bars over buildings and units, read from
// "UI/QvWidgetBuildingHP.ccbi" and "UI/QvWidgetCharHP.ccbi" with the bar
// "kBar". While the hit points stand between 0 and the maximum (above it
// too) the bar shows, and with auto-hide it fades out 5 to 5.5 s after the
// last change; at exactly 100 % or 0 % (or without a maximum) it hides at
// once. The world view calls onChangedHP on hit-point changes.

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"

class QvBuilding;
class QvCharacter;
class QvProgressBar;

class QvWidgetHP : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr int kTagFade = 1016;
    static constexpr float kShowTime = 5.0f;
    static constexpr float kFadeTime = 0.5f;

    ENG_CREATE_FUNC(QvWidgetHP)
    ~QvWidgetHP() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node*, eng::NodeLoader*) override {}
    virtual int getCurHP() const { return 0; }
    virtual bool getAutoHide() const { return _autoHide; }
    virtual void setAutoHide(bool autoHide) { _autoHide = autoHide; }
    void onEnter() override;
    void onExit() override;

    void updateUI();
    // Brings the bar up to the hit points of its object.
    virtual void onChangedHP() { updateUI(); }
    void setMaxHP(int hp) { _maxHP = hp; }
    int getMaxHP() const { return _maxHP; }
    QvProgressBar* getBar() const { return _bar; }

    // The bar a view holds as its child with the tag, or null.
    static QvWidgetHP* getFrom(const eng::Node* view, int tag) {
        return dynamic_cast<QvWidgetHP*>(view->getChildByTag(tag));
    }
    // Replaces the view's bar (null: none).
    static void putOn(eng::Node* view, QvWidgetHP* widget, int tag) {
        view->removeChildByTag(tag);
        if (widget != nullptr) {
            view->addChild(widget, 0, tag);
        }
    }

private:
    void _onHideHP(float dt);

    QvProgressBar* _bar = nullptr;  // retained
    bool _autoHide = true;
    int _maxHP = 0;
};

// The bar over a building; over type 14000 it never hides and is drawn at
// scale 0.5.
class QvWidgetBuildingHP : public QvWidgetHP {
public:
    static constexpr int16_t kAlwaysShownType = 14000;
    ENG_CREATE_FUNC(QvWidgetBuildingHP)
    void setBuildingGameData(const QvBuilding* building);
    const QvBuilding* getBuildingGameData() const { return _building; }
    int getCurHP() const override;
    void onEnter() override;

private:
    const QvBuilding* _building = nullptr;  // the player state's
};

class QvWidgetCharHP : public QvWidgetHP {
public:
    ENG_CREATE_FUNC(QvWidgetCharHP)
    void setCharGameData(const QvCharacter* character);
    const QvCharacter* getCharGameData() const { return _character; }
    int getCurHP() const override;

private:
    const QvCharacter* _character = nullptr;  // the logic's
};
