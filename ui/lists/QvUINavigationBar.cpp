/*
 * Turns button presses into page requests for the owner of a paged list. Loading binds the buttons
 * and labels by name, then onNodeLoaded connects the buttons to their handlers. Each handler works
 * out a target page and passes it to _moveTo, as setMaxPage does when the limit drops below the
 * current page. _moveTo updates the page state first and calls the owner back second.
 */
#include "ui/lists/QvUINavigationBar.h"

#include <climits>
#include <cstdio>

#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

// Both name tables follow the order of EButton, because the index found here is the one getButton
// and _setCallback use.
const char* const kButtonNames[] = {"btnFirst", "btnLast", "btnPrev", "btnNext"};
const char* const kLabelNames[] = {"textFirst", "textLast", "textPrev", "textNext"};

}  // namespace

QvUINavigationBar::~QvUINavigationBar() {
    // Assigning null releases the reference held on each bound node.
    for (int i = 0; i < 4; ++i) {
        qvAssignRetained(_buttons[i], nullptr);
        qvAssignRetained(_buttonLabels[i], nullptr);
    }
    qvAssignRetained(_textPage, nullptr);
}

QvUINavigationBar* QvUINavigationBar::load(const std::string& path) {
    QvUINavigationBar* bar = QvUILoader::load<QvUINavigationBar>(path);
    return bar != nullptr && bar->isComplete() ? bar : nullptr;
}

bool QvUINavigationBar::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // Names meant for another target are refused, so a layout that embeds the bar cannot bind its
    // own members here.
    if (target != this) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (name == kButtonNames[i]) return qvBindMember(_buttons[i], node);
        if (name == kLabelNames[i]) return qvBindMember(_buttonLabels[i], node);
    }
    if (name == "textPage") return qvBindMember(_textPage, node);
    return false;
}

void QvUINavigationBar::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    _setCallback(kFirst, this, eng_callfuncN_selector(QvUINavigationBar::_onFirst));
    _setCallback(kLast, this, eng_callfuncN_selector(QvUINavigationBar::_onLast));
    _setCallback(kPrev, this, eng_callfuncN_selector(QvUINavigationBar::_onPrev));
    _setCallback(kNext, this, eng_callfuncN_selector(QvUINavigationBar::_onNext));
    for (eng::LabelBMFont* label : _buttonLabels) {
        if (label != nullptr) label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
    if (_textPage != nullptr) _textPage->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
}

bool QvUINavigationBar::isComplete() const {
    for (QvButton* button : _buttons) {
        if (button == nullptr) return false;
    }
    return true;
}

void QvUINavigationBar::setCallback(eng::Object* target, eng::SEL_CallFuncN callback) {
    _callbackTarget = target;
    _callback = callback;
}

void QvUINavigationBar::_setCallback(EButton button, eng::Object* target, eng::SEL_CallFuncN callback) {
    if (QvButton* b = _buttons[button]) {
        b->m_pkCallbackTarget = target;
        b->m_pfnCallback = callback;
    }
}

void QvUINavigationBar::setCurrentPage(int page) {
    _currentPage = page;
    _requestPage = page;
    _setPageText();
}

void QvUINavigationBar::setMaxPage(int page) {
    _maxPage = page;
    // Compared even when the max page is not in use, so a low value moves the bar in that mode
    // too.
    if (page < _currentPage) {
        _moveTo(page);
    }
}

void QvUINavigationBar::onUpdate() { _setPageText(); }

void QvUINavigationBar::setBtnVisible(bool visible) {
    for (QvButton* button : _buttons) {
        if (button != nullptr) button->setVisible(visible);
    }
}

void QvUINavigationBar::_onPrev(eng::Object*) {
    if (_currentPage > 0) {
        _moveTo(_currentPage - 1);
    }
}

void QvUINavigationBar::_onNext(eng::Object*) {
    // Without a last page the bar still stops at the largest page it can count.
    const bool atEnd = _useMaxPage ? _currentPage >= _maxPage : _currentPage == INT_MAX;
    if (!atEnd) {
        _moveTo(_currentPage + 1);
    }
}

void QvUINavigationBar::_onFirst(eng::Object*) {
    const int target = _currentPage <= kJumpPages ? 0 : _currentPage - kJumpPages;
    if (target != _currentPage) {
        _moveTo(target);
    }
}

void QvUINavigationBar::_onLast(eng::Object*) {
    // Only equality stops here. From 30 with a max page of 24, the target 40 is cut to 24 and the
    // press brings the bar back into range.
    if (_useMaxPage && _currentPage == _maxPage) {
        return;
    }
    // The room left is checked before adding, since the sum itself could overflow int.
    int target = _currentPage > INT_MAX - kJumpPages ? INT_MAX : _currentPage + kJumpPages;
    if (_useMaxPage && target > _maxPage) {
        target = _maxPage;
    }
    if (target != _currentPage) {
        _moveTo(target);
    }
}

void QvUINavigationBar::_setCurrentPage(int page) {
    if (_selfUpdatePage) {
        setCurrentPage(page);
    } else {
        // The current page and the text stay as they are until the owner calls setCurrentPage.
        _requestPage = page;
    }
}

void QvUINavigationBar::_moveTo(int page) {
    // Must come before the callback, which reads the new request page from the bar.
    _setCurrentPage(page);
    if (_callbackTarget != nullptr && _callback != nullptr) {
        (_callbackTarget->*_callback)(this);
    }
}

void QvUINavigationBar::_setPageText() {
    if (_textPage == nullptr) {
        return;
    }
    char text[32];
    // Widened before adding 1, so page INT_MAX is shown as 2147483648 instead of overflowing.
    const long long current = static_cast<long long>(_currentPage) + 1;
    if (_useMaxPage) {
        std::snprintf(text, sizeof text, "%lld / %lld", current, static_cast<long long>(_maxPage) + 1);
    } else {
        std::snprintf(text, sizeof text, "%lld", current);
    }
    _textPage->setString(text);
}
