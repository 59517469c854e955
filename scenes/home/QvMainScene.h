#pragma once

// The home scene: the player's own base in the world view, the main HUD on the
// UI root, the feature controllers while it is on stage, the start-up dialogs
// the loaded user data calls for, and the logic and the world view driven once
// a frame. The layer sits in its scene at z 0 with tag 0 beside the UI root;
// inside it the base-view touch controller (z 1, tag 1) and the world view
// (z 2, tag 2).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/EngLayer.h"

class QvMainScene : public eng::Layer {
public:
    static constexpr float kMaxFrameTime = 0.1f;
    static constexpr int kTouchControllerTag = 1;
    static constexpr int kWorldTag = 2;
    static constexpr int kCampaignFindEnemyMode = 6;
    static constexpr int kControllerCount = 15;

    // One feature controller: how it is made and how it is ended (null: it is
    // only released).
    struct ControllerSlot {
        const char* name;
        eng::Object* (*create)();
        void (*uninit)(eng::Object*);
    };

    ENG_CREATE_FUNC(QvMainScene)
    ~QvMainScene() override;

    static eng::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    // The fifteen controllers in the order of creation.
    static const std::vector<ControllerSlot>& getControllerTable();
    // Test seam: a table of kControllerCount slots replaces the real one; an
    // empty table restores it.
    static void setControllerTable(std::vector<ControllerSlot> table);
    // Indices into the table, in the order of ending and of releasing.
    static const std::vector<int>& getUninitOrder();
    static const std::vector<int>& getReleaseOrder();

    eng::Object* getController(int index) const;

    // Opens a start-up dialog (contents layout, title id); by default
    // QvUIManager::createDialog. Test seam: an empty function restores it.
    using DialogOpener = std::function<void(const std::string& layout, const std::string& titleSID)>;
    static void setDialogOpener(DialogOpener opener);

    // Whether `last` (seconds, 0: never) falls on an earlier local calendar
    // day than `now`.
    static bool isNewLocalDay(uint32_t last, uint32_t now);
    // Set until the first home scene of the process has entered the stage.
    static bool isFirstMainScene() { return ms_bFirstMainScene; }
    static void resetFirstMainSceneForTesting() { ms_bFirstMainScene = true; }
    static void setFirstMainSceneForTesting(bool first) { ms_bFirstMainScene = first; }

    // As many citizens as the shown base's town hall has levels, with their
    // views; none without a town hall.
    static void addCitizens();
    // The logic, then the world view, by the frame time (at most one tick).
    static void advanceFrame(float dt);
    // Clears the world view, the shown base and every character.
    static void emptyWorld();

private:
    void _createControllers();
    void _endControllers();
    void _releaseControllers();
    void _showStartUpDialogs();
    void _showEventDialog();
    // The contents of the opened dialog; null when the test opener took it.
    static eng::Node* _openDialog(const std::string& layout, const std::string& titleSID);

    static bool ms_bFirstMainScene;
    eng::Object* _controllers[kControllerCount] = {};  // retained
};
