/*
 * Fills the level-up pop-up from the player's current experience and handles its OK button. The
 * level is worked out once, when the layout has loaded, so the experience must already be updated
 * by then. Entering the screen sets up the surrounding dialog frame, and a press on OK runs the
 * stored callback before closing that frame.
 */
#include "progress/achievements/QvDCLevelUp.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "logic/tables/QvTable.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

QvDCLevelUp::~QvDCLevelUp() {
    qvAssignRetained(_ok, nullptr);
    qvAssignRetained(_level, nullptr);
    qvAssignRetained(_gem, nullptr);
    qvAssignRetained(_desc, nullptr);
}

bool QvDCLevelUp::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "btnOK") {
            // A node of another type makes the cast null, which clears _ok and reports the binding
            // as failed.
            QvButton* button = dynamic_cast<QvButton*>(node);
            setOKButton(button);
            return button != nullptr;
        }
        if (name == "textLevel") return qvBindMember(_level, node);
        if (name == "textGem") return qvBindMember(_gem, node);
        if (name == "textDesc") return qvBindMember(_desc, node);
    }
    return QvDialogContents::onAssignLayoutMember(target, name, node);
}

void QvDCLevelUp::setOKButton(QvButton* button) { qvAssignRetained(_ok, button); }

void QvDCLevelUp::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_ok != nullptr) {
        // The press handler is attached only here, to the button bound during loading; setOKButton
        // by itself swaps the pointer without attaching it.
        _ok->m_pkCallbackTarget = this;
        _ok->m_pfnCallback = eng_callfuncN_selector(QvDCLevelUp::_onOKButton);
    }
    for (eng::LabelBMFont* label : {_level, _gem, _desc}) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    const int16_t level = r->table->getLevelFromExp(r->gameData->getExp());
    if (_level != nullptr) {
        _level->setString(std::to_string(level));
    }
    // A level without a table row leaves the layout's own gem text in place; a row with gem 10
    // shows "+10".
    if (const stExpTable* row = r->table->getExp(level)) {
        if (_gem != nullptr) {
            _gem->setString("+" + std::to_string(row->gem));
        }
    }
    // Only level 5 replaces the description; at other levels the label keeps the text from the
    // layout.
    if (level == 5 && _desc != nullptr) {
        _desc->setString(QvTableUtil::getString("Dialog_Text_LevelUp_Lv5"));
    }
}

void QvDCLevelUp::onEnter() {
    QvDialogContents::onEnter();
    if (m_pkDialog != nullptr) {
        m_pkDialog->setCloseButtonEnable(false);
        m_pkDialog->m_bAutoCloseClose = false;
        m_pkDialog->setTitleSID("Dialog_Title_LevelUp");
    }
}

void QvDCLevelUp::_onOKButton(eng::Object*) {
    // The callback may drop the last other hold on this pop-up.
    eng::RefPtr<QvDCLevelUp> keep(this);
    // Calling an empty std::function would throw, so a pop-up without a callback goes straight to
    // closing.
    if (_callback) {
        _callback();
    }
    if (m_pkDialog != nullptr) {
        m_pkDialog->close();
    }
}
