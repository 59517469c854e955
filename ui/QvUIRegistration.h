#pragma once

// Installs what ui/ owns: its layout classes and services: the URL image cache and the UI configuration. The app's
// start-up calls it once, before the registry's first use; calling it again changes nothing.
void qvRegisterUI();
