#pragma once

// Installs what scenes/ owns: its layout classes and services: the scene manager, the preloader and the combat history.
// The app's start-up calls it once, before the registry's first use; calling it again changes nothing.
void qvRegisterScenes();
