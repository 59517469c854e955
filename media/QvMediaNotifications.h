#pragma once

// The notifications the media services observe.

namespace qvmedia {

// No payload: a battle started; the sound system plays the battle music. A
// payload makes it do nothing.
constexpr const char* kOnStartCombat = "onStart_Combat";

}  // namespace qvmedia
