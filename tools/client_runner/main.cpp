// client_runner: runs the whole client headless on the engine stand-in
// against a game server, in virtual time, and prints what it did.
//
//   client_runner --server URL --data DIR [--status URL] [--session ID]
//                 [--script FILE] [--assets DIR] [--seed N] [--server-clock]
//                 [--timeout SECONDS] [--skip-missing] [--show-at SECONDS]...
//                 [--jvm [--member ID] [--token T] [--language CODE]
//                        [--density D] [--device-id ID] [--quill-friends FILE]
//                        [--receipt R]]
//   client_runner --help
//
// With --jvm the client runs as the app runs it: a Java VM loads the Java
// side's stand-ins, which load the client's shared library (this program's
// own copy), and the stand-ins answer with the given store-channel member,
// token, language, density, device id and social-platform friend document,
// and hand back the receipt for a store purchase.
//
// Frames are 1/60 s of virtual time; they drive the scheduler and the local
// clock. Before each frame the runner waits for every request in flight and
// delivers its answer, so a run is the same every time. Printed, each line
// starting with the virtual time: the scenes entered, the requests sent
// (method, endpoint, body), the calls to the Java side, the dialogs opened,
// the app's background and foreground notifications, the script's actions,
// the system messages, the base a visit shows (its owner and the gold and
// mana in its storages),
// each reported battle's and each replay's end (stars, destruction, destroyed
// ids in order; a battle's also its loot as the client reports it and its
// record),
// what a script can name (--show-at, a script's "show"); at the end the
// player's state. The run ends at the script's end, when the
// program ends, or after the game asked the Java side to exit.
// Exit codes: 0 done, 1 a bad script or a failed run, 2 a bad command line.

#include "base/buildings/QvBaseNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/files/QvPackagedFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvClock.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngMainQueue.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngObject.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngTouch.h"
#include "logic/QvLogicTypes.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "platform/billing/QvBillingMessages.h"
#include "platform/bridge/QvJavaCall.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "progress/tutorial/QvITutorialStep.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/combat/QvCombatResultReport.h"
#include "scenes/combat/QvCombatScene.h"
#include "scenes/flow/QvApplication.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/flow/QvScene.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/home/QvMainScene.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/menu/QvCombatMessages.h"
#include "scenes/menu/QvDCSinglePlay.h"
#include "scenes/menu/QvFindEnemyScene.h"
#include "social/clan/QvClanMessages.h"
#include "social/friends/QvFriendMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "tools/client_runner/QvRunnerScript.h"
#include "tools/client_runner/QvRunnerTouches.h"
#include "ui/dialogs/QvDCTabContents.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"
#include "ui/widgets/QvProgressBar.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvBuildingRender.h"

#ifdef QV_RUNNER_JVM
#include "platform/testing/QvJavaVM.h"
#endif

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kFrameRate = 60.0;
constexpr int64_t kClockStartMicros = 1700000000LL * 1000000;
constexpr double kRequestWaitSec = 120.0;
const eng::Size kScreen(1280.0f, 800.0f);

const char* const kUsage =
    "usage: client_runner --server URL --data DIR [--status URL] [--session ID] [--script FILE] [--assets DIR]\n"
    "                     [--seed N] [--server-clock] [--timeout SECONDS] [--skip-missing] [--show-at SECONDS]...\n"
    "                     [--jvm [--member ID] [--token T] [--language CODE] [--density D] [--device-id ID]\n"
    "                            [--quill-friends FILE] [--receipt R]]\n"
    "       client_runner --help\n"
    "  --server        the game server's base URL, e.g. http://127.0.0.1:8080/velk/\n"
    "  --data          the app's writable folder (made when missing)\n"
    "  --status        the status server's base URL (default: the game server's host, /velk_notice/)\n"
    "  --session       a held session: the client logs in no more (also after a reload); without it and\n"
    "                  without --jvm the store channel's login has no member and the client cannot log in\n"
    "  --script        the JSON action script: {\"end\": seconds, \"actions\": [...]}; actions \"post\",\n"
    "                  \"tap\", \"back\", \"background\", \"read\", \"deploy\", \"arrow\", \"enter\", \"show\"\n"
    "  --assets        the packaged assets (default: the build's)\n"
    "  --seed          seeds the C library's generator the client's effects draw from\n"
    "  --server-clock  the local game server's clock follows the virtual one (set once a second)\n"
    "  --timeout       the longest a request may take, in real seconds, whatever the game sets\n"
    "  --skip-missing  a script action with nothing to act on (no such member, no battlefield) is\n"
    "                  printed as skipped and the run goes on, instead of failing it\n"
    "  --show-at       at that virtual second prints what a script can name: the layout members on\n"
    "                  screen with what they show, the campaign's stages, the tutorial arrow's target\n"
    "                  and the notifications the client observes (may be given more than once)\n"
    "  --jvm           run with a Java VM on the Java side's stand-ins, answering:\n"
    "    --member ID        the store channel's member\n"
    "    --token T          the store channel's login token\n"
    "    --language CODE    the device's language\n"
    "    --density D        the screen's pixel density\n"
    "    --device-id ID     the device id\n"
    "    --quill-friends F  the social platform's friend document (a file)\n"
    "    --receipt R        the receipt the store hands back for every purchase\n"
    "  --help          prints this and ends\n"
    "At the end it prints the player's state, and \"world buildings=B views=V art=A widgets=W\": the\n"
    "shown base's buildings, the world's views of them, the views with their layout's art, the\n"
    "widgets over the views.\n";

struct stOptions {
    std::string server;
    std::string data;
    std::string status;
    std::string session;
    std::string scriptFile;
    std::string assets = QV_PACKAGED_DIR;
    std::string seed;
    bool jvm = false;
    bool serverClock = false;  // the local game server's clock follows the virtual one
    bool skipMissing = false;  // an action with nothing to act on is skipped
    std::string member;
    std::string token;
    std::string language;
    std::string density;
    std::string deviceId;
    std::string quillFriends;
    std::vector<double> showAt;  // seconds of --show-at
    std::string receipt;
    std::string timeout;
};

bool parseOptions(int argc, char** argv, stOptions& options) {
    const std::map<std::string, std::string stOptions::*> flags = {{"--server", &stOptions::server},
                                                                   {"--data", &stOptions::data},
                                                                   {"--status", &stOptions::status},
                                                                   {"--session", &stOptions::session},
                                                                   {"--script", &stOptions::scriptFile},
                                                                   {"--assets", &stOptions::assets},
                                                                   {"--seed", &stOptions::seed},
                                                                   {"--member", &stOptions::member},
                                                                   {"--token", &stOptions::token},
                                                                   {"--language", &stOptions::language},
                                                                   {"--density", &stOptions::density},
                                                                   {"--device-id", &stOptions::deviceId},
                                                                   {"--quill-friends", &stOptions::quillFriends},
                                                                   {"--receipt", &stOptions::receipt},
                                                                   {"--timeout", &stOptions::timeout}};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--jvm") {
            options.jvm = true;
            continue;
        }
        if (std::string(argv[i]) == "--server-clock") {
            options.serverClock = true;
            continue;
        }
        if (std::string(argv[i]) == "--skip-missing") {
            options.skipMissing = true;
            continue;
        }
        if (std::string(argv[i]) == "--show-at") {
            char* end = nullptr;
            const double at = i + 1 < argc ? std::strtod(argv[i + 1], &end) : -1.0;
            if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || !(at >= 0.0 && at < 1e7)) {
                return false;
            }
            options.showAt.push_back(at);
            ++i;
            continue;
        }
        const auto flag = flags.find(argv[i]);
        if (flag == flags.end() || i + 1 >= argc) {
            return false;
        }
        options.*(flag->second) = argv[++i];
    }
    const bool javaAnswers = !options.member.empty() || !options.token.empty() || !options.language.empty() ||
                             !options.density.empty() || !options.deviceId.empty() || !options.quillFriends.empty() ||
                             !options.receipt.empty();
    if (javaAnswers && !options.jvm) {
        return false;
    }
    if (!options.density.empty()) {
        char* end = nullptr;
        std::strtof(options.density.c_str(), &end);
        if (end == options.density.c_str() || *end != '\0') {
            return false;
        }
    }
    if (!options.seed.empty()) {
        char* end = nullptr;
        std::strtol(options.seed.c_str(), &end, 10);
        if (end == options.seed.c_str() || *end != '\0') {
            return false;
        }
    }
    if (!options.timeout.empty()) {
        char* end = nullptr;
        const double seconds = std::strtod(options.timeout.c_str(), &end);
        if (end == options.timeout.c_str() || *end != '\0' || !(seconds > 0.0) || seconds > 3600.0) {
            return false;
        }
    }
    return !options.server.empty() && !options.data.empty();
}

// Makes the VM and sets what the stand-ins answer; false when no VM can be
// made.
bool startJava(const stOptions& options) {
#ifdef QV_RUNNER_JVM
    if (qvtest::javaEnv() == nullptr) {
        return false;
    }
    qvtest::resetJavaLog();
    const std::pair<const char*, const std::string*> answers[] = {
        {"cn_brx.getMemberId", &options.member}, {"cn_brx.getToken", &options.token},
        {"getLocalLanguage", &options.language}, {"getDensity", &options.density},
        {"getDeviceId", &options.deviceId},      {"cn_brx.inAppBilling", &options.receipt}};
    for (const auto& answer : answers) {
        if (!answer.second->empty()) {
            qvtest::setJavaResult(answer.first, *answer.second);
        }
    }
    if (!options.quillFriends.empty()) {
        std::ifstream in(options.quillFriends, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "client_runner: the friend document %s cannot be read\n",
                         options.quillFriends.c_str());
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        qvtest::setJavaResult("quillGetFriends", text.str());
    }
    return true;
#else
    (void)options;
    std::fprintf(stderr, "client_runner: this build has no Java stand-ins (build with the tests)\n");
    return false;
#endif
}

bool readScript(const std::string& path, stRunnerScript& script, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return qvParseRunnerScript(text.str(), script, error);
}

// The class of the running screen: the scene's main layer.
std::string sceneName(eng::Scene* scene) {
    if (scene == nullptr) {
        return "none";
    }
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<QvLoadingScene*>(child)) return "QvLoadingScene";
        if (dynamic_cast<QvMainScene*>(child)) return "QvMainScene";
        if (dynamic_cast<QvFindEnemyScene*>(child)) return "QvFindEnemyScene";
        if (dynamic_cast<QvCombatScene*>(child)) return "QvCombatScene";
        if (dynamic_cast<QvScene*>(child)) return "QvScene";
    }
    return "Scene";
}

// The friend rows' and the present box's payloads.
eng::Object* friendPayload(const std::string& name, const rapidjson::Value& doc) {
    namespace N = QvSocialNotifications;
    auto text = [&doc](const char* key) -> const char* {
        return doc.HasMember(key) && doc[key].IsString() ? doc[key].GetString() : nullptr;
    };
    if (name == N::kOnInviteQuillFriend && text("quillID")) return MSG_onInviteQuillFriend::create(text("quillID"));
    if (name == N::kOnGiveGemToQuillFriend && text("quillID")) {
        return MSG_onGiveGemToQuillFriend::create(text("quillID"));
    }
    if (name == N::kOnSendTroopConfirm && text("quillid") && text("trooplist")) {
        return MSG_onSendTroopConfirm::create(text("quillid"), text("trooplist"));
    }
    if (name == N::kOnOpenInboxItem && doc.HasMember("sn") && doc["sn"].IsInt()) {
        return MSG_onOpenInboxItem::create(doc["sn"].GetInt());
    }
    return nullptr;
}

// The clan pages' payload of that notification from its fields; null for
// another name or fields missing or of the wrong kind.
eng::Object* clanPayload(const std::string& name, const rapidjson::Value& fields) {
    namespace N = QvClanNotifications;
    const auto has = [&fields](const char* key, bool (rapidjson::Value::*kind)() const) {
        return fields.HasMember(key) && (fields[key].*kind)();
    };
    const auto number = [&fields](const char* key) { return fields[key].GetInt(); };
    const auto text = [&fields](const char* key) { return std::string(fields[key].GetString()); };
    using V = rapidjson::Value;
    if (name == N::kOnRequestJoinClan && has("clan_uid", &V::IsInt)) {
        MSG_onRequestJoinClan* m = MSG_onRequestJoinClan::create();
        m->setclan_uid(number("clan_uid"));
        return m;
    }
    if (name == N::kOnSendTroopOnClanConfirm && has("sn", &V::IsInt) && has("trooplist", &V::IsString)) {
        MSG_onSendTroopOnClanConfirm* m = MSG_onSendTroopOnClanConfirm::create();
        m->setsn(number("sn"));
        m->settrooplist(text("trooplist"));
        return m;
    }
    if (name == N::kOnWriteBoard && has("message", &V::IsString)) {
        MSG_onWriteBoard* m = MSG_onWriteBoard::create();
        m->setmessage(text("message"));
        return m;
    }
    if (name == N::kOnRequestJoinClanConfirm && has("sn", &V::IsInt) && has("confirm", &V::IsBool)) {
        MSG_onRequestJoinClanConfirm* m = MSG_onRequestJoinClanConfirm::create();
        m->setsn(number("sn"));
        m->setconfirm(fields["confirm"].GetBool());
        return m;
    }
    if (name == N::kOnRequestUpdateClanBoard && has("refresh", &V::IsBool)) {
        MSG_onRequestUpdateClanBoard* m = MSG_onRequestUpdateClanBoard::create();
        m->setrefresh(fields["refresh"].GetBool());
        return m;
    }
    return nullptr;
}

// The battle menu's or the clan pages' payload of that notification from its
// fields; null for another name or fields missing or of the wrong kind.
eng::Object* scenePayload(const std::string& name, const std::string& fields) {
    rapidjson::Document doc;
    doc.Parse(fields.c_str());
    if (!doc.IsObject()) {
        return nullptr;
    }
    if (name == QvSceneNotifications::kOnClickVisit) {
        if (!doc.HasMember("uid") || !doc["uid"].IsInt() || (doc.HasMember("enemy") && !doc["enemy"].IsBool()) ||
            (doc.HasMember("nick") && !doc["nick"].IsString())) {
            return nullptr;
        }
        return MSG_onClickVisit::create(doc["uid"].GetInt(), doc.HasMember("enemy") && doc["enemy"].GetBool(),
                                        doc.HasMember("nick") ? doc["nick"].GetString() : "");
    }
    if (name == QvSceneNotifications::kOnClickReplay) {
        return doc.HasMember("cid") && doc["cid"].IsInt() ? MSG_onClickReplay::create(doc["cid"].GetInt()) : nullptr;
    }
    if (eng::Object* payload = clanPayload(name, doc)) {
        return payload;
    }
    return friendPayload(name, doc);
}

// The shown base's owner and the gold and mana in its town hall and storages.
std::string shownBase() {
    const QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    double gold = 0.0;
    double mana = 0.0;
    for (const auto& entry : data->getBuildingMapConst()) {
        const int16_t type = entry.second->getType();
        if (type == EBuildingType::GOLD_STORAGE || type == EBuildingType::MANA_STORAGE ||
            type == EBuildingType::TOWN_HALL || type == EBuildingType::TOWN_HALL_2) {
            gold += entry.second->getGoldAmount();
            mana += entry.second->getManaAmount();
        }
    }
    char line[256];
    std::snprintf(line, sizeof(line), "uid=%d nick=\"%s\" buildings=%zu gold=%.0f mana=%.0f", data->getTargetUserID(),
                  data->getTargetUserNickName().c_str(), data->getBuildingMapConst().size(), gold, mana);
    return line;
}

// The node or one of its descendants carries the tag.
bool holdsTag(const eng::Node* node, int tag) {
    if (node->getTag() == tag) {
        return true;
    }
    for (const eng::Node* child : node->getChildren()) {
        if (holdsTag(child, tag)) {
            return true;
        }
    }
    return false;
}

// The shown base's buildings, the world's views of them, the views with
// their layout's art and the widgets over the views.
std::string worldViews() {
    const QvSharedInstanceManager* registry = QvSharedInstanceManager::sharedInstance();
    size_t art = 0;
    size_t widgets = 0;
    const std::map<int16_t, QvBuildingRender*>& views = registry->worldRender->getBuildings();
    for (const auto& entry : views) {
        art += holdsTag(entry.second, QvBuildingRender::kTagArt) ? 1 : 0;
        for (const int tag : {QvBuildingRender::kTagWidgetName, QvBuildingRender::kTagWidgetUpgrade,
                              QvBuildingRender::kTagWidgetCollect, QvBuildingRender::kTagWidgetHP,
                              QvBuildingRender::kTagWidgetProduction, QvBuildingRender::kTagWidgetBubble,
                              QvBuildingRender::kTagWidgetClanName}) {
            widgets += entry.second->getChildByTag(tag) != nullptr ? 1 : 0;
        }
    }
    return "buildings=" + std::to_string(registry->gameData->getBuildingMapConst().size()) +
           " views=" + std::to_string(views.size()) + " art=" + std::to_string(art) +
           " widgets=" + std::to_string(widgets);
}

// The combat's stars, destruction and destroyed ids in order of destruction.
std::string combatScore() {
    const QvCombatHQ* hq = QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ();
    const int objectives = hq->getNumBuildingCombatObjective();
    const int destruction = objectives > 0
                                ? static_cast<int>(static_cast<float>(hq->getNumAccomplishCombatObjective()) /
                                                   static_cast<float>(objectives) * 100.0f)
                                : 0;
    return "stars=" + std::to_string(hq->getStarPoint()) + " destruction=" + std::to_string(destruction) +
           " destroyed=" + QvCombatResultReport::destroyed(*hq);
}

// The type of the running generic scene, or -1.
int genericSceneType(eng::Scene* scene) {
    if (scene != nullptr) {
        for (eng::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<QvScene*>(child); layer != nullptr && layer->getSceneController()) {
                return layer->getSceneController()->getSceneType();
            }
        }
    }
    return -1;
}

// The visible nodes of that layout member name, in drawing order.
void findMembers(eng::Node* node, const std::string& name, std::vector<eng::Node*>& found) {
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    if (node->getLayoutMemberName() == name) {
        found.push_back(node);
    }
    for (eng::Node* child : node->getChildren()) {
        findMembers(child, name, found);
    }
}

// The nth (from 1) visible node of that name in drawing order; the last for 0.
eng::Node* findNthMember(eng::Node* node, const std::string& name, int nth) {
    if (nth <= 0) {
        return qvFindMember(node, name);
    }
    std::vector<eng::Node*> found;
    findMembers(node, name, found);
    return static_cast<size_t>(nth) <= found.size() ? found[static_cast<size_t>(nth) - 1] : nullptr;
}

// " #N" for an action on the nth member of its name, else nothing.
std::string nthText(const stRunnerAction& action) {
    return action.nth > 0 ? " #" + std::to_string(action.nth) : std::string();
}

// The button of tab N ("tab N") of the last visible tabbed dialog contents
// in drawing order; null when none shows that tab.
eng::Node* findTab(eng::Node* node, const std::string& name) {
    std::vector<QvDCTabContents*> tabbed;
    std::vector<eng::Node*> open = {node};
    while (!open.empty()) {
        eng::Node* next = open.back();
        open.pop_back();
        if (next == nullptr || !next->isVisible()) continue;
        if (auto* contents = dynamic_cast<QvDCTabContents*>(next)) tabbed.push_back(contents);
        const std::vector<eng::Node*>& children = next->getChildren();
        open.insert(open.end(), children.rbegin(), children.rend());
    }
    const int index = std::atoi(name.c_str() + 4);
    for (auto contents = tabbed.rbegin(); contents != tabbed.rend(); ++contents) {
        for (QvButton* button : (*contents)->getTabButtons()) {
            if (QvDCTabContents::getTabIndex(button) == index && button->isVisible()) return button;
        }
    }
    return nullptr;
}

// The first HUD in the tree, visible or not.
QvHUD* findHUD(eng::Node* node) {
    if (node == nullptr) {
        return nullptr;
    }
    if (auto* hud = dynamic_cast<QvHUD*>(node)) {
        return hud;
    }
    for (eng::Node* child : node->getChildren()) {
        if (QvHUD* hud = findHUD(child)) {
            return hud;
        }
    }
    return nullptr;
}

// Whether the node and every node above it are visible.
bool shownOnScreen(const eng::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// The visible node with a layout member name whose box holds the world point
// (within a point), the last in drawing order; null when none.
eng::Node* findMemberAt(eng::Node* node, const eng::Point& world) {
    if (node == nullptr || !node->isVisible()) {
        return nullptr;
    }
    eng::Node* found = nullptr;
    if (!node->getLayoutMemberName().empty()) {
        const eng::Point local = node->convertToNodeSpace(world);
        const eng::Size& size = node->getContentSize();
        if (local.x >= -1.0f && local.y >= -1.0f && local.x <= size.width + 1.0f && local.y <= size.height + 1.0f) {
            found = node;
        }
    }
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* inner = findMemberAt(child, world)) {
            found = inner;
        }
    }
    return found;
}

// What the running tutorial step's arrow points at: its parent (or the nearest
// named one above it), or on the UI root the member under its tip. Null
// without an arrow on show.
eng::Node* tutorialArrowTarget() {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    QvITutorialStep* step = tutorial != nullptr ? tutorial->getCurStep() : nullptr;
    eng::Node* arrow = step != nullptr ? step->_getArrow() : nullptr;
    if (arrow == nullptr || arrow->getParent() == nullptr || !arrow->isVisible()) {
        return nullptr;
    }
    eng::Node* parent = arrow->getParent();
    if (parent != QvUIManager::getUINode()) {
        while (parent != nullptr && parent->getLayoutMemberName().empty() &&
               dynamic_cast<QvBuildingRender*>(parent) == nullptr) {
            parent = parent->getParent();
        }
        return parent;
    }
    // The arrow stands on the target's edge: look a little inside it (Top
    // points down at it, Right from its right side, Left from its left).
    const float rotation = arrow->getRotation();
    const eng::Point inside = rotation == 90.0f    ? eng::Point(-2.0f, 0.0f)
                              : rotation == 275.0f ? eng::Point(2.0f, 0.0f)
                              : rotation == 180.0f ? eng::Point(0.0f, 2.0f)
                                                   : eng::Point(0.0f, -2.0f);
    const eng::Point at = arrow->getPosition();
    const eng::Point tip = arrow->getParent()->convertToWorldSpace(eng::Point(at.x + inside.x, at.y + inside.y));
    eng::Node* member = findMemberAt(eng::Director::get()->getRunningScene(), tip);
    // A campaign stage's slot, which has no name of its own.
    for (eng::Node* node = member; node != nullptr; node = node->getParent()) {
        if (dynamic_cast<QvUISinglePlaySlot*>(node) != nullptr) {
            return node;
        }
    }
    return member;
}

// A layout member's name, "building T" for the view of a building of type T,
// or "stage N" for the campaign slot of stage N.
std::string arrowTargetName(const eng::Node* node) {
    if (const auto* building = dynamic_cast<const QvBuildingRender*>(node)) {
        return "building " + std::to_string(building->getType());
    }
    if (const auto* stage = dynamic_cast<const QvUISinglePlaySlot*>(node)) {
        return "stage " + std::to_string(stage->getSinglePlayID());
    }
    return node != nullptr ? node->getLayoutMemberName() : "";
}

// The visible campaign slot of stage N ("stage N"), the last in drawing order.
eng::Node* findStage(eng::Node* node, const std::string& name) {
    if (node == nullptr || !node->isVisible()) {
        return nullptr;
    }
    const auto* slot = dynamic_cast<const QvUISinglePlaySlot*>(node);
    eng::Node* found = slot != nullptr && arrowTargetName(slot) == name ? node : nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* inner = findStage(child, name)) {
            found = inner;
        }
    }
    return found;
}

// What a member shows, as a read prints it: a label's text in quotes, a bar's
// percent; "" for another kind.
std::string shownText(eng::Node* node) {
    if (auto* bitmap = dynamic_cast<eng::LabelBMFont*>(node)) {
        return "\"" + bitmap->getString() + "\"";
    }
    if (auto* ttf = dynamic_cast<eng::LabelTTF*>(node)) {
        return "\"" + ttf->getString() + "\"";
    }
    if (auto* bar = dynamic_cast<QvProgressBar*>(node)) {
        char percent[32];
        std::snprintf(percent, sizeof(percent), "%.1f%%", bar->getPercent());
        return percent;
    }
    return "";
}

// One line per visible layout member and campaign slot of the UI, in drawing order:
// "member NAME KIND [SHOWN]" or "stage N".
void listMembers(eng::Node* node, std::vector<std::string>& lines) {
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    if (const auto* slot = dynamic_cast<const QvUISinglePlaySlot*>(node)) {
        lines.push_back(arrowTargetName(slot));
    } else if (!node->getLayoutMemberName().empty()) {
        std::string kind = "node";
        std::string shown = shownText(node);
        if (auto* box = dynamic_cast<QvEditBox*>(node)) {
            kind = "edit box";
            shown = "\"" + box->getText() + "\"";
        } else if (dynamic_cast<QvButton*>(node) != nullptr) {
            kind = "button";
        } else if (dynamic_cast<QvProgressBar*>(node) != nullptr) {
            kind = "bar";
        } else if (!shown.empty()) {
            kind = "label";
        }
        lines.push_back("member " + node->getLayoutMemberName() + " " + kind + (shown.empty() ? "" : " " + shown));
    }
    for (eng::Node* child : node->getChildren()) {
        listMembers(child, lines);
    }
}

class Runner {
public:
    Runner(const stOptions& options, const stRunnerScript& script) : _options(options), _script(script) {}

    int run();

private:
    double now() const { return _frame / kFrameRate; }
    void print(const std::string& line) { std::printf("%.3f %s\n", now(), line.c_str()); }
    bool waitForRequests();
    // False when an action cannot be carried out.
    bool runDueActions();
    bool runAction(const stRunnerAction& action);
    // Where a tap or a read looks: the scene, or the member it names; null for none.
    eng::Node* scope(const stRunnerAction& action);
    void setClock() { QvClock::setFixedMicros(kClockStartMicros + static_cast<int64_t>(_frame * 1e6 / kFrameRate)); }
    void printPlayer();
    // Natively the held session stands for the login: it is put back after a
    // reload. With the Java side the store channel logs in again.
    void keepHeldSession();
    // Sets the local game server's clock to the virtual one, once a second.
    void setServerClock();
    // Prints the dialogs that opened since the last look.
    void noteDialogs();
    // Prints what a script can name now.
    void printScreen();
    // Prints the reported battle's outcome, its loot as the client reports it and its record.
    void printBattleEnd();

    const stOptions& _options;
    stRunnerScript _script;
    long _frame = 0;
    bool _exitAsked = false;
    std::map<std::string, double> _sceneEntered;  // first entry of each scene class
    std::set<QvDialog*> _dialogs;                 // open at the last look
    long _serverClockSecond = -1;                 // the second last set on the server
};

void Runner::noteDialogs() {
    std::set<QvDialog*> open;
    eng::Node* root = eng::Director::get()->getRunningScene() != nullptr ? QvUIManager::getUINode() : nullptr;
    if (root != nullptr) {
        for (eng::Node* child : root->getChildren()) {
            auto* dialog = dynamic_cast<QvDialog*>(child);
            if (dialog == nullptr) {
                continue;
            }
            open.insert(dialog);
            if (_dialogs.count(dialog) == 0) {
                const eng::LabelBMFont* title = dialog->getTitleLabel();
                const auto* text = dynamic_cast<QvDCText*>(dialog->getDialogContents());
                print("dialog \"" + (title ? title->getString() : std::string()) + "\": \"" +
                      (text && text->getTextLabel() ? text->getTextLabel()->getString() : std::string()) + "\"");
            }
        }
    }
    _dialogs = std::move(open);
}

bool Runner::waitForRequests() {
    eng::HttpClient* http = eng::HttpClient::getInstance();
    const auto start = std::chrono::steady_clock::now();
    while (http->getPendingCount() > 0) {
        if (http->deliverHeld() > 0 || eng::MainQueue::get()->pending() > 0) {
            eng::MainQueue::get()->drain();
            noteDialogs();
            continue;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(kRequestWaitSec)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    eng::MainQueue::get()->drain();
    noteDialogs();
    return true;
}

bool Runner::runDueActions() {
    for (stRunnerAction& action : _script.actions) {
        if (action.done) {
            continue;
        }
        double due = action.at;
        if (!action.afterScene.empty()) {
            const auto entered = _sceneEntered.find(action.afterScene);
            if (entered == _sceneEntered.end()) {
                continue;
            }
            due = entered->second + action.delay;
        }
        if (now() + 1e-9 < due) {
            continue;
        }
        action.done = true;
        if (!runAction(action)) {
            if (!_options.skipMissing) {
                return false;
            }
            print("skipped");  // a fault changed the screens: the run goes on
        }
    }
    return true;
}

eng::Node* Runner::scope(const stRunnerAction& action) {
    eng::Node* scene = eng::Director::get()->getRunningScene();
    return action.within.empty() ? scene : qvFindMember(scene, action.within);
}

bool Runner::runAction(const stRunnerAction& action) {
    eng::Director* director = eng::Director::get();
    switch (action.kind) {
        case stRunnerAction::Kind::Post: {
            if (action.item.first != nullptr) {
                const bool building = std::string(action.item.first) == "btype";
                // A store purchase goes to the billing controller, a shop item to the shop.
                eng::Object* payload =
                    building ? static_cast<eng::Object*>(MSG_onStartBuyBuilding::create(action.item.second))
                    : action.name == qvnotify::kInAppBilling
                        ? static_cast<eng::Object*>(MSG_inAppBilling::create(action.item.second))
                        : MSG_onRequestBuyItem::create(action.item.second);
                print("post " + action.name + " " + action.item.first + " " + std::to_string(action.item.second));
                eng::NotificationCenter::get()->postNotification(action.name, payload);
                return true;
            }
            if (!action.fields.empty()) {
                eng::Object* payload = scenePayload(action.name, action.fields);
                if (payload == nullptr) {
                    std::fprintf(stderr, "client_runner: no payload of \"%s\" from %s\n", action.name.c_str(),
                                 action.fields.c_str());
                    return false;
                }
                print("post " + action.name + " " + action.fields);
                eng::NotificationCenter::get()->postNotification(action.name, payload);
                return true;
            }
            if (action.bid < 0) {
                print("post " + action.name);
                eng::NotificationCenter::get()->postNotification(action.name);
                return true;
            }
            eng::Object* payload = qvCreateBuildingActionPayload(action.name, action.bid);
            if (payload == nullptr) {
                std::fprintf(stderr, "client_runner: \"%s\" is no building action\n", action.name.c_str());
                return false;
            }
            print("post " + action.name + " bid " + std::to_string(action.bid));
            eng::NotificationCenter::get()->postNotification(action.name, payload);
            return true;
        }
        case stRunnerAction::Kind::Back:
            print("back");
            director->getKeypadDispatcher()->dispatchBackClicked();
            return true;
        case stRunnerAction::Kind::Show:
            printScreen();
            return true;
        case stRunnerAction::Kind::Tap: {
            eng::Node* node = action.name.compare(0, 6, "stage ") == 0 ? findStage(scope(action), action.name)
                              : action.name.compare(0, 4, "tab ") == 0
                                  ? findTab(scope(action), action.name)
                                  : findNthMember(scope(action), action.name, action.nth);
            if (node == nullptr) {
                std::fprintf(stderr, "client_runner: at %.3f s no visible layout member \"%s\" to tap\n", now(),
                             action.name.c_str());
                return false;
            }
            print("tap " + (action.within.empty() ? "" : action.within + " ") + action.name + nthText(action));
            qvTapCentre(node);
            return true;
        }
        case stRunnerAction::Kind::Arrow: {
            eng::Node* node = tutorialArrowTarget();
            const std::string pointed = arrowTargetName(node);
            if (pointed != action.name) {
                std::fprintf(stderr, "client_runner: at %.3f s the tutorial's arrow points at \"%s\", not \"%s\"\n",
                             now(), node != nullptr ? pointed.c_str() : "<nothing>", action.name.c_str());
                return false;
            }
            print("arrow " + action.name);
            qvTapCentre(node);
            return true;
        }
        case stRunnerAction::Kind::Enter: {
            auto* box = dynamic_cast<QvEditBox*>(qvFindMember(scope(action), action.name));
            if (box == nullptr) {
                std::fprintf(stderr, "client_runner: at %.3f s no visible edit box \"%s\" to enter text in\n", now(),
                             action.name.c_str());
                return false;
            }
            print("enter " + (action.within.empty() ? "" : action.within + " ") + action.name + " \"" + action.text +
                  "\"");
            box->setText(action.text);
            return true;
        }
        case stRunnerAction::Kind::Deploy: {
            eng::Point view;
            if (!qvCharTileView(QvTile(static_cast<int8_t>(action.tileX), static_cast<int8_t>(action.tileY)), view)) {
                std::fprintf(stderr, "client_runner: at %.3f s no battlefield to deploy on\n", now());
                return false;
            }
            print("deploy " + std::to_string(action.type) + " on " + std::to_string(action.tileX) + "," +
                  std::to_string(action.tileY));
            qvDeployAt(static_cast<int8_t>(action.type), view);
            return true;
        }
        case stRunnerAction::Kind::Read: {
            eng::Node* node = findNthMember(scope(action), action.name, action.nth);
            std::string shown = shownText(node);
            if (shown.empty()) {
                shown = "<none>";
            }
            print("read " + (action.within.empty() ? "" : action.within + " ") + action.name + nthText(action) + " " +
                  shown);
            return true;
        }
        case stRunnerAction::Kind::Background: {
            print("background");
            eng::Platform::get()->onPause();
            _frame += static_cast<long>(action.seconds * kFrameRate + 0.5);
            setClock();
            // The device resumes the app, then re-creates its surface.
            print("foreground");
            eng::Platform::get()->onResume();
            eng::Platform::get()->onSurfaceCreated(kScreen);
            return true;
        }
    }
    return true;
}

void Runner::printScreen() {
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    print("show scene " + sceneName(scene));
    std::vector<std::string> lines;
    listMembers(scene != nullptr ? QvUIManager::getUINode() : nullptr, lines);
    for (const std::string& line : lines) {
        print("show " + line);
    }
    // The base's buildings, which "arrow" names "building T", by type.
    std::set<int> types;
    if (QvSharedInstanceManager::sharedInstance()->gameData != nullptr) {
        for (const auto& entry : QvSharedInstanceManager::sharedInstance()->gameData->getBuildingMapConst()) {
            types.insert(entry.second->getType());
        }
    }
    std::string buildings;
    for (const int type : types) {
        buildings += (buildings.empty() ? "" : ",") + std::to_string(type);
    }
    print("show building types " + buildings);
    const eng::Node* arrow = tutorialArrowTarget();
    if (arrow != nullptr) {
        print("show arrow " + arrowTargetName(arrow));
    }
    std::string observed;
    for (const std::string& name : eng::NotificationCenter::get()->getObservedNames()) {
        observed += (observed.empty() ? "" : ",") + name;
    }
    print("show notifications " + observed);
}

void Runner::printBattleEnd() {
    const QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    const QvCombatHQ* hq = combat->getCombatHQ();
    const QvReplayManager* replay = combat->getReplayManager();
    print("battle end " + combatScore() + " steal_depot=" + QvCombatResultReport::stealDepot(*hq) +
          " steal_mine=" + QvCombatResultReport::stealMine(*hq) +
          " record=" + (replay != nullptr ? replay->exportReplayData() : std::string()));
}

void Runner::printPlayer() {
    const QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    std::printf(
        "player uid=%d nick=\"%s\" session=\"%s\" gold=%.0f mana=%.0f gem=%d exp=%d crown=%d tutorial=%d "
        "buildings=%zu language=%s density=%g\n",
        data->getEgoUID(), data->getNick().c_str(), data->session.c_str(), data->getEgoGold(), data->getEgoMana(),
        data->getGem(), data->getExp(), data->getEgoCrown(), data->getTutorialStep(),
        data->getBuildingMapConst().size(), data->getLanguage().c_str(), data->getPixelDensity());
    QvGameData* game = QvSharedInstanceManager::sharedInstance()->gameData;
    const QvClanInfo* clan = game->getClanInfo();
    std::string board;
    for (const auto& entry : clan->getBoardData()) {
        const QvClanInfo::QvClanBoardMessage& m = entry.second;
        board += (board.empty() ? "" : ",") + std::to_string(m.getSN()) + ":" + std::to_string(m.getType()) + ":" +
                 m.getNickName() + (m.getDone() ? ":done" : "");
    }
    std::string allied;
    for (const QvArmyInfo::ArmyInfo& troop : game->getAlliedArmyInfo()->getAlliedArmyInfo_Const()) {
        allied += "(" + std::to_string(troop.type) + "," + std::to_string(troop.count) + ")";
    }
    std::printf("clan id=%d state=%d grade=%d board=%s allied=%s\n", clan->getEgoClanID(), clan->getEgoJoinState(),
                clan->getEgoGrade(), board.c_str(), allied.c_str());
    // The HUD's buttons not on screen ("none" without a HUD), the music, the camp.
    std::string hidden;
    if (QvHUD* hud = findHUD(eng::Director::get()->getRunningScene())) {
        for (const QvHUD::ButtonAction& button : QvHUD::kButtons) {
            const eng::Node* node = hud->getMember(button.member);
            if (node != nullptr && !shownOnScreen(node)) {
                hidden += (hidden.empty() ? "" : ",") + std::string(button.member);
            }
        }
    } else {
        hidden = "none";
    }
    const QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem;
    std::printf("home hud_hidden=%s bgm=%s troops=%d/%d\n", hidden.c_str(),
                sound != nullptr ? sound->getCurrentBGM().c_str() : "", game->getCurTroopCount_S(),
                game->getMaxStoreTroopHousingSpace());
    std::printf("world %s\n", worldViews().c_str());
}

void Runner::keepHeldSession() {
    QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    if (!_options.session.empty() && data->session.empty() && (!_options.jvm || _frame == 0)) {
        data->session = _options.session;
    }
}

void Runner::setServerClock() {
    const long second = static_cast<long>(now());
    if (second == _serverClockSecond) {
        return;
    }
    _serverClockSecond = second;
    const std::string& server = _options.server;
    const size_t host = server.find("://");
    const size_t path = server.find('/', host == std::string::npos ? 0 : host + 3);
    auto* request = new eng::HttpRequest();
    request->autorelease();
    request->setUrl(server.substr(0, path) + "/_control/clock");
    request->setRequestType(eng::HttpRequest::Type::POST);
    const std::string body =
        "{\"time\": " + std::to_string(kClockStartMicros / 1000000 + static_cast<int64_t>(second)) + "}";
    request->setRequestData(body.data(), body.size());
    eng::HttpClient::getInstance()->send(request);
}

int Runner::run() {
    eng::FileUtils* files = eng::FileUtils::get();
    if (!files->setWritablePath(_options.data)) {
        std::fprintf(stderr, "client_runner: the data folder %s cannot be used\n", _options.data.c_str());
        return 1;
    }
    files->setAssetRoot(_options.assets);
    QvPackagedFileUtil::setRootPath(_options.assets);
    QvServerConfig::setGameServerURL(_options.server);
    QvServerConfig::setStatusServerURL(_options.status);
    setClock();

    eng::HttpClient::getInstance()->setHoldAnswers(true);
    eng::HttpClient::getInstance()->setSendObserver([this](const eng::HttpRequest& request) {
        const std::string& url = request.getUrl();
        if (url.find("/_control/") != std::string::npos) {
            return;  // the local server's clock, not the client's
        }
        const bool post = request.getRequestType() == eng::HttpRequest::Type::POST;
        const std::string endpoint = url.substr(url.rfind('/') + 1);
        std::string line = std::string("request ") + (post ? "POST " : "GET ") + endpoint;
        if (post) {
            line += " " + request.getRequestData();
        }
        print(line);
        if (endpoint == "combat_result.php" || endpoint == "quill_combat_result.php" ||
            endpoint == "singleplay_result.php") {
            printBattleEnd();
        }
    });
    qvjava::callObserver() = [this](const char* classPath, const char* method, const std::string& args) {
        const std::string path = classPath;
        print("platform " + path.substr(path.rfind('/') + 1) + "." + method + "(" + args + ")");
        if (std::string(method) == "onGameExit") {
            _exitAsked = true;
        }
    };

    eng::Object listener;
    for (const char* name : {eng::kEventComeToBackground, eng::kEventComeToForeground}) {
        eng::NotificationCenter::get()->addObserver(
            &listener, name, [this, name](eng::Object*) { print(std::string("notification ") + name); });
    }
    eng::NotificationCenter::get()->addObserver(&listener, QvSceneNotifications::kOnReplayFinish,
                                                [this](eng::Object*) { print("replay end " + combatScore()); });
    // The system messages, as the player reads them.
    eng::NotificationCenter::get()->addObserver(
        &listener, QvSceneNotifications::kOnSystemMessage, [this](eng::Object* payload) {
            if (auto* m = dynamic_cast<MSG_onSystemMessage*>(payload)) {
                print("message \"" + QvTableUtil::getString(m->gettext()) + "\"");
            }
        });
    eng::NotificationCenter::get()->addObserver(&listener, QvSceneNotifications::kOnStringSystemMessage,
                                                [this](eng::Object* payload) {
                                                    if (auto* m = dynamic_cast<MSG_onStringSystemMessage*>(payload)) {
                                                        print("message \"" + m->gettext() + "\"");
                                                    }
                                                });

    if (!_options.timeout.empty()) {
        eng::HttpClient::getInstance()->setTimeoutLimitMs(
            static_cast<long>(std::strtod(_options.timeout.c_str(), nullptr) * 1000.0 + 0.5));
    }
    keepHeldSession();
    eng::Platform* platform = eng::Platform::get();
    platform->setApplicationFactory([] { return new QvApplication(); });
    platform->onSurfaceCreated(kScreen);

    eng::Director* director = eng::Director::get();
    int result = 0;
    eng::Scene* shown = nullptr;
    double last = 0.0;
    while (now() <= _script.end + 1e-9) {
        last = now();
        if (!waitForRequests()) {
            std::fprintf(stderr, "client_runner: a request got no answer in %.0f s\n", kRequestWaitSec);
            result = 1;
            break;
        }
        if (!runDueActions()) {
            result = 1;
            break;
        }
        last = now();
        if (now() > _script.end + 1e-9) {
            break;  // the app came back after the end
        }
        director->mainLoop(static_cast<float>(1.0 / kFrameRate));
        if (director->hasEnded()) {
            print("end of program");
            break;
        }
        if (director->getRunningScene() != shown) {
            shown = director->getRunningScene();
            const std::string name = sceneName(shown);
            _sceneEntered.emplace(name, now());
            print("scene " + name);
            if (name == "QvLoadingScene") {
                keepHeldSession();  // a reload drops the session before the loading scene logs in
            }
            if (genericSceneType(shown) == eSceneType_Visit) {
                print("visit " + shownBase());
            }
        }
        noteDialogs();
        if (_exitAsked) {
            break;
        }
        ++_frame;
        setClock();
        if (_options.serverClock) {
            setServerClock();
        }
    }
    if (result == 0) {
        std::printf("%.3f end\n", last);
        printPlayer();
    }
    eng::NotificationCenter::get()->removeAllObservers(&listener);
    eng::HttpClient::getInstance()->setSendObserver(nullptr);
    // The scenes leave as at the app's end (a battle left tells the server),
    // while the drain below can still deliver what that sends.
    director->purgeScenes();
    eng::AutoreleasePool::framePool()->clear();
    qvjava::callObserver() = nullptr;
    // Answers still in flight are delivered unprinted: no request outlives the run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < until) {
        eng::HttpClient::getInstance()->deliverHeld();
        eng::MainQueue::get()->drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    eng::MainQueue::get()->drain();
    platform->reset();
    director->reset();
    eng::HttpClient::destroyInstance();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    stOptions options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    stRunnerScript script;
    if (!options.scriptFile.empty()) {
        std::string error;
        if (!readScript(options.scriptFile, script, error)) {
            std::fprintf(stderr, "client_runner: the script %s: %s\n", options.scriptFile.c_str(), error.c_str());
            return 1;
        }
    }
    for (const double at : options.showAt) {
        stRunnerAction show;
        show.kind = stRunnerAction::Kind::Show;
        show.at = at;
        script.actions.push_back(show);
    }
    if (!options.seed.empty()) {
        srand48(std::strtol(options.seed.c_str(), nullptr, 10));
    }
    if (options.jvm && !startJava(options)) {
        return 1;
    }
    Runner runner(options, script);
    const int result = runner.run();
    std::fflush(stdout);
    return result;
}
