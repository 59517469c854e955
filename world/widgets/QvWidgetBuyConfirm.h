#pragma once

// The OK / Cancel widget over a building being placed after a purchase, read
// from "UI/QvWidgetBuyConfirm.ccbi" ("btnOK", "btnCancel"). OK is enabled
// while the building stands free ("onBuyBuildingMoved"); both post
// "onBuyConfirm" with the answer. QvUIManager shows and hides it.

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvBuilding;
class QvButton;

class QvWidgetBuyConfirm : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvWidgetBuyConfirm.ccbi";

    ENG_CREATE_FUNC(QvWidgetBuyConfirm)
    ~QvWidgetBuyConfirm() override;
    bool init() override;
    void onExit() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setBuildingGameData(const QvBuilding* building) { _building = building; }
    const QvBuilding* getBuildingGameData() const { return _building; }
    void updateUI(bool overlapping);
    void onOKClicked(eng::Object* sender = nullptr);
    void onCancelClicked(eng::Object* sender = nullptr);
    QvButton* getOKButton() const { return _btnOK; }
    QvButton* getCancelButton() const { return _btnCancel; }

private:
    void _onBuyBuildingMoved(eng::Object* payload);

    const QvBuilding* _building = nullptr;
    QvButton* _btnOK = nullptr;      // retained
    QvButton* _btnCancel = nullptr;  // retained
};

using QvWidgetBuyConfirmLoader = QvNodeLoader<QvWidgetBuyConfirm, eng::LayerLoader>;
