#pragma once

// Reads layout files into UI objects, and owns the registry of UI class names.
//
// registerCustomClasses puts every UI class built so far, under the name its
// layouts give it, into the layout reader's shared registry, once, before
// any layout is read. A layout naming a class the registry lacks reads as
// null, as does a path without bytes in the file-data cache, bytes the reader
// refuses, or a root of another class than the one asked for.
//
// Every read has a reader of its own, without an owner: the members a layout
// names bind on its root. The node returned is autoreleased: add it to a
// parent (or retain it) before the frame ends. Main thread only.

#include <string>
#include <vector>

#include "engine/nodes/EngNode.h"

namespace eng {
class AnimationManager;
}
class QvDialog;
class QvSystemMessage;
class QvTutorialDialog;

class QvUILoader {
public:
    QvUILoader() = delete;

    // The sheet of the frames the UI layouts name.
    static constexpr const char* kFrameSheet = "UI/Resource/ui.plist";

    // Called once at start-up, after the world's classes; a class already in
    // the registry keeps its loader.
    static void registerCustomClasses();
    // Every UI class name of the layouts, in registration order, built or not.
    static const std::vector<std::string>& getClassNames();
    // Whether the class has a loader in this build.
    static bool isClassBuilt(const std::string& name);

    // The root of the layout at `path` ("UI/QvUIBadge_Count.ccbi") as a T; null
    // when there is none or it is no T.
    template <class T>
    static T* load(const std::string& path) {
        return dynamic_cast<T*>(_read(path, nullptr));
    }

    // A tutor talk box, the delegate of its layout's animation manager, which
    // it keeps to run its sequences.
    static QvTutorialDialog* loadTutorialDialog(const std::string& path);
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
