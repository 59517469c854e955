#pragma once

// Dialog contents with a row of tab buttons above the page. Each tab is a
// QvButton built in code in the tab layer, its user data the tab index, with
// the unselected image, the selected image (tag 1014), the label (tag 1015),
// a new-content badge (tag 2000), a count badge (tag 3000) and any event tags.
// Subclasses add their tabs and call alignTabmenu from their load
// completion, and show a tab's page in onTabSelected.
//
// Tabs are found by their user data, not by their place: every per-tab
// operation acts on each tab button whose index matches, none when no button
// matches.

#include <string>
#include <vector>

#include "engine/nodes/EngLayer.h"
#include "ui/dialogs/QvDialogContents.h"

class QvButton;

class QvDCTabContents : public QvDialogContents {
public:
    static constexpr const char* kTabUnselectedImage = "UI/Resource/tab_unselected.png";
    static constexpr const char* kTabSelectedImage = "UI/Resource/tab_selected.png";
    static constexpr const char* kTabFont = "UI/Resource/godoB_Hiero.fnt";
    static constexpr int kTagSelectedImage = 1014;
    static constexpr int kTagLabel = 1015;
    static constexpr int kTagNewBadge = 2000;
    static constexpr int kTagCountBadge = 3000;

    ENG_CREATE_FUNC(QvDCTabContents)
    QvDCTabContents() = default;
    bool init() override;

    // Index of the tab shown selected by code or click; -1 for none.
    virtual void onTabSelected(int /*tab*/) {}

    // Appends a tab button with the (already looked up) label text.
    void addTabMenu(const std::string& text, int tab);
    // Lays the row out left to right, centred on the contents, and shows the
    // first button selected (without making it current).
    void alignTabmenu();
    // Makes the tab current and selects its buttons, unselecting the others;
    // nothing when it is current already.
    void setCurTab(int tab);
    int getCurTab() const { return m_iCurTab; }
    // Click handler of the tab buttons.
    void onTabClicked(eng::Object* sender);
    void setTabButtonSelected(QvButton* button, bool selected);
    void setTabNewMark(int tab, bool shown);
    void setTabCountMark(int tab, int count);
    // Puts a new event tag of the kind at the top centre of the tab's buttons.
    void setTabEventTag(int tab, int eventType);
    void disableAllTab();
    // Removes the buttons (without clean-up); no tab is current then.
    void removeAllTab();

    eng::Layer* getTabLayer() const { return m_pkTabLayer; }
    // The tab buttons in child order.
    std::vector<QvButton*> getTabButtons() const;
    static int getTabIndex(const QvButton* button);

private:
    eng::Layer* m_pkTabLayer = nullptr;  // a child
    int m_iCurTab = -1;
};
