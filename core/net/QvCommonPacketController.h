#pragma once

// Turns failures reported by the game server into what the player sees: a
// negative "error" becomes a system message, a dialog, nothing, or a reload
// when the session is no longer valid; an unknown code shows the
// unknown-error dialog with the code. It also observes "onServerDisconnected"
// (from construction to destruction) and shows the disconnection dialog,
// whose every way of closing reloads the game.
//
// At most one disconnection dialog is on screen: a failure while it shows
// adds nothing. The dialog counts as showing only while it is on the screen,
// so once it has left (answered, or swept away with its scene) the next
// failure shows it again. Main thread only.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <map>
#include <string>
#include <vector>

class QvDialog;

class QvCommonPacketController : public eng::Object {
public:
    QvCommonPacketController();
    ~QvCommonPacketController() override;

    // The "error" member of an answer. 1 when handled by a message, a dialog,
    // a silent ignore or a reload; 0 for a value that is no negative 32-bit
    // integer, and when the unknown-error dialog was shown.
    int HandleError(const rapidjson::Value& value);
    // The same for a code already read as an integer.
    int HandleError(int error);

    void onServerDisconnected(eng::Object* payload);
    // The disconnection dialog's OK and close handler.
    void onClickServerDisonnectedConfirm(eng::Object* sender);
    static constexpr float kFirstSessionRetrySec = 2.0f;
    static constexpr float kMaxSessionRetrySec = 64.0f;

    // Reloads the game with the player state cleared: at once for the first
    // refused session, then, while the server keeps refusing the sessions of
    // the reloads, after a delay that doubles from 2 s up to 64 s.
    void onSessionError(eng::Object* sender);
    // The player's data has loaded: a reload still waiting is dropped and the
    // next refused session reloads at once.
    void resetSessionErrors();
    void _onSessionRetry(float dt);

    bool isDisconnectionDialogShowing() const;
    // The negative codes handed in so far, in order.
    const std::vector<int>& getHandledErrors() const { return _handledErrors; }

private:
    void _onErrorMsg();
    void _showNoWorker();
    void _postStringMessage(const std::string& sid, const std::string& placeholder, int value);

    std::map<int, std::string> _errorMessages;  // code to string id; filled on first use
    QvDialog* _disconnectionDialog = nullptr;   // retained; the last one shown
    std::vector<int> _handledErrors;
    int _sessionErrorsInARow = 0;
};
