#pragma once

// Test support for dialogs: the running scene of UITest with the packaged
// layouts and images, tables with the click and closing sounds and a few texts, the
// touch-priority counter back at its start, and contents of a fixed size that
// count how often the frame asks for it.

#include <string>
#include <vector>

#include "core/QvSharedInstanceManager.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngLayoutReader.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvUITestSupport.h"

namespace qvtest {

class DialogTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        QvDialog::ms_iNextTouchBasePriority = QvDialog::kFirstTouchBasePriority;
        QvSharedInstanceManager::sharedInstance();  // registers the layout classes
        loadTables({tableElement("global", R"([{"type":0,"snd_ui_popup_close":"snd_close",)"
                                           R"("snd_ui_button_click":"snd_click"}])"),
                    tableElement("string", R"([{"sid":"TITLE","en":"Title"},{"sid":"TEXT","en":"Some text"},)"
                                           R"({"sid":"LOADING","en":"Loading"}])")});
    }
    void TearDown() override {
        UITest::TearDown();
        QvDialog::ms_iNextTouchBasePriority = QvDialog::kFirstTouchBasePriority;
    }

    // An inline layout read the way the loader reads files.
    template <class T>
    static T* readLayout(const std::string& text) {
        eng::RefPtr<eng::LayoutReader> reader(
            eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
        return dynamic_cast<T*>(reader->readNodeGraphFromString(text, eng::Size(1280, 800)));
    }
};

// The dialog frames open on the running scene's UI root, bottom first.
inline std::vector<QvDialog*> openDialogs() {
    std::vector<QvDialog*> open;
    for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
        if (auto* dialog = dynamic_cast<QvDialog*>(child)) {
            open.push_back(dialog);
        }
    }
    return open;
}

// Contents of a fixed size; `asked` counts the frame's layouts.
class FixedContents : public QvDialogContents {
public:
    static FixedContents* create(const eng::Size& size) {
        auto* contents = eng::createObject<FixedContents>();
        contents->setContentSize(size);
        return contents;
    }
    eng::Size getDialogContentsSize() override {
        ++asked;
        return QvDialogContents::getDialogContentsSize();
    }
    int asked = 0;
};

// The target of dialog handlers: logs "<name> <tag of the sender>".
class HandlerLog : public eng::Object {
public:
    void onOK(eng::Object* sender) { _log("ok", sender); }
    void onCancel(eng::Object* sender) { _log("cancel", sender); }
    void onClose(eng::Object* sender) { _log("close", sender); }
    std::vector<std::string> log;

private:
    void _log(const char* name, eng::Object* sender) {
        auto* node = dynamic_cast<eng::Node*>(sender);
        log.push_back(std::string(name) + " " + std::to_string(node != nullptr ? node->getTag() : -1));
    }
};

}  // namespace qvtest
