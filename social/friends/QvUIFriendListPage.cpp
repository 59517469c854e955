/*
 * Carries the paging and row handling that concrete list pages build on. Loading binds the list
 * and the bar, then onNodeLoaded prepares both. A rebuild in a derived page clears the rows, asks
 * _firstOfPage where to start, adds rows and finally calls _reArrange. A missing list or bar turns
 * the steps that need it into no-ops.
 */
#include "social/friends/QvUIFriendListPage.h"

#include "social/friends/QvSocialUI.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"

QvUIFriendListPage::~QvUIFriendListPage() {
    qvAssignRetained(_kList, static_cast<eng::ScrollView*>(nullptr));
    qvAssignRetained(_kNavigationBar, static_cast<QvUINavigationBar*>(nullptr));
}

bool QvUIFriendListPage::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kList") return qvBindMember(_kList, node);
    if (name == "kNavigationBar") return qvBindMember(_kNavigationBar, node);
    return false;
}

void QvUIFriendListPage::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_kList != nullptr) {
        qvsocial::prepareList(_kList, true);
        _kList->setVisible(true);
    }
    if (_kNavigationBar != nullptr) {
        _kNavigationBar->setCallback(this, eng_callfuncN_selector(QvUIFriendListPage::_onPageChanged));
    }
}

std::vector<eng::Node*> QvUIFriendListPage::getRows() const {
    if (_kList == nullptr || _kList->getContainer() == nullptr) {
        return {};
    }
    return _kList->getContainer()->getChildren();
}

void QvUIFriendListPage::_reArrange() { qvsocial::stackFromTop(_kList, true); }

// Rounds up in integers: 10 rows give 0, 11 give 1, and 0 rows give 9 / 10 - 1 = -1, which a
// `least` of 0 raises to 0.
int QvUIFriendListPage::lastPage(int n, int least) {
    const int last = (n + kPageSize - 1) / kPageSize - 1;
    return last < least ? least : last;
}

void QvUIFriendListPage::_setLastPage(int last) {
    if (_kNavigationBar == nullptr) {
        return;
    }
    // The current page is lowered before the maximum, so it never exceeds the new one: on page 4
    // with a new last page of 2, it moves to 2 first.
    if (_kNavigationBar->getCurrentPage() > last) {
        _kNavigationBar->setCurrentPage(last);
    }
    _kNavigationBar->setMaxPage(last);
}

// The limit is applied before the current page is read, so a shrunken list can't yield a start
// past its last page. Page 2 starts at position 20.
int QvUIFriendListPage::_firstOfPage(int last) {
    if (_kNavigationBar == nullptr) {
        return 0;
    }
    _setLastPage(last);
    _kNavigationBar->onUpdate();
    return _kNavigationBar->getCurrentPage() * kPageSize;
}

// The container itself stays, so rows can be added again without another prepareList.
void QvUIFriendListPage::_clearRows(bool cleanup) {
    if (_kList != nullptr && _kList->getContainer() != nullptr) {
        _kList->getContainer()->removeAllChildrenWithCleanup(cleanup);
    }
}

void QvUIFriendListPage::_addRow(eng::Node* row) {
    if (row != nullptr && _kList != nullptr && _kList->getContainer() != nullptr) {
        _kList->getContainer()->addChild(row);
    }
}
