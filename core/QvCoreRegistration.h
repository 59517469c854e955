#pragma once

// Installs what core/ owns: its services: the files, the player state, the tables, the server requests and the logic's
// map and units. The app's start-up calls it once, before the registry's first use; calling it again changes nothing.
void qvRegisterCore();
