/*
 * Passes both creation calls straight to the layout loader and keeps no reference to the result.
 */
#include "QvEffectManager.h"

#include "QvCCBiLoader.h"
#include "QvEffect.h"
#include "QvProjectileRender.h"

eng::Node* QvEffectManager::createEffect(const std::string& file) { return QvCCBiLoader::loadEffect(file); }

QvProjectileRender* QvEffectManager::createProjectile(int16_t pid) { return QvCCBiLoader::loadProjectile(pid); }
