/*
 * Keeps one process-wide pointer to the application constructed last; each application registers
 * and unregisters itself.
 */
#include "engine/app/EngApplication.h"

namespace eng {

namespace {
Application* g_current = nullptr;
}  // namespace

Application::Application() { g_current = this; }

Application::~Application() {
    if (g_current == this) g_current = nullptr;
}

Application* Application::get() { return g_current; }

}  // namespace eng
