#include "QvUILoader.h"

#include "EngData.h"
#include "QvBlockInputLayer.h"
#include "QvButton.h"
#include "QvDCTabContents.h"
#include "QvDCText.h"
#include "QvDialog.h"
#include "QvDialogContents.h"
#include "QvHUD.h"
#include "QvHUDLoading.h"
#include "QvSharedInstanceManager.h"
#include "QvSystemMessage.h"
#include "QvUIEventTag.h"
#include "QvWidgetBuyConfirm.h"
#include "files/QvCCDataCache.h"

namespace {

// A loader that makes T on the engine's layer loader.
template <class T>
class QvLayerLoader : public eng::LayerLoader {
public:
    static QvLayerLoader* loader() {
        auto* l = new QvLayerLoader();
        l->autorelease();
        return l;
    }

protected:
    eng::Node* createNode(eng::Node*, eng::LayoutReader*) override { return T::create(); }
};

template <class T>
void registerLayerClass(eng::NodeLoaderLibrary* library, const char* name) {
    library->registerNodeLoader(name, QvLayerLoader<T>::loader());
}

}  // namespace

void QvUILoader::registerCustomClasses() {
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    registerLayerClass<QvButton>(library, "QvButton");
    registerLayerClass<QvHUD>(library, "QvHUD");
    registerLayerClass<QvHUDLoading>(library, "QvHUDLoading");
    registerLayerClass<QvSystemMessage>(library, "QvSystemMessage");
    registerLayerClass<QvBlockInputLayer>(library, "QvBlockInputLayer");
    registerLayerClass<QvDialog>(library, "QvDialog");
    registerLayerClass<QvDialogContents>(library, "QvDialogContents");
    registerLayerClass<QvDCText>(library, "QvDCText");
    registerLayerClass<QvDCTextTTF>(library, "QvDCTextTTF");
    registerLayerClass<QvUIEventTag>(library, "QvUIEventTag");
    registerLayerClass<QvWidgetBuyConfirm>(library, "QvWidgetBuyConfirm");
}

eng::Node* QvUILoader::_read(const std::string& path) {
    if (!QvSharedInstanceManager::isInstanciated()) {
        return nullptr;
    }
    QvCCDataCache* cache = QvSharedInstanceManager::sharedInstance()->dataCache;
    eng::Data* data = cache != nullptr ? cache->getCCData(path) : nullptr;
    if (data == nullptr || data->isNull()) {
        return nullptr;
    }
    eng::RefPtr<eng::LayoutReader> reader(
        eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
    return reader->readNodeGraphFromData(data, eng::Director::get()->getWinSize(), path);
}

QvDialog* QvUILoader::loadDialog(const std::string& contentsPath) {
    QvDialog* frame = load<QvDialog>(QvDialog::kLayoutFile);
    QvDialogContents* contents = load<QvDialogContents>(contentsPath);
    if (frame == nullptr || contents == nullptr) {
        return nullptr;
    }
    frame->setDialogContents(contents);
    return frame;
}

QvSystemMessage* QvUILoader::loadSystemMessage(const std::string& path) {
    QvSystemMessage* layer = load<QvSystemMessage>(path);
    return layer != nullptr && layer->isComplete() ? layer : nullptr;
}
