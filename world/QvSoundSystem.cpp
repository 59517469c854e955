#include "QvSoundSystem.h"

void QvSoundSystem::playSound(const std::string&) {}
