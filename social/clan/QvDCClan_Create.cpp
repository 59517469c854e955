/*
 * Runs a page that edits three clan settings, plus a name when creating, and turns them into a
 * notification for other code to act on. Loading binds the layout's nodes first, then onNodeLoaded
 * wires the steppers and fills the emblem grid; setMode comes after that, since it works on the
 * bound buttons and the built slots. The state sits in _joinMethod, _crownLimit and _selected, and
 * the labels are redrawn from it after a change. Creating passes through a name check, a
 * confirmation and a gold check before _postCreate, while modifying posts at once and closes.
 */
#include "social/clan/QvDCClan_Create.h"

#include <algorithm>

#include "base/shop/QvDCRequireGem.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvCensorTextUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "social/clan/QvClanMessages.h"
#include "social/friends/QvSocialUI.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvEditBox.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUITimeResourceButton.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

// Read afresh from the global table on every call, so the price on the button and the amount
// compared with the player's gold have one source. Without a global row the cost is 0.
int createCost() {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    return global != nullptr ? global->guild_create_cost : 0;
}

}  // namespace

// ---- QvUIClanMarkSlot

QvUIClanMarkSlot::~QvUIClanMarkSlot() { qvAssignRetained(_kLoad, nullptr); }

// Claims just its own kLoad node and hands every other name to QvButton, whose own layout members
// would stay unbound without that call.
bool QvUIClanMarkSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "kLoad") {
        return qvBindMember(_kLoad, node);
    }
    return QvButton::onAssignLayoutMember(target, name, node);
}

void QvUIClanMarkSlot::setClanMarkID(int id) {
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    // The row is looked up before anything changes, so picture and id stay in step: after a failed
    // call the slot still shows, and getClanMarkID still returns, the previous emblem.
    if (tables == nullptr || tables->getGuildSymbol(static_cast<int8_t>(id)) == nullptr) {
        return;
    }
    qvsocial::setEmblem(_kLoad, id, 1.0f);
    _markID = id;
}

// ---- QvDCClan_Create

QvDCClan_Create::~QvDCClan_Create() {
    // Assigning null gives up the reference taken when the layout was bound. _markSlots and
    // _selected are absent here because they are plain pointers to children of the grid, which the
    // page does not retain. A new retained member needs a line here as well as one in
    // onAssignLayoutMember.
    qvAssignRetained(_editClanName, nullptr);
    qvAssignRetained(_textClanName, nullptr);
    qvAssignRetained(_textNameDesc, nullptr);
    qvAssignRetained(_btnJoinMethod_Left, nullptr);
    qvAssignRetained(_btnJoinMethod_Right, nullptr);
    qvAssignRetained(_btnJoinCrown_Left, nullptr);
    qvAssignRetained(_btnJoinCrown_Right, nullptr);
    qvAssignRetained(_textJoinMethod, nullptr);
    qvAssignRetained(_textJoinCrown, nullptr);
    qvAssignRetained(_kList, nullptr);
    qvAssignRetained(_btnCreate, nullptr);
    qvAssignRetained(_btnModifyOK, nullptr);
}

// The strings are the member names used in the layout, so renaming one means changing both sides.
// A false result says that the node was not taken by this page.
bool QvDCClan_Create::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "editClanName") return qvBindMember(_editClanName, node);
    if (name == "textClanName") return qvBindMember(_textClanName, node);
    if (name == "textNameDesc") return qvBindMember(_textNameDesc, node);
    if (name == "btnJoinMethod_Left") return qvBindMember(_btnJoinMethod_Left, node);
    if (name == "btnJoinMethod_Right") return qvBindMember(_btnJoinMethod_Right, node);
    if (name == "btnJoinCrown_Left") return qvBindMember(_btnJoinCrown_Left, node);
    if (name == "btnJoinCrown_Right") return qvBindMember(_btnJoinCrown_Right, node);
    if (name == "textJoinMethod") return qvBindMember(_textJoinMethod, node);
    if (name == "textJoinCrown") return qvBindMember(_textJoinCrown, node);
    if (name == "kList") return qvBindMember(_kList, node);
    if (name == "btnCreate") return qvBindMember(_btnCreate, node);
    if (name == "btnModifyOK") return qvBindMember(_btnModifyOK, node);
    return false;
}

// Relies on onAssignLayoutMember having filled the pointers already. Every use is guarded, so a
// layout that lacks a node loses that part of the page and the rest still works.
void QvDCClan_Create::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_editClanName != nullptr) _editClanName->setMaxCharNum(kMaxNameLength);
    if (_textClanName != nullptr) _textClanName->setString("");
    qvsocial::narrow({_textJoinMethod, _textJoinCrown});
    const struct {
        QvButton* button;
        eng::SEL_CallFuncN handler;
        bool repeat;
    } steps[] = {{_btnJoinMethod_Left, eng_callfuncN_selector(QvDCClan_Create::_onClickJoinMethodLeft), false},
                 {_btnJoinMethod_Right, eng_callfuncN_selector(QvDCClan_Create::_onClickJoinMethodRight), false},
                 {_btnJoinCrown_Left, eng_callfuncN_selector(QvDCClan_Create::_onClickJoinCrownLeft), true},
                 {_btnJoinCrown_Right, eng_callfuncN_selector(QvDCClan_Create::_onClickJoinCrownRight), true}};
    for (const auto& step : steps) {
        qvsocial::setButtonCallback(step.button, this, step.handler);
        // Crown buttons repeat and join method buttons do not: the crown limit has 31 stops from 0
        // to 3000 in hundreds, the join method just three.
        if (step.button != nullptr) step.button->m_bAutoClick = step.repeat;
    }
    qvsocial::prepareList(_kList);
    _updateTexts();
    _buildGrid();
    _showPrice();
}

void QvDCClan_Create::_showPrice() {
    if (_btnCreate != nullptr) _btnCreate->setResource(createCost(), QvUITimeResourceButton::kGold);
}

// Brings both labels in line with _joinMethod and _crownLimit. Code that changes either field has
// to call this afterwards, as setDefault and the steppers do.
void QvDCClan_Create::_updateTexts() {
    if (_textJoinMethod != nullptr) {
        static const char* const kMethods[] = {"Dialog_Text_Guild_Make_Join_Any", "Dialog_Text_Guild_Make_Join_Invite",
                                               "Dialog_Text_Guild_Make_Join_Close"};
        // Guards the array index. A value outside 0..2, which setDefault accepts as it is, leaves
        // the label with its former text until a stepper brings the method back into range.
        if (_joinMethod >= 0 && _joinMethod <= 2) {
            _textJoinMethod->setString(QvTableUtil::getString(kMethods[_joinMethod]));
        }
    }
    // A limit of 0 is shown as a phrase for no limit, not as the digit; 700 is shown as "700".
    if (_textJoinCrown != nullptr) {
        _textJoinCrown->setString(_crownLimit == 0 ? QvTableUtil::getString("Dialog_Text_Guild_Make_Limit_None")
                                                   : std::to_string(_crownLimit));
    }
}

// Makes one slot per emblem row and lays them out from the top left in rows of kGridColumns. It
// can run again: the old children, the slot list and the selection are dropped together, because
// the latter two point at those children.
void QvDCClan_Create::_buildGrid() {
    if (_kList == nullptr || _kList->getContainer() == nullptr) {
        return;
    }
    eng::Node* container = _kList->getContainer();
    container->removeAllChildrenWithCleanup(true);
    _markSlots.clear();
    _selected = nullptr;
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    const QvGuildSymbolTableData::RowMap* rows = tables != nullptr ? tables->getGuildSymbolTable() : nullptr;
    if (rows != nullptr) {
        for (const auto& entry : *rows) {
            QvUIClanMarkSlot* slot = QvUILoader::load<QvUIClanMarkSlot>(QvUIClanMarkSlot::kLayoutFile);
            if (slot == nullptr) {
                continue;
            }
            // Tested before the slot is pushed, so the first slot that loads becomes the
            // selection, even if an earlier row failed to load. A new page therefore starts with
            // an emblem chosen whenever there is a slot.
            if (_markSlots.empty()) {
                slot->setSelected(true);
                _selected = slot;
            }
            slot->m_pkCallbackTarget = this;
            slot->m_pfnCallback = eng_callfuncN_selector(QvDCClan_Create::_onClickClanMark);
            slot->setClanMarkID(entry.second.id);
            // Makes setPosition place the lower left corner, which the position formula below
            // counts on.
            slot->ignoreAnchorPointForPosition(true);
            container->addChild(slot);
            _markSlots.push_back(slot);
        }
    }
    const eng::Size view = _kList->getViewSize();
    const eng::Size cell = _markSlots.empty() ? eng::Size(0, 0) : _markSlots.front()->getContentSize();
    // Division rounded up: 6 slots give (6 + 5) / 6 = 1 row, 7 give 12 / 6 = 2, and an empty grid
    // gives 5 / 6 = 0.
    const int gridRows = (static_cast<int>(_markSlots.size()) + kGridColumns - 1) / kGridColumns;
    const float gridHeight = cell.height * static_cast<float>(gridRows);
    // The container is at least as tall as the view, so a short grid hangs from the top edge and
    // not from the bottom.
    const float top = std::max(gridHeight, view.height);
    for (size_t i = 0; i < _markSlots.size(); ++i) {
        const float column = static_cast<float>(i % kGridColumns);
        const float row = static_cast<float>(i / kGridColumns);
        // y grows upwards, and the extra cell height turns a row's top edge into its lower edge.
        // With top 400 and cells 100 high, row 0 sits at 300 and row 3 at 0.
        _markSlots[i]->setPosition(eng::Point(column * cell.width, top - row * cell.height - cell.height));
    }
    _kList->setContainerSize(eng::Size(view.width, top));
    // Scrolls to the first row. A view of 300 over a container of 400 gives -100; when the grid
    // fits, top equals the view height and the offset is 0.
    _kList->setContentOffset(eng::Point(0, view.height - top));
    qvsocial::arrangeTouchPriority(this);
}

// The one place that moves the selection once the grid is built. It clears the old highlight
// before setting the new one, so choosing the same slot again leaves it highlighted; null clears
// the choice.
void QvDCClan_Create::_select(QvUIClanMarkSlot* slot) {
    if (_selected != nullptr) _selected->setSelected(false);
    _selected = slot;
    if (_selected != nullptr) _selected->setSelected(true);
}

void QvDCClan_Create::_onClickClanMark(eng::Object* sender) {
    if (auto* slot = dynamic_cast<QvUIClanMarkSlot*>(sender)) {
        _select(slot);
    }
}

// Call it once the page is loaded. Each mode shows its own button and connects that one alone;
// modify mode also copies the player's current clan into the page, while create mode leaves the
// settings as they are.
void QvDCClan_Create::setMode(EMode mode) {
    const bool create = mode == kModeCreate;
    if (_btnCreate != nullptr) _btnCreate->setVisible(create);
    if (_btnModifyOK != nullptr) _btnModifyOK->setVisible(!create);
    if (create) {
        qvsocial::setButtonCallback(_btnCreate, this, eng_callfuncN_selector(QvDCClan_Create::_onClickCreate));
    } else {
        qvsocial::setButtonCallback(_btnModifyOK, this, eng_callfuncN_selector(QvDCClan_Create::_onClickModify));
    }
    if (_textNameDesc != nullptr) _textNameDesc->setVisible(create);
    if (create) {
        return;
    }
    const QvClanData* clan = gameData()->getClanInfo()->getEgoClanData();
    // Must follow the grid, since setDefault finds the emblem among the slots that exist at that
    // moment.
    setDefault(clan->getName(), clan->getJoinMethod(), clan->getJoinCrownLimit(), clan->getMark());
    if (_editClanName != nullptr) {
        _editClanName->setVisible(false);
        _editClanName->setEnabled(false);
    }
    // The name moves from the hidden edit box to a plain label, as it cannot be changed in this
    // mode.
    if (_textClanName != nullptr) _textClanName->setString(clan->getName());
}

void QvDCClan_Create::setDefault(const std::string& name, int joinMethod, int crownLimit, int markID) {
    if (_editClanName != nullptr) _editClanName->setText(name);
    _joinMethod = joinMethod;
    _crownLimit = crownLimit;
    _updateTexts();
    // No matching emblem leaves none selected, so that -1 goes out rather
    // than an emblem the player no longer sees chosen.
    _select(nullptr);
    // The loop does not stop at a match, so if two slots carried the same id the last one would
    // end up selected.
    for (QvUIClanMarkSlot* slot : _markSlots) {
        if (slot->getClanMarkID() == markID) {
            _select(slot);
        }
    }
}

// A page without an edit box gives an empty name, which _onClickCreate turns down with its first
// message.
std::string QvDCClan_Create::getCurClanName() const {
    return _editClanName != nullptr ? _editClanName->getText() : std::string();
}

int QvDCClan_Create::getCurClanMark() const { return _selected != nullptr ? _selected->getClanMarkID() : -1; }

// Steps by one and wraps at both ends: 2 + 1 gives 0, and 0 - 1 gives 2. An unknown start value is
// caught by the same tests, so -1 stepped left becomes -2 and then 2.
void QvDCClan_Create::_stepJoinMethod(int step) {
    // The method stays in 0..2 whatever it started from.
    _joinMethod += step;
    if (_joinMethod < EClanJoinMethod::Anyone) {
        _joinMethod = EClanJoinMethod::Closed;
    } else if (_joinMethod > EClanJoinMethod::Closed) {
        _joinMethod = EClanJoinMethod::Anyone;
    }
    _updateTexts();
}

void QvDCClan_Create::_onClickJoinMethodLeft(eng::Object*) { _stepJoinMethod(-1); }

void QvDCClan_Create::_onClickJoinMethodRight(eng::Object*) { _stepJoinMethod(1); }

// Passing below zero jumps to the maximum, from any start: 0 and 50 both go to 3000. A limit that
// is no multiple of 100 is not rounded, so 250 becomes 150.
void QvDCClan_Create::_onClickJoinCrownLeft(eng::Object*) {
    _crownLimit -= kCrownStep;
    if (_crownLimit < 0) {
        _crownLimit = kCrownMax;
    }
    _updateTexts();
}

// Mirror of the left step: 3000 and 2950 both exceed the maximum after adding 100 and go to 0,
// whereas 2900 still reaches 3000.
void QvDCClan_Create::_onClickJoinCrownRight(eng::Object*) {
    _crownLimit += kCrownStep;
    if (_crownLimit > kCrownMax) {
        _crownLimit = 0;
    }
    _updateTexts();
}

void QvDCClan_Create::_onClickCreate(eng::Object*) {
    const std::string name = getCurClanName();
    if (name.empty()) {
        qvsocial::postSystemMessage("MSG_R_Guildname_None");
    } else if (QvStringUtil::getUTF8StringLength(name) < 2) {
        qvsocial::postSystemMessage("MSG_R_Guildname_Short");
    } else if (name.find_first_of("'\"`") != std::string::npos || QvCensorTextUtil::isCensoredSentence(name)) {
        qvsocial::postSystemMessage("MSG_R_Guildname_Invalid");
    } else {
        QvUIManager::ShowTextTTFDialogYesNoConfirm(qvsocial::textWith("Dialog_Text_Guild_Make_Confirm", "{name}", name),
                                                   QvTableUtil::getString("Dialog_Title_Guild_Make_Confirm"), this,
                                                   eng_callfuncN_selector(QvDCClan_Create::_onClickCreateConfirm),
                                                   nullptr, nullptr);
    }
}

// Reached after the player says yes to the name. Gold equal to the cost is enough: with a cost of
// 40000, 40000 goes straight to _postCreate and 39999 opens the gem prompt.
void QvDCClan_Create::_onClickCreateConfirm(eng::Object*) {
    _showPrice();
    const int cost = createCost();
    if (gameData()->getEgoGold() < cost) {
        if (auto* prompt = QvUIManager::createDialog<QvDCRequireGem>(QvDCRequireGem::kLayoutFile, "")) {
            prompt->setOKCallback(this, eng_callfuncN_selector(QvDCClan_Create::_onClickCreateConfirmUseGem));
            prompt->setNeedResource(QvDCRequireGem::kGold, cost);
        }
        // Stops here whether or not the prompt could be made, so nothing is posted until the
        // player agrees to pay with gems.
        return;
    }
    _postCreate(false);
}

void QvDCClan_Create::_onClickCreateConfirmUseGem(eng::Object*) { _postCreate(true); }

// Shared end of the gold and gem paths, which differ in use_gem alone. Values are read from the
// page at this moment, and the mark is -1 when no emblem is selected. The page is not closed here,
// unlike in _onClickModify.
void QvDCClan_Create::_postCreate(bool useGem) {
    MSG_onCreateClan* create = MSG_onCreateClan::create();
    create->setname(getCurClanName());
    create->setjoin_method(_joinMethod);
    create->setjoin_crown(_crownLimit);
    create->setclan_mark(getCurClanMark());
    create->setuse_gem(useGem);
    eng::NotificationCenter::get()->postNotification(QvClanNotifications::kOnCreateClan, create);
}

void QvDCClan_Create::_onClickModify(eng::Object*) {
    eng::RefPtr<QvDCClan_Create> self(this);  // closing releases the page
    MSG_onModifyClan* modify = MSG_onModifyClan::create();
    modify->setjoin_method(_joinMethod);
    modify->setjoin_crown(_crownLimit);
    modify->setclan_mark(getCurClanMark());
    // Posted before the dialog closes, while the page and its settings are still in place.
    eng::NotificationCenter::get()->postNotification(QvClanNotifications::kOnModifyClan, modify);
    if (getDialog() != nullptr) {
        closeDialog();
    }
}
