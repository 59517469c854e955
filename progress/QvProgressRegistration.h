#pragma once

// Installs what progress/ owns: its layout classes and the tutorial controller. The app's start-up calls it once,
// before the registry's first use; calling it again changes nothing.
void qvRegisterProgress();
