#pragma once

// Installs what world/ owns: its layout classes and services: effects, sound, actions, the world view, shaders, the
// garbage collector, and the wiring of the combat logic to the world. The app's start-up calls it once, before the
// registry's first use; calling it again changes nothing.
void qvRegisterWorld();
