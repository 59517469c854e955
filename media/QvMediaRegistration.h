#pragma once

// Installs what media/ owns: the sound system, the action manager and the
// shader manager. The app's start-up calls it once, before the registry's
// first use.
void qvRegisterMedia();
