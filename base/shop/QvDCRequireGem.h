#pragma once

// The gem prompt ("UI/QvDCRequireGem.ccbi"): offers to pay a price in gems
// for missing gold or mana, a timer finished at once or a boost. The opener
// sets the text, the price and the action that OK runs. When the player
// holds fewer gems than the price, OK opens the shop invitation instead of
// running the action. The frame closes on OK either way; the gems are taken
// by the server when the action's request arrives.

#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvDCRequireGem : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCRequireGem.ccbi";
    enum eResourceType { kGold = 0, kMana = 1 };

    ENG_CREATE_FUNC(QvDCRequireGem)
    QvDCRequireGem() = default;
    ~QvDCRequireGem() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    // Shows the frame's OK and cancel buttons, makes OK run onOK and shows the
    // default quick-finish text.
    void onEnter() override;

    void setText(const std::string& text);
    // Stores the price and shows it, red when the player holds fewer gems.
    void setGem(int gem);
    int getGem() const { return _gem; }
    // Titles and words the prompt for an amount of missing gold or mana and
    // prices it; another type only prices it.
    void setNeedResource(int type, int amount);
    void setOKCallback(eng::Object* target, eng::SEL_CallFuncN callback) {
        _okTarget = target;
        _okCallback = callback;
    }

    void onOK(eng::Object* sender);

    eng::LabelBMFont* getTextLabel() const { return m_pkTextDesc; }
    eng::LabelBMFont* getGemLabel() const { return m_pkTextGem; }

private:
    eng::LabelBMFont* m_pkTextDesc = nullptr;  // retained
    eng::LabelBMFont* m_pkTextGem = nullptr;   // retained
    eng::Object* _okTarget = nullptr;          // not retained: the opener outlives its prompt
    eng::SEL_CallFuncN _okCallback = nullptr;
    int _gem = 0;
};

using QvDCRequireGemLoader = QvNodeLoader<QvDCRequireGem, eng::LayerLoader>;
