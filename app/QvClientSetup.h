#pragma once

// The composition root of the client: installs every folder's services into
// the registry and every layout class into the UI loader's class table, by
// calling each folder's registration function once. The shared library's
// load, the client runner and the tests' main call it before anything else.
void qvSetUpClient();
