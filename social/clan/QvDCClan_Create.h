#pragma once

// The clan create and edit page ("UI/QvDCClan_Create.ccbi"). Create mode:
// a name, the join method, the crown limit and an emblem, checked and
// confirmed, paid in gold or, when the gold is short, in gems after the gem
// prompt; posts "onCreateClan". Modify mode: the player's clan's settings
// without the name; posts "onModifyClan" and closes its dialog.
//
// Also here: the emblem button QvUIClanMarkSlot ("UI/QvUIClanMarkSlot.ccbi").

#include <string>
#include <vector>

#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvEditBox;
class QvStaticLabelBMFont;
class QvUITimeResourceButton;

class QvUIClanMarkSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanMarkSlot.ccbi";

    ENG_CREATE_FUNC(QvUIClanMarkSlot)
    ~QvUIClanMarkSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;

    // Shows the emblem of the id (a signed 8-bit value) and keeps the id;
    // without an emblem row nothing changes.
    void setClanMarkID(int id);
    int getClanMarkID() const { return _markID; }
    eng::Node* getLoadNode() const { return _kLoad; }

private:
    int _markID = 0;
    eng::Node* _kLoad = nullptr;  // retained
};

class QvDCClan_Create : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCClan_Create.ccbi";
    static constexpr const char* kEditTitle = "Dialog_Title_Guild_Edit";
    static constexpr int kMaxNameLength = 12;
    static constexpr int kGridColumns = 6;
    static constexpr int kCrownStep = 100;
    static constexpr int kCrownMax = 3000;
    enum EMode { kModeCreate = 0, kModeModify = 1 };

    ENG_CREATE_FUNC(QvDCClan_Create)
    ~QvDCClan_Create() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setMode(EMode mode);
    void setDefault(const std::string& name, int joinMethod, int crownLimit, int markID);

    std::string getCurClanName() const;
    int getCurClanJoinMethod() const { return _joinMethod; }
    int getCurClanCrown() const { return _crownLimit; }
    // -1 when no emblem is selected.
    int getCurClanMark() const;

    QvEditBox* getNameEdit() const { return _editClanName; }
    eng::LabelTTF* getNameLabel() const { return _textClanName; }
    QvStaticLabelBMFont* getNameDesc() const { return _textNameDesc; }
    eng::LabelBMFont* getJoinMethodLabel() const { return _textJoinMethod; }
    eng::LabelBMFont* getJoinCrownLabel() const { return _textJoinCrown; }
    QvUITimeResourceButton* getCreateButton() const { return _btnCreate; }
    QvButton* getModifyButton() const { return _btnModifyOK; }
    QvButton* getCrownLeftButton() const { return _btnJoinCrown_Left; }
    QvButton* getCrownRightButton() const { return _btnJoinCrown_Right; }
    const std::vector<QvUIClanMarkSlot*>& getMarkSlots() const { return _markSlots; }

    void _onClickJoinMethodLeft(eng::Object* sender);
    void _onClickJoinMethodRight(eng::Object* sender);
    void _onClickJoinCrownLeft(eng::Object* sender);
    void _onClickJoinCrownRight(eng::Object* sender);
    void _onClickClanMark(eng::Object* sender);
    void _onClickCreate(eng::Object* sender);
    void _onClickCreateConfirm(eng::Object* sender);
    void _onClickCreateConfirmUseGem(eng::Object* sender);
    void _onClickModify(eng::Object* sender);

private:
    void _stepJoinMethod(int step);
    void _updateTexts();
    void _buildGrid();
    void _select(QvUIClanMarkSlot* slot);
    void _showPrice();
    void _postCreate(bool useGem);

    QvEditBox* _editClanName = nullptr;            // retained
    eng::LabelTTF* _textClanName = nullptr;        // retained
    QvStaticLabelBMFont* _textNameDesc = nullptr;  // retained
    QvButton* _btnJoinMethod_Left = nullptr;       // retained
    QvButton* _btnJoinMethod_Right = nullptr;      // retained
    QvButton* _btnJoinCrown_Left = nullptr;        // retained
    QvButton* _btnJoinCrown_Right = nullptr;       // retained
    eng::LabelBMFont* _textJoinMethod = nullptr;   // retained
    eng::LabelBMFont* _textJoinCrown = nullptr;    // retained
    eng::ScrollView* _kList = nullptr;             // retained
    QvUITimeResourceButton* _btnCreate = nullptr;  // retained
    QvButton* _btnModifyOK = nullptr;              // retained
    int _joinMethod = 0;
    int _crownLimit = 0;
    std::vector<QvUIClanMarkSlot*> _markSlots;  // children of the grid
    QvUIClanMarkSlot* _selected = nullptr;      // one of them or null
};

using QvUIClanMarkSlotLoader = QvNodeLoader<QvUIClanMarkSlot, eng::LayerLoader>;
using QvDCClan_CreateLoader = QvNodeLoader<QvDCClan_Create, eng::LayerLoader>;
