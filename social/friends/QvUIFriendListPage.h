#pragma once

// What every list page of the friends dialog and the present box shares:
// the scroll view of rows (`kList`) with its navigation bar
// (`kNavigationBar`), ten rows a page, stacked from the top.

#include <string>

#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLayer.h"
#include "ui/lists/QvUINavigationBar.h"

class QvUIFriendListPage : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr int kPageSize = 10;

    ~QvUIFriendListPage() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    // The list gets an empty container as large as its view; the bar calls
    // back `_onPageChanged`.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    eng::ScrollView* getList() const { return _kList; }
    QvUINavigationBar* getNavigationBar() const { return _kNavigationBar; }
    // The rows in the container, in insertion order.
    std::vector<eng::Node*> getRows() const;

    virtual void _onPageChanged(eng::Object* sender) = 0;
    void _reArrange();

protected:
    // ceil(n / 10) - 1 (-1 for none), not below `least`.
    static int lastPage(int n, int least);
    // The bar's last page; a current page past it moves there without the
    // bar calling back, so a rebuild never runs inside another.
    void _setLastPage(int last);
    // Sets the bar's last page and refreshes its text; the first position of
    // its current page (0 without a bar).
    int _firstOfPage(int last);
    // Empties the container (clean-up as asked).
    void _clearRows(bool cleanup);
    void _addRow(eng::Node* row);

    eng::ScrollView* _kList = nullptr;             // retained
    QvUINavigationBar* _kNavigationBar = nullptr;  // retained
};
