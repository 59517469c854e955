#pragma once

// Every public header of the engine.

#include "EngAction.h"
#include "EngActionManager.h"
#include "EngControl.h"
#include "EngDirector.h"
#include "EngGeometry.h"
#include "EngLabel.h"
#include "EngLayer.h"
#include "EngMainQueue.h"
#include "EngNode.h"
#include "EngNotificationCenter.h"
#include "EngObject.h"
#include "EngParticle.h"
#include "EngScheduler.h"
#include "EngSprite.h"
#include "EngTexture.h"
#include "EngTouch.h"
