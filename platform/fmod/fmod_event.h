#pragma once

// The audio engine's event system as the audio bridge calls it: the calls,
// types and flags the bridge uses and no more. Our own stand-in of the
// engine for desktop builds; see README.md for what it does behind them.

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    FMOD_OK = 0,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FILE_BAD = 19,
    FMOD_ERR_INITIALIZED = 33,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_UNINITIALIZED = 72,
    FMOD_ERR_EVENT_FAILED = 80,
    FMOD_ERR_EVENT_NOTFOUND = 83,
} FMOD_RESULT;

typedef int FMOD_BOOL;
typedef unsigned int FMOD_INITFLAGS;
typedef unsigned int FMOD_EVENT_INITFLAGS;
typedef unsigned int FMOD_EVENT_MODE;

#define FMOD_INIT_NORMAL 0x00000000u
#define FMOD_EVENT_INIT_NORMAL 0x00000000u
#define FMOD_EVENT_DEFAULT 0x00000000u

typedef struct FMOD_EVENTSYSTEM FMOD_EVENTSYSTEM;
typedef struct FMOD_EVENTCATEGORY FMOD_EVENTCATEGORY;
typedef struct FMOD_EVENT FMOD_EVENT;
typedef struct FMOD_EVENTPROJECT FMOD_EVENTPROJECT;
typedef struct FMOD_EVENT_LOADINFO FMOD_EVENT_LOADINFO;

FMOD_RESULT FMOD_EventSystem_Create(FMOD_EVENTSYSTEM** eventsystem);
FMOD_RESULT FMOD_EventSystem_Init(FMOD_EVENTSYSTEM* eventsystem, int maxchannels, FMOD_INITFLAGS flags,
                                  void* extradriverdata, FMOD_EVENT_INITFLAGS eventflags);
FMOD_RESULT FMOD_EventSystem_SetMediaPath(FMOD_EVENTSYSTEM* eventsystem, const char* path);
FMOD_RESULT FMOD_EventSystem_Load(FMOD_EVENTSYSTEM* eventsystem, const char* name_or_data,
                                  FMOD_EVENT_LOADINFO* loadinfo, FMOD_EVENTPROJECT** project);
FMOD_RESULT FMOD_EventSystem_Update(FMOD_EVENTSYSTEM* eventsystem);
FMOD_RESULT FMOD_EventSystem_Release(FMOD_EVENTSYSTEM* eventsystem);
FMOD_RESULT FMOD_EventSystem_GetCategory(FMOD_EVENTSYSTEM* eventsystem, const char* name,
                                         FMOD_EVENTCATEGORY** category);
FMOD_RESULT FMOD_EventSystem_GetEvent(FMOD_EVENTSYSTEM* eventsystem, const char* name, FMOD_EVENT_MODE mode,
                                      FMOD_EVENT** event);

FMOD_RESULT FMOD_Event_Start(FMOD_EVENT* event);

FMOD_RESULT FMOD_EventCategory_StopAllEvents(FMOD_EVENTCATEGORY* category);
FMOD_RESULT FMOD_EventCategory_SetPaused(FMOD_EVENTCATEGORY* category, FMOD_BOOL paused);
FMOD_RESULT FMOD_EventCategory_GetVolume(FMOD_EVENTCATEGORY* category, float* volume);
FMOD_RESULT FMOD_EventCategory_SetVolume(FMOD_EVENTCATEGORY* category, float volume);

// A short English text for a result code.
const char* FMOD_ErrorString(FMOD_RESULT result);

#ifdef __cplusplus
}
#endif
