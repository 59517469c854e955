/*
 * Fills the loading screen's widgets from its layout and passes texts, visibility and progress on
 * to them. The layout reader hands over the named nodes through onAssignLayoutMember(), then
 * onNodeLoaded() puts the screen into its starting state, and onEnter() draws the first tip. Each
 * widget is checked for null before use, so a layout that lacks one loses that output alone. State
 * text, bar visibility and percentage are stored as well, and their getters answer from these
 * copies.
 */
#include "scenes/loading/QvHUDLoading.h"

#include "core/QvSharedInstanceManager.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

#include <cstdlib>

// Assigning null drops the reference each member holds.
QvHUDLoading::~QvHUDLoading() {
    qvAssignRetained(_textLoading, nullptr);
    qvAssignRetained(_loading, nullptr);
    qvAssignRetained(_loadingBar, nullptr);
    qvAssignRetained(_textState, nullptr);
    qvAssignRetained(_textTip, nullptr);
    qvAssignRetained(_textTipTitle, nullptr);
}

// Claims only nodes meant for this object; false for a foreign target or an unlisted name leaves
// the node unbound here. The names must match the layout file exactly.
bool QvHUDLoading::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textLoading") {
        return qvBindMember(_textLoading, node);
    }
    if (name == "kLoading") {
        return qvBindMember(_loading, node);
    }
    if (name == "kLoadingBar") {
        return qvBindMember(_loadingBar, node);
    }
    if (name == "textState") {
        return qvBindMember(_textState, node);
    }
    if (name == "textTip") {
        return qvBindMember(_textTip, node);
    }
    if (name == "textTipTitle") {
        return qvBindMember(_textTipTitle, node);
    }
    return false;
}

void QvHUDLoading::setTipText() {
    // The call is counted before the tests below, so getTipsPicked() also grows when no tip is
    // drawn.
    ++_tipsPicked;
    if (_textTip == nullptr || !_textTip->getString().empty()) {
        return;
    }
    const stGlobalTable* global = QvTableUtil::getGlobal();
    QvTable* table =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->table : nullptr;
    // No tables yet, or no tips to draw from: no tip, and no division by 0.
    if (global == nullptr || table == nullptr || global->tip_max <= 0) {
        return;
    }
    // The remainder runs from 0 to tip_max - 1 and the 1 added shifts it to the table's numbering:
    // with tip_max 12, a draw of 18 gives 6, then 7, and the id LoadingTip_007.
    const int n = static_cast<int>(lrand48() % global->tip_max) + 1;
    const std::string id = "LoadingTip_" + QvStringUtil::intToZeroBeginString(n, 3);
    _textTip->setString(table->isExistString(id) ? QvTableUtil::getString(id) : "");
    if (_textTipTitle != nullptr) {
        const char* title = "LoadingTip_Title";
        _textTipTitle->setString(table->isExistString(title) ? QvTableUtil::getString(title) : "");
    }
}

void QvHUDLoading::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    for (eng::LabelBMFont* label : {_textLoading, _textState, _textTip, _textTipTitle}) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    if (_textState != nullptr) {
        _textState->setString("");
    }
    if (_textTipTitle != nullptr) {
        _textTipTitle->setString("");
    }
    if (_loading != nullptr) {
        _loading->setVisible(false);
    }
}

void QvHUDLoading::onEnter() {
    eng::Layer::onEnter();
    setTipText();
}

void QvHUDLoading::setLoadingText(const std::string& text) {
    if (_textLoading != nullptr) {
        _textLoading->setString(text);
    }
}

void QvHUDLoading::setStateText(const std::string& text) {
    _stateText = text;
    if (_textState != nullptr) {
        _textState->setString(text);
    }
}

void QvHUDLoading::showLoadingBar(bool show) {
    _barShown = show;
    if (_loading != nullptr) {
        _loading->setVisible(show);
    }
}

void QvHUDLoading::setLoadingPercent(float percent) {
    _percent = percent;
    if (_loadingBar != nullptr) {
        _loadingBar->setPercent(percent);
    }
}
