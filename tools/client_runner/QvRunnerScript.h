#pragma once

// The action script of the client runner: a JSON object
//
//   {"end": 6.0, "actions": [
//       {"at": 1.5, "post": "onRefreshUserData"},
//       {"after": "QvMainScene", "delay": 0.5, "tap": "btnOK"},
//       {"at": 3.0, "back": true},
//       {"at": 4.0, "background": 10.0},
//       {"after": "QvMainScene", "delay": 1.0, "read": "textGold"},
//       {"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [60, 20]},
//       {"after": "QvMainScene", "delay": 9.0, "arrow": "btnShop"},
//       {"after": "QvMainScene", "delay": 12.0, "enter": "kEditBox", "text": "Ann"},
//       {"after": "QvMainScene", "delay": 13.0, "show": true}]}
//
// Each action runs once: at a virtual time in seconds, or `delay` seconds
// (default 0) after the first time a scene of that class was entered. It
// posts a notification (with "bid", the building action's payload carrying
// that building id, with "btype" a building to buy, with "gid" a shop item
// to buy; with "fields", an object, the payload of that name built from
// them, e.g. {"uid": 2, "enemy": true, "nick": "Bo"} for "onClickVisit",
// {"clan_uid": 1} for "onRequestJoinClan", {"sn": 2, "trooplist": "(1,5)"}
// for "onSendTroopOnClanConfirm", {"message": "hi"} for "onWriteBoard";
// without any, no payload), taps the topmost visible layout member of that
// name (with "in", the topmost one inside the topmost visible member named
// so, e.g. a row's button inside the list "kList"; with "nth", the Nth
// visible one of that name in drawing order, counting from 1, e.g. the third
// shop slot's "btnItem"), presses the back key,
// sends the app to the background for that many seconds, or prints what the
// topmost visible layout member of that name shows (a label's text, a bar's
// percent; "in" and "nth" likewise), or
// deploys on a character tile of the battlefield: picks the troop or spell
// type, then taps the tile's screen point on the touch layer, or taps the
// layout member the tutorial's arrow points at, which must be of that name
// (the arrow's parent, or for an arrow on the UI root the topmost visible
// member under its tip), or sets the text of the topmost visible edit box of
// that name, as typing it would ("in" likewise), or prints what a script can
// name at that moment: the layout members on screen with what they show, the
// campaign's stage slots, the tutorial arrow's target and the notifications
// the client observes. A tap of "tab N" taps the button of tab N of the
// topmost tabbed dialog. A tap of "stage N" taps the campaign's slot of stage
// N. "end" (default 5.0) is when the run stops at the latest.

#include <string>
#include <utility>
#include <vector>

struct stRunnerAction {
    enum class Kind { Post, Tap, Back, Background, Read, Deploy, Arrow, Enter, Show };

    double at = 0.0;         // when no scene is named
    std::string afterScene;  // empty: `at` holds
    double delay = 0.0;
    Kind kind = Kind::Post;
    std::string name;    // notification or member (for Arrow: the one it must point at)
    std::string within;  // a Tap's, Read's or Enter's enclosing member, empty for the scene
    int nth = 0;         // a Tap's or Read's member by its place in drawing order from 1; 0 the last
    std::string text;    // an Enter's text
    int bid = -1;        // a Post's building id, -1 for none
    // A Post's "btype" (a building to buy) or "gid" (a shop item) with its
    // value; no key for none.
    std::pair<const char*, int> item{nullptr, 0};
    std::string fields;    // a Post's payload fields as JSON text, empty for none
    double seconds = 0.0;  // for Background
    int type = 0;          // a Deploy's troop or spell type
    int tileX = 0;         // a Deploy's character tile
    int tileY = 0;
    bool done = false;
};

struct stRunnerScript {
    double end = 5.0;
    std::vector<stRunnerAction> actions;
};

// False with a message naming the fault for text that is no such script.
bool qvParseRunnerScript(const std::string& text, stRunnerScript& script, std::string& error);
