#pragma once

// Reads layout files into UI objects, and owns the registry of UI class names.
//
// The loader keeps the table of the layouts' UI class names; the folder that
// owns a class gives it its loader (installClass) from its registration
// function. registerCustomClasses puts every class given a loader, under
// the name its layouts give it, into the layout reader's shared registry,
// once, before any layout is read. A layout naming a class the registry lacks reads as
// null, as does a path without bytes in the file-data cache, bytes the reader
// refuses, or a root of another class than the one asked for.
//
// Every read has a reader of its own, without an owner: the members a layout
// names bind on its root. The node returned is autoreleased: add it to a
// parent (or retain it) before the frame ends. Main thread only.

#include <string>
#include <vector>

#include "engine/actions/EngAnimationManager.h"
#include "engine/nodes/EngNode.h"

namespace eng {
class NodeLoader;
}
class QvDialog;
class QvSystemMessage;

class QvUILoader {
public:
    QvUILoader() = delete;

    // The sheet of the frames the UI layouts name.
    static constexpr const char* kFrameSheet = "UI/Resource/ui.plist";

    using LoaderFactory = eng::NodeLoader* (*)();
    // The factory of a loader class L, for installClass.
    template <class L>
    static eng::NodeLoader* loaderOf() {
        return L::loader();
    }
    // Gives a class of the name table its loader; false (and nothing kept)
    // for a name the table lacks.
    static bool installClass(const std::string& name, LoaderFactory loader);

    // Called once at start-up, after the world's classes; a class already in
    // the registry keeps its loader.
    static void registerCustomClasses();
    // Every UI class name of the layouts, in registration order, built or not.
    static const std::vector<std::string>& getClassNames();
    // Whether the class has been given a loader.
    static bool isClassBuilt(const std::string& name);

    // The root of the layout at `path` ("UI/QvUIBadge_Count.ccbi") as a T; null
    // when there is none or it is no T.
    template <class T>
    static T* load(const std::string& path) {
        return dynamic_cast<T*>(_read(path, nullptr));
    }

    // A root that is the delegate of its layout's animation manager, which it
    // keeps to run its sequences (setAnimation), as a tutor's talk box is.
    template <class T>
    static T* loadAnimated(const std::string& path) {
        eng::AnimationManager* manager = nullptr;
        T* root = dynamic_cast<T*>(_read(path, &manager));
        if (root != nullptr && manager != nullptr) {
            manager->setDelegate(root);
            root->setAnimation(manager);
        }
        return root;
    }
    // The frame "UI/QvDialog.ccbi" joined with the contents read from the
    // path (a QvDialogContents); null when either gives no node. Not yet on
    // any parent.
    static QvDialog* loadDialog(const std::string& contentsPath);
    // The system-message layer; null unless the layout binds all of its lines
    // and backgrounds and its first line has a height.
    static QvSystemMessage* loadSystemMessage(const std::string& path);

private:
    // The root, and the document's animation manager when asked.
    static eng::Node* _read(const std::string& path, eng::AnimationManager** manager);
};
