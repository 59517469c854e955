#include "fmod_standin.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "android/log.h"

struct FMOD_EVENTCATEGORY {
    std::string name;
    std::vector<std::string> playing;
    bool paused = false;
    float volume = 1.0f;
};

struct FMOD_EVENT {
    std::string name;
    FMOD_EVENTCATEGORY* category = nullptr;
};

struct FMOD_EVENTSYSTEM {
    bool initialised = false;
    bool loaded = false;
    std::string mediaPath;
    std::map<std::string, std::unique_ptr<FMOD_EVENTCATEGORY>> categories;
    std::map<std::string, std::unique_ptr<FMOD_EVENT>> events;
};

namespace {

struct stState {
    std::vector<std::string> calls;
    std::string failing;
    FMOD_RESULT failCode = FMOD_OK;
    std::vector<std::unique_ptr<FMOD_EVENTSYSTEM>> systems;  // live ones
    std::map<std::string, const FMOD_EVENTCATEGORY*> lastCategories;
    std::vector<fmodstandin::stLogLine> log;
    std::string logFile;
};

stState& state() {
    static stState s;
    return s;
}

std::string text(const char* value) { return value == nullptr ? "null" : "\"" + std::string(value) + "\""; }

std::string hex(unsigned int value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Records the call; the forced code when the test made this function fail.
FMOD_RESULT enter(const char* function, const std::string& args) {
    stState& s = state();
    s.calls.push_back(std::string(function) + "(" + args + ")");
    return s.failing == function ? s.failCode : FMOD_OK;
}

bool isLive(const FMOD_EVENTSYSTEM* system) {
    for (const auto& live : state().systems) {
        if (live.get() == system) {
            return true;
        }
    }
    return false;
}

// A bank: "fev 1" first, then "category NAME" and "event NAME CATEGORY"
// lines; "#" starts a comment line. An event of an undeclared category, or
// any other line, makes the bank bad.
FMOD_RESULT readBank(FMOD_EVENTSYSTEM* system, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return FMOD_ERR_FILE_NOTFOUND;
    }
    std::string line;
    if (!std::getline(in, line) || line != "fev 1") {
        return FMOD_ERR_FILE_BAD;
    }
    decltype(system->categories) categories;
    decltype(system->events) events;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, category, rest;
        words >> kind >> name >> category >> rest;
        if (kind.empty() || kind[0] == '#') {
            continue;
        }
        if (kind == "category" && !name.empty() && category.empty()) {
            auto made = std::make_unique<FMOD_EVENTCATEGORY>();
            made->name = name;
            categories[name] = std::move(made);
        } else if (kind == "event" && !name.empty() && categories.count(category) != 0 && rest.empty()) {
            auto made = std::make_unique<FMOD_EVENT>();
            made->name = name;
            made->category = categories[category].get();
            events[name] = std::move(made);
        } else {
            return FMOD_ERR_FILE_BAD;
        }
    }
    system->categories = std::move(categories);
    system->events = std::move(events);
    return FMOD_OK;
}

}  // namespace

extern "C" {

FMOD_RESULT FMOD_EventSystem_Create(FMOD_EVENTSYSTEM** eventsystem) {
    if (FMOD_RESULT forced = enter(__func__, "")) {
        return forced;
    }
    if (eventsystem == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    state().systems.push_back(std::make_unique<FMOD_EVENTSYSTEM>());
    *eventsystem = state().systems.back().get();
    return FMOD_OK;
}

FMOD_RESULT FMOD_EventSystem_Init(FMOD_EVENTSYSTEM* eventsystem, int maxchannels, FMOD_INITFLAGS flags,
                                  void* extradriverdata, FMOD_EVENT_INITFLAGS eventflags) {
    if (FMOD_RESULT forced =
            enter(__func__, std::to_string(maxchannels) + "," + hex(flags) + "," +
                                (extradriverdata == nullptr ? "null" : "data") + "," + hex(eventflags))) {
        return forced;
    }
    if (!isLive(eventsystem)) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    if (eventsystem->initialised) {
        return FMOD_ERR_INITIALIZED;
    }
    eventsystem->initialised = true;
    return FMOD_OK;
}

FMOD_RESULT FMOD_EventSystem_SetMediaPath(FMOD_EVENTSYSTEM* eventsystem, const char* path) {
    if (FMOD_RESULT forced = enter(__func__, text(path))) {
        return forced;
    }
    if (!isLive(eventsystem) || path == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    eventsystem->mediaPath = path;
    return FMOD_OK;
}

FMOD_RESULT FMOD_EventSystem_Load(FMOD_EVENTSYSTEM* eventsystem, const char* name_or_data,
                                  FMOD_EVENT_LOADINFO* loadinfo, FMOD_EVENTPROJECT** project) {
    if (FMOD_RESULT forced = enter(__func__, text(name_or_data) + "," + (loadinfo == nullptr ? "null" : "info") + "," +
                                                 (project == nullptr ? "null" : "project"))) {
        return forced;
    }
    if (!isLive(eventsystem) || name_or_data == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    if (!eventsystem->initialised) {
        return FMOD_ERR_UNINITIALIZED;
    }
    std::string path = eventsystem->mediaPath;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    const FMOD_RESULT result = readBank(eventsystem, path + name_or_data);
    eventsystem->loaded = result == FMOD_OK;
    if (project != nullptr) {
        *project = nullptr;
    }
    return result;
}

FMOD_RESULT FMOD_EventSystem_Update(FMOD_EVENTSYSTEM* eventsystem) {
    if (FMOD_RESULT forced = enter(__func__, "")) {
        return forced;
    }
    return isLive(eventsystem) ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT FMOD_EventSystem_Release(FMOD_EVENTSYSTEM* eventsystem) {
    if (FMOD_RESULT forced = enter(__func__, "")) {
        return forced;
    }
    auto& systems = state().systems;
    for (auto it = systems.begin(); it != systems.end(); ++it) {
        if (it->get() == eventsystem) {
            for (const auto& category : eventsystem->categories) {
                state().lastCategories.erase(category.first);
            }
            systems.erase(it);
            return FMOD_OK;
        }
    }
    return FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT FMOD_EventSystem_GetCategory(FMOD_EVENTSYSTEM* eventsystem, const char* name,
                                         FMOD_EVENTCATEGORY** category) {
    if (FMOD_RESULT forced = enter(__func__, text(name))) {
        return forced;
    }
    if (!isLive(eventsystem) || name == nullptr || category == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    auto found = eventsystem->categories.find(name);
    if (!eventsystem->loaded || found == eventsystem->categories.end()) {
        return FMOD_ERR_EVENT_NOTFOUND;
    }
    *category = found->second.get();
    state().lastCategories[name] = *category;
    return FMOD_OK;
}

FMOD_RESULT FMOD_EventSystem_GetEvent(FMOD_EVENTSYSTEM* eventsystem, const char* name, FMOD_EVENT_MODE mode,
                                      FMOD_EVENT** event) {
    if (FMOD_RESULT forced = enter(__func__, text(name) + "," + hex(mode))) {
        return forced;
    }
    if (!isLive(eventsystem) || name == nullptr || event == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    auto found = eventsystem->events.find(name);
    if (found == eventsystem->events.end()) {
        return FMOD_ERR_EVENT_NOTFOUND;
    }
    *event = found->second.get();
    return FMOD_OK;
}

FMOD_RESULT FMOD_Event_Start(FMOD_EVENT* event) {
    if (FMOD_RESULT forced = enter(__func__, event == nullptr ? "null" : event->name)) {
        return forced;
    }
    if (event == nullptr) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    event->category->playing.push_back(event->name);
    return FMOD_OK;
}

FMOD_RESULT FMOD_EventCategory_StopAllEvents(FMOD_EVENTCATEGORY* category) {
    if (FMOD_RESULT forced = enter(__func__, category == nullptr ? "null" : category->name)) {
        return forced;
    }
    if (category == nullptr) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    category->playing.clear();
    return FMOD_OK;
}

FMOD_RESULT FMOD_EventCategory_SetPaused(FMOD_EVENTCATEGORY* category, FMOD_BOOL paused) {
    if (FMOD_RESULT forced =
            enter(__func__, (category == nullptr ? "null" : category->name) + "," + std::to_string(paused))) {
        return forced;
    }
    if (category == nullptr) {
        return FMOD_ERR_INVALID_HANDLE;
    }
    category->paused = paused != 0;
    return FMOD_OK;
}

FMOD_RESULT FMOD_EventCategory_GetVolume(FMOD_EVENTCATEGORY* category, float* volume) {
    if (FMOD_RESULT forced = enter(__func__, category == nullptr ? "null" : category->name)) {
        return forced;
    }
    if (category == nullptr || volume == nullptr) {
        return FMOD_ERR_INVALID_PARAM;
    }
    *volume = category->volume;
    return FMOD_OK;
}

FMOD_RESULT FMOD_EventCategory_SetVolume(FMOD_EVENTCATEGORY* category, float volume) {
    if (FMOD_RESULT forced = enter(__func__, (category == nullptr ? "null" : category->name) + "," + number(volume))) {
        return forced;
    }
    if (category == nullptr || volume < 0.0f || volume > 1.0f) {
        return FMOD_ERR_INVALID_PARAM;
    }
    category->volume = volume;
    return FMOD_OK;
}

const char* FMOD_ErrorString(FMOD_RESULT result) {
    switch (result) {
        case FMOD_OK:
            return "No errors.";
        case FMOD_ERR_FILE_NOTFOUND:
            return "File not found.";
        case FMOD_ERR_FILE_BAD:
            return "Error loading file.";
        case FMOD_ERR_INITIALIZED:
            return "Cannot call this command after System::init.";
        case FMOD_ERR_INVALID_HANDLE:
            return "An invalid object handle was used.";
        case FMOD_ERR_INVALID_PARAM:
            return "An invalid parameter was passed to this function.";
        case FMOD_ERR_MEMORY:
            return "Not enough memory or resources.";
        case FMOD_ERR_UNINITIALIZED:
            return "This command failed because System::init was not called.";
        case FMOD_ERR_EVENT_FAILED:
            return "An Event failed to be retrieved, most likely due to 'just fail' being specified as the max "
                   "playbacks behavior.";
        case FMOD_ERR_EVENT_NOTFOUND:
            return "The requested event, event group, event category or event property could not be found.";
    }
    return "Unknown error.";
}

int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(line.data(), line.size() + 1, fmt, again);
    va_end(again);
    stState& s = state();
    s.log.push_back({prio, tag == nullptr ? "" : tag, line});
    if (!s.logFile.empty()) {
        std::string escaped;
        for (char c : line) {
            escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        std::ofstream(s.logFile, std::ios::app)
            << prio << '\t' << (tag == nullptr ? "" : tag) << '\t' << escaped << '\n';
    }
    return length;
}

}  // extern "C"

namespace fmodstandin {

std::vector<std::string> takeCalls() {
    std::vector<std::string> calls;
    calls.swap(state().calls);
    return calls;
}

void failCall(const std::string& function, FMOD_RESULT code) {
    state().failing = code == FMOD_OK ? std::string() : function;
    state().failCode = code;
}

std::vector<std::string> playing(const std::string& category) {
    auto found = state().lastCategories.find(category);
    return found == state().lastCategories.end() ? std::vector<std::string>() : found->second->playing;
}

bool isPaused(const std::string& category) {
    auto found = state().lastCategories.find(category);
    return found != state().lastCategories.end() && found->second->paused;
}

float volume(const std::string& category) {
    auto found = state().lastCategories.find(category);
    return found == state().lastCategories.end() ? 1.0f : found->second->volume;
}

bool hasSystem() { return !state().systems.empty(); }

std::vector<stLogLine> takeLog() {
    std::vector<stLogLine> log;
    log.swap(state().log);
    return log;
}

void setLogFile(const std::string& path) { state().logFile = path; }

void reset() { state() = stState(); }

}  // namespace fmodstandin
