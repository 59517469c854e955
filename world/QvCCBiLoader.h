#pragma once

// Registers the node classes of the world views with the layout reader.
class QvCCBiLoader {
public:
    QvCCBiLoader() = delete;

    // Called once at start-up, before any layout is read. No world node class
    // takes part in layouts yet.
    static void registerCustomClasses() {}
};
