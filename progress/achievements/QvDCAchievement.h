#pragma once

// The achievements dialog's contents ("UI/QvDCAchievement.ccbi"): the
// reached crowns over all crowns in the title, and one row per listed
// achievement from the top: claimable ones, then those in progress, then
// those at the last level, each group by ascending priority and then id.
// While on screen a level change refreshes the title and that one row.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/nodes/EngControl.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIAchievementSlot;

class QvDCAchievement : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCAchievement.ccbi";

    ENG_CREATE_FUNC(QvDCAchievement)
    ~QvDCAchievement() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    void updateUI();
    void updateTitle();
    void _onChangedAchievementInfo(eng::Object* payload);

    // The ids in list order, from the top.
    static std::vector<int32_t> sortedIDs();
    eng::ScrollView* getList() const { return _list; }
    QvUIAchievementSlot* getRow(int32_t aid) const;

private:
    void _clearRows();

    eng::ScrollView* _list = nullptr;               // retained
    std::map<int32_t, QvUIAchievementSlot*> _rows;  // each retained
};

using QvDCAchievementLoader = QvNodeLoader<QvDCAchievement, eng::LayerLoader>;
