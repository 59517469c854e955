#pragma once

// The uniforms of a program an action gave a sprite: the sprite calls
// SetParameters() first thing in every draw while it holds the object
// (eng::Sprite::setShaderParameters). The hit flash is one.

#include "engine/nodes/EngSprite.h"

using QvShaderParameters = eng::ShaderParameters;
