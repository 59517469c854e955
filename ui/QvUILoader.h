#pragma once

// Reads layout files into UI objects; owns the registry of UI class names.
//
// Every read makes its own reader on the engine's shared node-loader
// library, with no owner: the members a layout names bind on its document
// root. Bytes come from the file-data cache; the parent size is the window
// size. Results are autoreleased: the caller adds them to a parent (or
// retains them) before the frame ends. Main thread only.

#include <string>

#include "EngDirector.h"
#include "EngLayoutReader.h"
#include "EngNode.h"

class QvDialog;
class QvSystemMessage;

class QvUILoader {
public:
    QvUILoader() = delete;

    // Called once at start-up, after the world's classes.
    static void registerCustomClasses();

    // The layout's root as a T; null for a path without bytes, a layout the
    // reader refuses, or a root of another class.
    template <class T>
    static T* load(const std::string& path) {
        return dynamic_cast<T*>(_read(path));
    }

    // The frame "UI/QvDialog.ccbi" joined with the contents read from the
    // path (a QvDialogContents); null when either gives no node. Not yet on
    // any parent.
    static QvDialog* loadDialog(const std::string& contentsPath);
    // The system-message layer; null unless the layout binds all of its lines
    // and backgrounds and its first line has a height.
    static QvSystemMessage* loadSystemMessage(const std::string& path);

private:
    static eng::Node* _read(const std::string& path);
};
