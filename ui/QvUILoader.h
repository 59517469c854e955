#pragma once

// Reads layout files into UI objects; owns the registry of UI class names.
class QvUILoader {
public:
    QvUILoader() = delete;

    // Called once at start-up, after the world's classes. No UI class takes
    // part in layouts yet.
    static void registerCustomClasses() {}
};
