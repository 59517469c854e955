#pragma once

// The invitation to the shop ("UI/QvDCInviteShop.ccbi"): a ready text
// ("textDesc") and a shop button ("btnShop"). The button posts
// "GotoResourceShop" when m_iShopKind is 1, "GotoGemShop" otherwise (neither
// with a payload), then closes the dialog.

#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;

class QvDCInviteShop : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCInviteShop.ccbi";
    static constexpr int kShopKindResource = 1;

    ENG_CREATE_FUNC(QvDCInviteShop)
    QvDCInviteShop() = default;
    ~QvDCInviteShop() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    // Wires the shop button.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setText(const std::string& text);
    // Words the invitation for a gem price: "{num}" is what the player lacks.
    void setGem(int gem);
    eng::LabelBMFont* getTextLabel() const { return m_pkTextDesc; }
    QvButton* getShopButton() const { return m_pkShopButton; }

    void onClickShop(eng::Object* sender);

    int m_iShopKind = 0;

private:
    eng::LabelBMFont* m_pkTextDesc = nullptr;  // retained
    QvButton* m_pkShopButton = nullptr;        // retained
};

using QvDCInviteShopLoader = QvNodeLoader<QvDCInviteShop, eng::LayerLoader>;
