/*
 * Builds dialogs, HUDs and the purchase widget from layouts and places them on a UI root that is
 * found by tag in a scene, or made there on first use. Dialogs take one of two paths, by contents
 * layout or through a small record that describes a text dialog, and both note the new frame
 * together with the director's frame number. Attaching a root also registers a scene switch
 * observer, which uses that note to move just the dialogs of the current frame to the entering
 * scene. The note and the remembered widget are static state that outlives any one scene.
 * Functions that load a layout check for a missing parent first, so nothing is loaded that could
 * not be shown.
 */
#include "ui/dialogs/QvUIManager.h"

#include <algorithm>
#include <vector>

#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLayer.h"
#include "progress/achievements/QvHUDAchievement.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/loading/QvHUDLoading.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/loading/QvUILoader.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

const eng::Size QvUIManager::kDesignSize(1280.0f, 800.0f);
// Holds a reference of its own, so the pointer stays valid even when the world node that shows the
// widget is destroyed first.
QvWidgetBuyConfirm* QvUIManager::m_pkWidgetBuyConfirm = nullptr;

// What a text dialog shows and who handles its buttons.
struct QvUIManager::stTextDialog {
    const char* layout;
    bool okShown;
    bool cancelShown;
    bool textIsSID;  // else literal texts, title included
    // The targets are plain pointers passed on to the frame; this record is a local of the Show
    // function and does not retain them.
    eng::Object* okTarget;
    eng::SEL_CallFuncN okHandler;
    eng::Object* cancelTarget;
    eng::SEL_CallFuncN cancelHandler;
    eng::Object* closeTarget;
    eng::SEL_CallFuncN closeHandler;
};

namespace {

// An empty id is set as a literal empty string, so it is never looked up as an id.
void setTitle(QvDialog* frame, const std::string& titleSID) {
    if (titleSID.empty()) {
        frame->setTitleString("");
    } else {
        frame->setTitleSID(titleSID);
    }
}

// The position follows from the parent's content size: a parent of 1280 x 800 gives (640, 400),
// while the UI root with its zero size gives (0, 0), which is the centre of the screen. It is set
// before the node is added.
template <class T>
void setNodeAtCentreOf(T* node, eng::Node* parent, int z) {
    const eng::Size& size = parent->getContentSize();
    node->setPosition(size.width * 0.5f, size.height * 0.5f);
    parent->addChild(node, z);
}

}  // namespace

float QvUIManager::getUIScale() {
    const eng::Size& win = eng::Director::get()->getWinSize();
    // The smaller ratio makes the whole design fit and leaves spare room on the other axis. A
    // window of 1920 x 1080 gives min(1.5, 1.35) = 1.35.
    return std::min(win.width / kDesignSize.width, win.height / kDesignSize.height);
}

namespace {

// The frames opened in the frame numbered openedFrame; compared, never used
// as pointers unless still found on a UI root.
std::vector<QvDialog*>& openedThisFrame() {
    static std::vector<QvDialog*> frames;
    return frames;
}
// Tells which frame the list belongs to; the list counts only while this equals the director's
// frame number.
unsigned openedFrame = 0;

}  // namespace

void QvUIManager::_noteOpened(QvDialog* frame) {
    const unsigned now = eng::Director::get()->getTotalFrames();
    // The first dialog of a new frame throws out the older entries. With A and B opened in frame 7
    // and C in frame 9, the list holds only C afterwards.
    if (now != openedFrame) {
        openedThisFrame().clear();
        openedFrame = now;
    }
    openedThisFrame().push_back(frame);
}

void QvUIManager::_carryOver(eng::Scene* leaving, eng::Scene* entering) {
    // Comes before the early return below, so the messages are handed on even when one of the
    // scenes has no UI root.
    QvSystemMessage::carryOver(entering);
    eng::Node* from = leaving != nullptr ? leaving->getChildByTag(kUIRootTag) : nullptr;
    eng::Node* to = entering != nullptr ? entering->getChildByTag(kUIRootTag) : nullptr;
    std::vector<QvDialog*> moving;
    // A list from an earlier frame is not taken over: those dialogs belong to the leaving screen
    // and stay there.
    if (openedFrame == eng::Director::get()->getTotalFrames()) {
        moving.swap(openedThisFrame());
    }
    // Emptied on every path, so a later switch cannot find these frames again.
    openedThisFrame().clear();
    if (from == nullptr || to == nullptr) {
        return;
    }
    // A copy, because removing a frame changes the root's own list during the loop. Its order is
    // kept, so the newest dialog is again the last one on the new root.
    const std::vector<eng::Node*> children = from->getChildren();
    for (eng::Node* child : children) {
        auto* frame = dynamic_cast<QvDialog*>(child);
        // The noted address is only compared with live children. A dialog that was closed in the
        // same frame is no longer among them, so its old pointer is never followed.
        if (frame == nullptr || std::find(moving.begin(), moving.end(), frame) == moving.end()) {
            continue;
        }
        // Removal drops the old root's reference, which may be the last one; this one keeps the
        // frame alive until the new root has it.
        eng::RefPtr<QvDialog> keep(frame);
        const int z = frame->getZOrder();
        // No cleanup, since the frame lives on under another parent.
        frame->removeFromParentAndCleanup(false);
        to->addChild(frame, z);
    }
}

eng::Node* QvUIManager::attachUINode(eng::Scene* scene) {
    if (scene == nullptr) {
        return nullptr;
    }
    // Set on every call, before the look for an existing root, so any use of the UI root is enough
    // to have the observer in place.
    eng::Director::get()->setSceneSwitchObserver(&QvUIManager::_carryOver);
    // An existing root is returned as it is. The scale is worked out only when a root is made, so
    // a later change of the window size does not reach it.
    if (eng::Node* root = scene->getChildByTag(kUIRootTag)) {
        return root;
    }
    eng::Node* root = eng::Node::create();
    root->setAnchorPoint(eng::Point(0.5f, 0.5f));
    const eng::Size& size = scene->getContentSize();
    root->setPosition(size.width * 0.5f, size.height * 0.5f);
    root->setScale(getUIScale());
    scene->addChild(root, 0, kUIRootTag);
    return root;
}

// With no running scene the null is passed on, and attachUINode answers it with null.
eng::Node* QvUIManager::getUINode() { return attachUINode(eng::Director::get()->getRunningScene()); }

QvDialog* QvUIManager::_openDialog(const std::string& contentsLayout, const std::string& titleSID) {
    eng::Node* root = getUINode();
    if (root == nullptr) {
        return nullptr;
    }
    QvDialog* frame = QvUILoader::loadDialog(contentsLayout);
    if (frame == nullptr) {
        return nullptr;
    }
    setTitle(frame, titleSID);
    root->addChild(frame, kZOrderDialog);
    // Noted only once the frame is on the root, as _carryOver looks for it among the root's
    // children.
    _noteOpened(frame);
    return frame;
}

// Common path of the ready-made text dialogs: the record decides on buttons, handlers and how the
// strings are read, and the class of the loaded contents decides how the text is set. Contents of
// neither class leave the frame on screen without the text, and it is still returned.
QvDialog* QvUIManager::_showTextDialog(const stTextDialog& kind, const std::string& text, const std::string& title) {
    eng::Node* root = getUINode();
    if (root == nullptr) {
        return nullptr;
    }
    QvDialog* frame = QvUILoader::loadDialog(kind.layout);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->setOKButtonEnable(kind.okShown);
    frame->setCancelButtonEnable(kind.cancelShown);
    frame->setOKCallback(kind.okTarget, kind.okHandler);
    frame->setCancelCallback(kind.cancelTarget, kind.cancelHandler);
    frame->setCloseCallback(kind.closeTarget, kind.closeHandler);
    root->addChild(frame, kZOrderDialog);
    _noteOpened(frame);
    if (kind.textIsSID) {
        setTitle(frame, title);
    } else {
        frame->setTitleString(title);
    }
    QvDialogContents* contents = frame->getDialogContents();
    if (auto* bitmap = dynamic_cast<QvDCText*>(contents)) {
        bitmap->setMinimumHeight(kTextDialogMinimumHeight);
        if (kind.textIsSID) {
            bitmap->setSID(text);
        } else {
            bitmap->setText(text);
        }
    } else if (auto* ttf = dynamic_cast<QvDCTextTTF*>(contents)) {
        ttf->setMinimumHeight(kTextDialogMinimumHeight);
        // The TTF contents take literal text only, and textIsSID is not looked at here. A new kind
        // that pairs this layout with an id would show the id itself.
        ttf->setText(text);
    }
    return frame;
}

QvDialog* QvUIManager::ShowSidDialog(const std::string& textSID, const std::string& titleSID) {
    // No OK or Cancel button and no handlers: the close button is the only one shown, and nobody
    // is told of it.
    const stTextDialog kind{
        QvDCText::kLayoutFile, false, false, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return _showTextDialog(kind, textSID, titleSID);
}

QvDialog* QvUIManager::ShowTextDialog(const std::string& text, const std::string& title) {
    const stTextDialog kind{
        QvDCText::kLayoutFile, false, false, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return _showTextDialog(kind, text, title);
}

QvDialog* QvUIManager::ShowTextDialogYesNoConfirm(const std::string& text, const std::string& title,
                                                  eng::Object* okTarget, eng::SEL_CallFuncN okHandler,
                                                  eng::Object* cancelTarget, eng::SEL_CallFuncN cancelHandler) {
    // The close pair is null, so the close button calls neither handler. A caller that waits for
    // an answer must not count on getting one.
    const stTextDialog kind{QvDCText::kLayoutFile, true,          true,    false,  okTarget, okHandler,
                            cancelTarget,          cancelHandler, nullptr, nullptr};
    return _showTextDialog(kind, text, title);
}

QvDialog* QvUIManager::ShowTextTTFDialogYesNoConfirm(const std::string& text, const std::string& title,
                                                     eng::Object* okTarget, eng::SEL_CallFuncN okHandler,
                                                     eng::Object* cancelTarget, eng::SEL_CallFuncN cancelHandler) {
    const stTextDialog kind{QvDCTextTTF::kLayoutFile,
                            true,
                            true,
                            false,
                            okTarget,
                            okHandler,
                            cancelTarget,
                            cancelHandler,
                            nullptr,
                            nullptr};
    return _showTextDialog(kind, text, title);
}

QvDialog* QvUIManager::ShowTextDialogConfirm(const std::string& text, const std::string& title, eng::Object* okTarget,
                                             eng::SEL_CallFuncN okHandler, eng::Object* closeTarget,
                                             eng::SEL_CallFuncN closeHandler) {
    // OK and the close button report to separate handlers, and one press calls just one of them.
    // There is no Cancel button.
    const stTextDialog kind{QvDCText::kLayoutFile, true,        false, false, okTarget, okHandler, nullptr, nullptr,
                            closeTarget,           closeHandler};
    return _showTextDialog(kind, text, title);
}

QvDialog* QvUIManager::ShowTextTTFDialogConfirm(const std::string& text, const std::string& title,
                                                eng::Object* okTarget, eng::SEL_CallFuncN okHandler) {
    // Unlike ShowTextDialogConfirm this takes no close handler, so only OK is reported.
    const stTextDialog kind{
        QvDCTextTTF::kLayoutFile, true, false, false, okTarget, okHandler, nullptr, nullptr, nullptr, nullptr};
    return _showTextDialog(kind, text, title);
}

QvHUDLoading* QvUIManager::ShowLoadingUI(const std::string& loadingTextSID) {
    eng::Node* root = getUINode();
    if (root == nullptr) {
        return nullptr;
    }
    QvHUDLoading* hud = QvUILoader::load<QvHUDLoading>(QvHUDLoading::kLayoutFile);
    if (hud == nullptr) {
        return nullptr;
    }
    setNodeAtCentreOf(hud, root, kZOrderHUD);
    hud->setLoadingText(QvTableUtil::getString(loadingTextSID));
    return hud;
}

QvHUD* QvUIManager::ShowHUD(eng::Node* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    QvHUD* hud = QvUILoader::load<QvHUD>(QvHUD::kLayoutFile);
    if (hud == nullptr) {
        return nullptr;
    }
    setNodeAtCentreOf(hud, parent, kZOrderHUD);
    // Shares z 0 with the HUD and is drawn above it only because it is added later. If it cannot
    // be made, the HUD is still returned.
    if (QvHUDAchievement* achievements = QvHUDAchievement::create()) {
        setNodeAtCentreOf(achievements, parent, kZOrderHUD);
    }
    return hud;
}

QvWidgetBuyConfirm* QvUIManager::ShowWidgetBuyConfirm(eng::Node* worldNode, const eng::Point& position) {
    if (worldNode == nullptr) {
        return nullptr;
    }
    QvWidgetBuyConfirm* widget = QvUILoader::load<QvWidgetBuyConfirm>(QvWidgetBuyConfirm::kLayoutFile);
    if (widget == nullptr) {
        return nullptr;
    }
    widget->retain();
    // Only the reference to the older widget is given up. It is not removed from its world node
    // and stays visible there.
    if (m_pkWidgetBuyConfirm != nullptr) {
        m_pkWidgetBuyConfirm->release();
    }
    m_pkWidgetBuyConfirm = widget;
    widget->setPosition(position);
    widget->setScale(kWidgetBuyConfirmScale);
    worldNode->addChild(widget, kZOrderWidgetBuyConfirm);
    return widget;
}

void QvUIManager::HideWidgetBuyConfirm() {
    QvWidgetBuyConfirm* widget = m_pkWidgetBuyConfirm;
    if (widget == nullptr) {
        return;
    }
    // Forgotten before the removal, so code that runs during the removal already sees no widget;
    // the local pointer carries the reference to the end.
    m_pkWidgetBuyConfirm = nullptr;
    // The parent is gone when the world node was destroyed first. Then only the reference is left
    // to drop.
    if (widget->getParent() != nullptr) {
        widget->removeFromParentAndCleanup(true);
    }
    // Last, because this may free the widget.
    widget->release();
}
