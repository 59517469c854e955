#pragma once

// Installs what platform/ owns: its layout classes. The app's start-up calls it once,
// before the registry's first use; calling it again changes nothing.
void qvRegisterPlatform();
