#pragma once

// What the audio engine and platform log stand-ins show a test, and how a
// test steers them. One state per process.

#include <string>
#include <vector>

#include "fmod_event.h"

namespace fmodstandin {

// Every call so far, one line each: the function's name and its arguments,
// "FMOD_EventSystem_Init(32,0x0,null,0x0)"; handles show as the category's
// or the event's name.
std::vector<std::string> takeCalls();

// Makes every later call of the named function return the code, without
// doing anything; FMOD_OK lifts it. One function at a time.
void failCall(const std::string& function, FMOD_RESULT code);

// Events started and not stopped in the category, oldest first.
std::vector<std::string> playing(const std::string& category);
bool isPaused(const std::string& category);
float volume(const std::string& category);  // 1.0 for an unknown category
bool hasSystem();

struct stLogLine {
    int priority = 0;
    std::string tag;
    std::string text;
};
std::vector<stLogLine> takeLog();
// When set, each log line is also appended to this file, as priority, tag
// and text separated by tabs, the text's line breaks written as "\n": a
// child process leaves its lines there for its parent.
void setLogFile(const std::string& path);

// Forgets calls, the failing call, log lines and every system left behind.
void reset();

}  // namespace fmodstandin
