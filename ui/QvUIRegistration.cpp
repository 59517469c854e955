/*
 * Hands ui/ over to three owners: layout class names go to QvUILoader, start-up steps with their
 * tear-down to QvSharedInstanceManager, and the dialogs for server failures to the hooks of
 * QvCommonPacketController. What it passes are function addresses and lambdas without captures, so
 * the work inside them happens when they are called, not while they are being handed over.
 */
#include "ui/QvUIRegistration.h"

#include "core/QvRegistrySteps.h"
#include "core/net/QvCommonPacketController.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/media/EngTexture.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/lists/QvUINavigationBar.h"
#include "ui/lists/QvURLImageCache.h"
#include "ui/loading/QvUIAutoAlign.h"
#include "ui/loading/QvUIConfig.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvBlockInputLayer.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUIBadge_Count.h"
#include "ui/widgets/QvUIEventTag.h"
#include "ui/widgets/QvUIInfoPanel.h"
#include "ui/widgets/QvUIPairLines.h"
#include "ui/widgets/QvUITimeGemButton.h"
#include "ui/widgets/QvUITimeResourceButton.h"

void qvRegisterUI() {
    // The layout classes of ui/, by the names their layouts give them.
    QvUILoader::installClass("QvUIEventTag", &QvUILoader::loaderOf<QvUIEventTagLoader>);
    // Each of these calls passes the address of a loaderOf instance, not a loader. The name has to
    // match the spelling used in the layouts.
    QvUILoader::installClass("QvStaticLabelBMFont", &QvUILoader::loaderOf<QvStaticLabelBMFontLoader>);
    QvUILoader::installClass("QvProgressBar", &QvUILoader::loaderOf<QvProgressBarLoader>);
    QvUILoader::installClass("QvButton", &QvUILoader::loaderOf<QvButtonLoader>);
    QvUILoader::installClass("QvEditBox", &QvUILoader::loaderOf<QvEditBoxLoader>);
    QvUILoader::installClass("QvSystemMessage", &QvUILoader::loaderOf<QvSystemMessageLoader>);
    QvUILoader::installClass("QvBlockInputLayer", &QvUILoader::loaderOf<QvBlockInputLayerLoader>);
    QvUILoader::installClass("QvDialog", &QvUILoader::loaderOf<QvDialogLoader>);
    QvUILoader::installClass("QvDialogContents", &QvUILoader::loaderOf<QvDialogContentsLoader>);
    QvUILoader::installClass("QvDCText", &QvUILoader::loaderOf<QvDCTextLoader>);
    QvUILoader::installClass("QvDCTextTTF", &QvUILoader::loaderOf<QvDCTextTTFLoader>);
    QvUILoader::installClass("QvUIAutoAlign", &QvUILoader::loaderOf<QvUIAutoAlignLoader>);
    QvUILoader::installClass("QvUITimeGemButton", &QvUILoader::loaderOf<QvUITimeGemButtonLoader>);
    QvUILoader::installClass("QvUITimeResourceButton", &QvUILoader::loaderOf<QvUITimeResourceButtonLoader>);
    QvUILoader::installClass("QvUIInfoPanel", &QvUILoader::loaderOf<QvUIInfoPanelLoader>);
    QvUILoader::installClass("QvUIPairLines", &QvUILoader::loaderOf<QvUIPairLinesLoader>);
    QvUILoader::installClass("QvUINavigationBar", &QvUILoader::loaderOf<QvUINavigationBarLoader>);
    QvUILoader::installClass("QvUIBadge_Count", &QvUILoader::loaderOf<QvUIBadge_CountLoader>);

    using Step = QvSharedInstanceManager::Step;
    using R = QvSharedInstanceManager;
    // Registers the classes, then adds the frame sheet, and reports last, so the report stands for
    // both. The null in the last place means that this step has no tear-down, unlike the two
    // below.
    R::install(
        Step::kUIClasses,
        [](R&) {
            QvUILoader::registerCustomClasses();
            eng::SpriteFrameCache::get()->addSpriteFramesWithFile(QvUILoader::kFrameSheet);
            R::reportStep("register UI classes");
        },
        nullptr);
    // The cache is a reference-counted eng::Object, so it is made retained and given up through
    // release. Both lambdas must name the same slot.
    R::install(
        Step::kURLImageCache, [](R& r) { qvregistry::makeRetained(r.urlImageCache, "QvURLImageCache"); },
        [](R& r) { qvregistry::release(r.urlImageCache, "QvURLImageCache"); });
    // Here make is paired with destroy, not with release; keep each pair matched when changing a
    // slot's type.
    R::install(
        Step::kUIConfig, [](R& r) { qvregistry::make(r.uiConfig, "QvUIConfig"); },
        [](R& r) { qvregistry::destroy(r.uiConfig, "QvUIConfig"); });

    // The dialogs and messages of the server's failures.
    QvCommonPacketController::stHooks& errors = QvCommonPacketController::hooks();
    // errors refers to the controller's own hooks, so these assignments outlive this function; a
    // copy would be lost at its end.
    errors.showSidDialog = [](const std::string& textSID, const std::string& titleSID) {
        QvUIManager::ShowSidDialog(textSID, titleSID);
    };
    // The first two nulls stand where showDisconnectionDialog passes its target and handler, so
    // this dialog is given nobody to call back.
    errors.showTextDialog = [](const std::string& text, const std::string& title) {
        QvUIManager::ShowTextDialogConfirm(text, title, nullptr, nullptr, nullptr, nullptr);
    };
    // sid only selects the message type; the words to show arrive ready in text.
    errors.postStringMessage = [](const std::string& sid, const std::string& text) {
        auto* message = new MSG_onStringSystemMessage();
        // Gives the creator's reference to the autorelease pool, so nothing here has to release
        // the message after posting. An observer that keeps it must retain it.
        message->autorelease();
        message->settext(text);
        message->settype(QvSystemMessage::getMsgType(sid));
        eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnStringSystemMessage, message);
    };
    errors.showDisconnectionDialog = [](const std::string& text, const std::string& title, eng::Object* target,
                                        eng::SEL_CallFuncN handler) -> eng::Node* {
        QvDialog* dialog = QvUIManager::ShowTextDialogConfirm(text, title, target, handler, nullptr, nullptr);
        // Without a dialog there is nothing to set up, and the caller receives the null. Otherwise
        // the close button is turned off, and the close callback gets the same target and handler
        // as the dialog itself, so both routes end in the same place.
        if (dialog != nullptr) {
            dialog->setCloseButtonEnable(false);
            dialog->setCloseCallback(target, handler);
        }
        return dialog;
    };
}
