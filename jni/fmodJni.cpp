// The audio bridge: the Java audio player's entry points, driving the audio
// engine's event system directly. A failing engine call outside playing an
// event writes one line to the platform log and ends the process; nothing
// is released before.

#include <jni.h>

#include <cstdlib>

#include "android/log.h"
#include "fmod_event.h"

namespace {

constexpr const char* kSourceFile = "jni/fmodJni";
constexpr const char* kBank = "tidecrest.fev";
constexpr int kMaxChannels = 32;

// Non-null exactly while the bank is loaded.
FMOD_EVENTSYSTEM* gEventSystem = nullptr;
// Looked up by cBegin and cleared by cEnd. They belong to the event system and are not released
// one by one; a null here turns the calls that use it into no-ops.
FMOD_EVENTCATEGORY* gMusicCategory = nullptr;
FMOD_EVENTCATEGORY* gCombatCategory = nullptr;
FMOD_EVENTCATEGORY* gUICategory = nullptr;
FMOD_EVENTCATEGORY* gTowerCategory = nullptr;
FMOD_EVENTCATEGORY* gSpellCategory = nullptr;

// Returns only on FMOD_OK, so code after a check can rely on the call having worked. The line is
// the one where ERRCHECK stands, not one in here.
void checkResult(FMOD_RESULT result, int line) {
    if (result != FMOD_OK) {
        __android_log_print(ANDROID_LOG_ERROR, "fmod", "FMOD error! (%d) %s\n%s:%d", result, FMOD_ErrorString(result),
                            kSourceFile, line);
        std::exit(-1);
    }
}

// The effects, in the order every effect operation takes them.
FMOD_EVENTCATEGORY** const kEffects[] = {&gUICategory, &gCombatCategory, &gTowerCategory, &gSpellCategory};

// Starts an event by its name in the bank. A null name, an unloaded bank or an unknown event plays
// nothing, and no result goes through checkResult, so a missing sound does not end the game.
void playEvent(JNIEnv* env, jstring name) {
    if (name == nullptr) {
        return;
    }
    const char* chars = env->GetStringUTFChars(name, nullptr);
    // A null here means the VM could not provide the characters and has an exception pending, so
    // there is nothing to release.
    if (chars == nullptr) {
        return;
    }
    FMOD_EVENT* event = nullptr;
    if (gEventSystem != nullptr &&
        FMOD_EventSystem_GetEvent(gEventSystem, chars, FMOD_EVENT_DEFAULT, &event) == FMOD_OK) {
        FMOD_Event_Start(event);
    }
    // Outside the condition, so the characters are given back whether or not an event was found.
    env->ReleaseStringUTFChars(name, chars);
}

// A macro rather than a function, so that __LINE__ is the line of the failing call.
#define ERRCHECK(call) checkResult((call), __LINE__)

// 0.0 without the category.
float volumeOf(FMOD_EVENTCATEGORY* category) {
    float volume = 0.0f;
    if (category != nullptr) {
        ERRCHECK(FMOD_EventCategory_GetVolume(category, &volume));
    }
    return volume;
}

}  // namespace

extern "C" {

// Does nothing if the bank is already loaded, so a second call needs a cEnd in between to take a
// new path. The exported name spells out the Java package, class and method, which is how the VM
// finds it; renaming either side alone breaks the link.
JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cBegin(JNIEnv* env, jobject,
                                                                                    jstring mediaPath) {
    if (gEventSystem != nullptr || mediaPath == nullptr) {
        return;
    }
    const char* path = env->GetStringUTFChars(mediaPath, nullptr);
    if (path == nullptr) {
        return;
    }
    ERRCHECK(FMOD_EventSystem_Create(&gEventSystem));
    ERRCHECK(FMOD_EventSystem_Init(gEventSystem, kMaxChannels, FMOD_INIT_NORMAL, nullptr, FMOD_EVENT_INIT_NORMAL));
    // Has to come before the load, because the bank's file name is resolved against this path.
    ERRCHECK(FMOD_EventSystem_SetMediaPath(gEventSystem, path));
    ERRCHECK(FMOD_EventSystem_Load(gEventSystem, kBank, nullptr, nullptr));
    // The categories are defined by the bank, so they can be looked up only once it is loaded. A
    // name the bank lacks fails the check.
    ERRCHECK(FMOD_EventSystem_GetCategory(gEventSystem, "bgm", &gMusicCategory));
    ERRCHECK(FMOD_EventSystem_GetCategory(gEventSystem, "combat", &gCombatCategory));
    ERRCHECK(FMOD_EventSystem_GetCategory(gEventSystem, "ui", &gUICategory));
    ERRCHECK(FMOD_EventSystem_GetCategory(gEventSystem, "tower", &gTowerCategory));
    ERRCHECK(FMOD_EventSystem_GetCategory(gEventSystem, "spell", &gSpellCategory));
    env->ReleaseStringUTFChars(mediaPath, path);
}

// The event system does its regular work in this call, so the player has to make it repeatedly
// while sound is in use.
JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cUpdate(JNIEnv*, jobject) {
    if (gEventSystem != nullptr) {
        ERRCHECK(FMOD_EventSystem_Update(gEventSystem));
    }
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cEnd(JNIEnv*, jobject) {
    if (gEventSystem == nullptr) {
        return;
    }
    ERRCHECK(FMOD_EventSystem_Release(gEventSystem));
    // Releasing the system also invalidates its categories, so every pointer is cleared. Later
    // calls then do nothing, and cBegin can load again.
    gEventSystem = nullptr;
    gMusicCategory = gCombatCategory = gUICategory = gTowerCategory = gSpellCategory = nullptr;
}

// Takes the same path as cPlayEffect. Whether the stop, pause and volume calls for music reach the
// event depends on the category the bank puts it in, not on which of the two started it.
JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cPlayBackgroundMusic(JNIEnv* env, jobject,
                                                                                                  jstring name) {
    playEvent(env, name);
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cPlayEffect(JNIEnv* env, jobject,
                                                                                         jstring name) {
    playEvent(env, name);
}

// Stops whatever plays in "bgm"; no event name is kept to stop one alone.
JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cStopBackgroundMusic(JNIEnv*, jobject) {
    if (gMusicCategory != nullptr) {
        ERRCHECK(FMOD_EventCategory_StopAllEvents(gMusicCategory));
    }
}

// Pauses the category, not single events, so the music keeps its position and
// cResumeBackgroundMusic carries on from there.
JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cPauseBackgroundMusic(JNIEnv*, jobject) {
    if (gMusicCategory != nullptr) {
        ERRCHECK(FMOD_EventCategory_SetPaused(gMusicCategory, 1));
    }
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cResumeBackgroundMusic(JNIEnv*, jobject) {
    if (gMusicCategory != nullptr) {
        ERRCHECK(FMOD_EventCategory_SetPaused(gMusicCategory, 0));
    }
}

JNIEXPORT jfloat JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cGetBackgroundMusicVolume(JNIEnv*,
                                                                                                         jobject) {
    return volumeOf(gMusicCategory);
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cSetBackgroundMusicVolume(JNIEnv*, jobject,
                                                                                                       jfloat volume) {
    // Without the category the value is dropped, not remembered, so a volume set before cBegin has
    // no effect afterwards.
    if (gMusicCategory != nullptr) {
        ERRCHECK(FMOD_EventCategory_SetVolume(gMusicCategory, volume));
    }
}

// The effects' volume is the one of "ui".
JNIEXPORT jfloat JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cGetEffectVolume(JNIEnv*, jobject) {
    return volumeOf(gUICategory);
}

// Gives all four categories the same volume, which is what lets cGetEffectVolume answer from "ui"
// alone: after 0.5 is set here, each holds 0.5.
JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cSetEffectVolume(JNIEnv*, jobject,
                                                                                              jfloat volume) {
    // The entries point at the category variables instead of holding their values, as those are
    // still null when the table is built; *category reads the current one.
    for (FMOD_EVENTCATEGORY** category : kEffects) {
        if (*category != nullptr) {
            ERRCHECK(FMOD_EventCategory_SetVolume(*category, volume));
        }
    }
}

// Goes through the same four categories, so music in "bgm" plays on.
JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_FModAudioPlayer_cStopAllEffects(JNIEnv*, jobject) {
    for (FMOD_EVENTCATEGORY** category : kEffects) {
        if (*category != nullptr) {
            ERRCHECK(FMOD_EventCategory_StopAllEvents(*category));
        }
    }
}

}  // extern "C"
