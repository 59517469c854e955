/*
 * Turns the JSON text of a runner script into a filled stRunnerScript, or into a message about the
 * first fault found. The public parser checks the outer object, then passes the elements of
 * "actions" one by one to readAction, which leaves its time values to readTime. A fault travels
 * back as a false return plus text: readAction writes a phrase without a subject, and the caller
 * puts the action's index before it. The result grows in a local that is moved out at the end.
 */
#include "tools/client_runner/QvRunnerScript.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <set>

namespace {

// A time of at most a day, in seconds.
bool readTime(const rapidjson::Value& value, double& out) {
    // The type is tested first because GetDouble asserts on a value that is no number. Integers
    // pass as well, so 3 and 3.0 read alike.
    if (!value.IsNumber()) {
        return false;
    }
    out = value.GetDouble();
    // Both bounds are inclusive. By now `out` is already written, even for a refused value such as
    // -1, so callers must drop it on false.
    return std::isfinite(out) && out >= 0.0 && out <= 86400.0;
}

// Expects a freshly constructed action: keys that are absent leave their field at its default, and
// later checks read those defaults as "not given". On false the action may be half filled. The
// order of the blocks matters, since the checks of the optional keys look at the kind and fields
// set further up.
bool readAction(const rapidjson::Value& value, stRunnerAction& action, std::string& error) {
    if (!value.IsObject()) {
        error = "is not an object";
        return false;
    }
    static const std::set<std::string> known = {"at",    "after", "delay",      "post", "bid",    "btype", "gid",
                                                "tap",   "back",  "background", "read", "deploy", "tile",  "fields",
                                                "arrow", "in",    "enter",      "text", "show",   "nth"};
    int verbs = 0;
    for (const auto& member : value.GetObject()) {
        const std::string key = member.name.GetString();
        if (known.count(key) == 0) {
            error = "has an unknown key \"" + key + "\"";
            return false;
        }
        // The whole || chain is one bool, so a verb adds 1 and other keys add 0. A verb repeated
        // in the same object adds 2 and is refused below.
        verbs += key == "post" || key == "tap" || key == "back" || key == "background" || key == "read" ||
                 key == "deploy" || key == "arrow" || key == "enter" || key == "show";
    }
    const bool hasAt = value.HasMember("at");
    const bool hasAfter = value.HasMember("after");
    // Equal flags mean both keys or neither: {"tap": "x"} fails just as an action with both "at"
    // and "after" does.
    if (hasAt == hasAfter) {
        error = "needs exactly one of \"at\" and \"after\"";
        return false;
    }
    if (verbs != 1) {
        error =
            "needs exactly one of \"post\", \"tap\", \"back\", \"background\", \"read\", \"deploy\", \"arrow\", "
            "\"enter\" and \"show\"";
        return false;
    }
    if (hasAt && !readTime(value["at"], action.at)) {
        error = "has an \"at\" that is no time in seconds";
        return false;
    }
    if (hasAfter) {
        if (!value["after"].IsString() || value["after"].GetStringLength() == 0) {
            error = "has an \"after\" that is no scene class name";
            return false;
        }
        action.afterScene = value["after"].GetString();
    }
    // A "delay" beside "at" is refused before its value is looked at, as it counts from entering a
    // scene.
    if (value.HasMember("delay") && (!hasAfter || !readTime(value["delay"], action.delay))) {
        error = "has a \"delay\" that is no time in seconds after a scene";
        return false;
    }
    // The verbs whose value is a non-empty string share one check. The others take a bool, a
    // number or a tile and are handled further down.
    const std::pair<const char*, stRunnerAction::Kind> named[] = {{"post", stRunnerAction::Kind::Post},
                                                                  {"tap", stRunnerAction::Kind::Tap},
                                                                  {"read", stRunnerAction::Kind::Read},
                                                                  {"arrow", stRunnerAction::Kind::Arrow},
                                                                  {"enter", stRunnerAction::Kind::Enter}};
    // With exactly one verb present, at most one entry matches, so kind and name are set no more
    // than once. This has to run before "in" and "nth", which test the kind.
    for (const auto& [key, kind] : named) {
        if (value.HasMember(key)) {
            if (!value[key].IsString() || value[key].GetStringLength() == 0) {
                error = std::string("has a \"") + key + "\" that is no name";
                return false;
            }
            action.kind = kind;
            action.name = value[key].GetString();
        }
    }
    if (value.HasMember("enter") != value.HasMember("text")) {
        error = "needs \"enter\" and \"text\" together";
        return false;
    }
    if (value.HasMember("text")) {
        // An empty "text" is allowed, unlike an empty "enter", so a script can set an edit box to
        // nothing.
        if (!value["text"].IsString()) {
            error = "has a \"text\" that is no string";
            return false;
        }
        action.text = value["text"].GetString();
    }
    if (value.HasMember("in")) {
        if ((action.kind != stRunnerAction::Kind::Tap && action.kind != stRunnerAction::Kind::Read &&
             action.kind != stRunnerAction::Kind::Enter) ||
            !value["in"].IsString() || value["in"].GetStringLength() == 0) {
            error = "has an \"in\" that is no member name of a tap, a read or an enter";
            return false;
        }
        action.within = value["in"].GetString();
    }
    if (value.HasMember("nth")) {
        // The lower bound keeps 0 out of scripts, because 0 is the field's default and stands for
        // no "nth" given. IsInt also refuses 2.0.
        if ((action.kind != stRunnerAction::Kind::Tap && action.kind != stRunnerAction::Kind::Read) ||
            !value["nth"].IsInt() || value["nth"].GetInt() < 1 || value["nth"].GetInt() > 1000) {
            error = "has an \"nth\" that is no place from 1 of a tap or a read";
            return false;
        }
        action.nth = value["nth"].GetInt();
    }
    if (value.HasMember("bid")) {
        // Negative ids are refused, which leaves -1 free to mean no "bid". The "btype", "gid" and
        // "fields" checks below rely on that by testing bid >= 0.
        if (action.kind != stRunnerAction::Kind::Post || !value["bid"].IsInt() || value["bid"].GetInt() < 0 ||
            value["bid"].GetInt() > 32767) {
            error = "has a \"bid\" that is no building id of a post";
            return false;
        }
        action.bid = value["bid"].GetInt();
    }
    // A building type to buy, or a shop item.
    for (const char* key : {"btype", "gid"}) {
        if (!value.HasMember(key)) {
            continue;
        }
        // "bid", "btype" and "gid" exclude each other. With {"btype": 3, "gid": 5} the first pass
        // stores {"btype", 3}, and the second finds item.first set and fails.
        if (action.kind != stRunnerAction::Kind::Post || action.bid >= 0 || action.item.first != nullptr ||
            !value[key].IsInt() || value[key].GetInt() < 0 || value[key].GetInt() > 32767) {
            error = std::string("has a \"") + key + "\" that is no id of a post";
            return false;
        }
        // The stored key points at a string literal of this loop, not into the JSON document, so
        // it stays valid after the document is gone.
        action.item = {key, value[key].GetInt()};
    }
    if (value.HasMember("deploy") != value.HasMember("tile")) {
        error = "needs \"deploy\" and \"tile\" together";
        return false;
    }
    if (value.HasMember("deploy")) {
        // The pair check above guarantees that both members exist here; operator[] asserts on a
        // missing one.
        const rapidjson::Value& type = value["deploy"];
        const rapidjson::Value& tile = value["tile"];
        if (!type.IsInt() || type.GetInt() < 1 || type.GetInt() > 127) {
            error = "has a \"deploy\" that is no troop or spell type";
            return false;
        }
        // The operands run left to right: the array and size tests must precede tile[0] and
        // tile[1], which assert when out of range. [60, 20] gives tileX 60 and tileY 20.
        if (!tile.IsArray() || tile.Size() != 2 || !tile[0].IsInt() || !tile[1].IsInt() || tile[0].GetInt() < 0 ||
            tile[0].GetInt() > 127 || tile[1].GetInt() < 0 || tile[1].GetInt() > 127) {
            error = "has a \"tile\" that is no character tile [x, y]";
            return false;
        }
        action.kind = stRunnerAction::Kind::Deploy;
        action.type = type.GetInt();
        action.tileX = tile[0].GetInt();
        action.tileY = tile[1].GetInt();
    }
    if (value.HasMember("fields")) {
        if (action.kind != stRunnerAction::Kind::Post || action.bid >= 0 || !value["fields"].IsObject()) {
            error = "has \"fields\" that are no object of a post without \"bid\"";
            return false;
        }
        // The object is written back to text because the document dies with the parse while the
        // action lives on. An empty object becomes "{}", which still differs from the empty string
        // for no "fields".
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value["fields"].Accept(writer);
        action.fields = buffer.GetString();
    }
    if (value.HasMember("back")) {
        // Verbs are counted by key, not by value, so "back": false would otherwise pass as a back
        // press.
        if (!value["back"].IsBool() || !value["back"].GetBool()) {
            error = "has a \"back\" other than true";
            return false;
        }
        action.kind = stRunnerAction::Kind::Back;
    }
    if (value.HasMember("show")) {
        if (!value["show"].IsBool() || !value["show"].GetBool()) {
            error = "has a \"show\" other than true";
            return false;
        }
        action.kind = stRunnerAction::Kind::Show;
    }
    if (value.HasMember("background")) {
        // The verb's own value is the length of the stay, and 0 is accepted.
        if (!readTime(value["background"], action.seconds)) {
            error = "has a \"background\" that is no time in seconds";
            return false;
        }
        action.kind = stRunnerAction::Kind::Background;
    }
    return true;
}

}  // namespace

// On failure `script` keeps its former content and `error` is set; on success `error` is left
// untouched.
bool qvParseRunnerScript(const std::string& text, stRunnerScript& script, std::string& error) {
    rapidjson::Document document;
    // The explicit length bounds the read. Empty text is a parse error and ends in the branch
    // below.
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) {
        error = std::string("not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
                std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject()) {
        error = "the script is not an object";
        return false;
    }
    for (const auto& member : document.GetObject()) {
        const std::string key = member.name.GetString();
        if (key != "end" && key != "actions") {
            error = "the script has an unknown key \"" + key + "\"";
            return false;
        }
    }
    // Missing keys keep the struct's defaults, so {} is a valid script with end 5.0 and no
    // actions.
    stRunnerScript parsed;
    if (document.HasMember("end") && !readTime(document["end"], parsed.end)) {
        error = "\"end\" is no time in seconds";
        return false;
    }
    if (document.HasMember("actions")) {
        const rapidjson::Value& actions = document["actions"];
        if (!actions.IsArray()) {
            error = "\"actions\" is not an array";
            return false;
        }
        for (rapidjson::SizeType i = 0; i < actions.Size(); ++i) {
            // A new action per element, so that no bid, item or kind carries over from the one
            // before.
            stRunnerAction action;
            std::string why;
            if (!readAction(actions[i], action, why)) {
                // Indexes count from 0: a second action with neither "at" nor "after" reports
                // "action 1 needs exactly one of ...".
                error = "action " + std::to_string(i) + " " + why;
                return false;
            }
            // Actions stay in the order of the script and are not sorted by time.
            parsed.actions.push_back(action);
        }
    }
    script = std::move(parsed);
    return true;
}
