#pragma once

// The action script of the client runner: a JSON object
//
//   {"end": 6.0, "actions": [
//       {"at": 1.5, "post": "onRefreshUserData"},
//       {"after": "QvMainScene", "delay": 0.5, "tap": "btnOK"},
//       {"at": 3.0, "back": true},
//       {"at": 4.0, "background": 10.0},
//       {"after": "QvMainScene", "delay": 1.0, "read": "textGold"}]}
//
// Each action runs once: at a virtual time in seconds, or `delay` seconds
// (default 0) after the first time a scene of that class was entered. It
// posts a notification (with "bid", the building action's payload carrying
// that building id, with "btype" a building to buy, with "gid" a shop item
// to buy; without, no payload), taps the topmost visible layout
// member of that name, presses the back key, sends the app to the
// background for that many seconds, or prints what the topmost visible
// layout member of that name shows (a label's text, a bar's percent). "end" (default 5.0) is when the run
// stops at the latest.

#include <string>
#include <utility>
#include <vector>

struct stRunnerAction {
    enum class Kind { Post, Tap, Back, Background, Read };

    double at = 0.0;         // when no scene is named
    std::string afterScene;  // empty: `at` holds
    double delay = 0.0;
    Kind kind = Kind::Post;
    std::string name;  // notification or member
    int bid = -1;      // a Post's building id, -1 for none
    // A Post's "btype" (a building to buy) or "gid" (a shop item) with its
    // value; no key for none.
    std::pair<const char*, int> item{nullptr, 0};
    double seconds = 0.0;  // for Background
    bool done = false;
};

struct stRunnerScript {
    double end = 5.0;
    std::vector<stRunnerAction> actions;
};

// False with a message naming the fault for text that is no such script.
bool qvParseRunnerScript(const std::string& text, stRunnerScript& script, std::string& error);
