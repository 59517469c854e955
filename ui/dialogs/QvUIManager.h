#pragma once

// The UI service of the client (static only): the running scene's UI root,
// dialogs opened from a contents layout and a title id, the ready-made text
// dialogs, the main and loading HUDs, and the one buy-confirmation widget.
//
// The UI root is a plain node, the scene's child tagged 1010, centred on the
// screen and scaled to the 1280 x 800 design; its own size stays zero, so a
// child at (0, 0) sits at the centre of the screen. It lives and dies with its
// scene. On it: HUDs at z 0, dialog frames at z 2 (the open dialogs are those
// children, newest last), the system messages at z 2147483647.
//
// A dialog or a system message raised in the frame of a scene switch (a
// refusal answered just before the screen changes) is carried to the entering
// scene's UI root, when that scene has one, so that the player sees it.
//
// Failures are null results: no running scene, a layout that cannot be read,
// contents of another class than asked for (that dialog still shows). The
// caller does not own what it gets: the UI root owns the frames, the frames
// their contents. Handlers are (target, member function) pairs that get the
// frame as sender; a null target or handler only closes. Main thread only.

#include <string>

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvDialogContents.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

class QvHUD;
class QvHUDLoading;
class QvWidgetBuyConfirm;

class QvUIManager {
public:
    static constexpr int kUIRootTag = 1010;
    static constexpr int kZOrderHUD = 0;
    static constexpr int kZOrderDialog = 2;
    static constexpr int kZOrderSystemMessage = 2147483647;
    static constexpr int kZOrderWidgetBuyConfirm = 3;
    static constexpr float kWidgetBuyConfirmScale = 0.25f;
    static constexpr float kTextDialogMinimumHeight = 200.0f;
    static const eng::Size kDesignSize;

    QvUIManager() = delete;

    // min(window width / 1280, window height / 800).
    static float getUIScale();
    // The scene's UI root, made and added (z 0) when it has none.
    static eng::Node* attachUINode(eng::Scene* scene);
    // The running scene's UI root; null when no scene runs.
    static eng::Node* getUINode();

    // Opens "UI/QvDialog.ccbi" with the contents at the path on the UI root,
    // titled with the id's text (an empty id: an empty title), and returns the
    // contents as T.
    template <class T>
    static T* createDialog(const std::string& contentsLayout, const std::string& titleSID) {
        QvDialog* frame = _openDialog(contentsLayout, titleSID);
        return frame != nullptr ? dynamic_cast<T*>(frame->getDialogContents()) : nullptr;
    }

    // Text dialogs; each returns its frame.
    static QvDialog* ShowSidDialog(const std::string& textSID, const std::string& titleSID);
    static QvDialog* ShowTextDialog(const std::string& text, const std::string& title);
    static QvDialog* ShowTextDialogYesNoConfirm(const std::string& text, const std::string& title,
                                                eng::Object* okTarget, eng::SEL_CallFuncN okHandler,
                                                eng::Object* cancelTarget, eng::SEL_CallFuncN cancelHandler);
    static QvDialog* ShowTextTTFDialogYesNoConfirm(const std::string& text, const std::string& title,
                                                   eng::Object* okTarget, eng::SEL_CallFuncN okHandler,
                                                   eng::Object* cancelTarget, eng::SEL_CallFuncN cancelHandler);
    static QvDialog* ShowTextDialogConfirm(const std::string& text, const std::string& title, eng::Object* okTarget,
                                           eng::SEL_CallFuncN okHandler, eng::Object* closeTarget,
                                           eng::SEL_CallFuncN closeHandler);
    static QvDialog* ShowTextTTFDialogConfirm(const std::string& text, const std::string& title, eng::Object* okTarget,
                                              eng::SEL_CallFuncN okHandler);

    // The loading HUD on the UI root, showing the id's text.
    static QvHUDLoading* ShowLoadingUI(const std::string& loadingTextSID);
    // The main HUD, then the achievement pop-up layer above it, on the parent.
    static QvHUD* ShowHUD(eng::Node* parent);
    // The widget at the point of the world node (z 3, scale 0.25), remembered
    // (retained) until HideWidgetBuyConfirm or the next show.
    static QvWidgetBuyConfirm* ShowWidgetBuyConfirm(eng::Node* worldNode, const eng::Point& position);
    // Removes the remembered widget from its world node, if it still has one,
    // and forgets it.
    static void HideWidgetBuyConfirm();
    static QvWidgetBuyConfirm* getWidgetBuyConfirm() { return m_pkWidgetBuyConfirm; }

private:
    struct stTextDialog;
    // Moves the dialogs opened in this frame from the leaving scene's UI root
    // to the entering one's; the system messages follow on their own.
    static void _carryOver(eng::Scene* leaving, eng::Scene* entering);
    static void _noteOpened(QvDialog* frame);
    static QvDialog* _openDialog(const std::string& contentsLayout, const std::string& titleSID);
    static QvDialog* _showTextDialog(const stTextDialog& kind, const std::string& text, const std::string& title);

    static QvWidgetBuyConfirm* m_pkWidgetBuyConfirm;  // retained while remembered
};
