#pragma once

// The page bar of paged lists: first, last, previous and next buttons and a
// page text ("3 / 25", or "3" without a last page). Pages count from 0.
//
// previous and next move one page; first and last jump ten pages back or
// forward, clamped to page 0 and, with a last page, to the max page. A press
// that would not move does nothing. One that moves sets the request page,
// and the current page with it when the bar updates itself; otherwise the
// owner loads the requested page and confirms it with setCurrentPage. Then
// the callback hears the bar as its sender.
//
// Layout members: "btnFirst", "btnLast", "btnPrev", "btnNext" (QvButtons,
// required: isComplete), "textFirst", "textLast", "textPrev", "textNext",
// "textPage" (bitmap-font labels, optional). The clan search reads the bar
// alone from kLayoutFile; list layouts embed it as "kNavigationBar".

#include <string>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;

class QvUINavigationBar : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIClanSlot_NavigationBar.ccbi";
    static constexpr int kJumpPages = 10;

    enum EButton { kFirst = 0, kLast = 1, kPrev = 2, kNext = 3 };

    ENG_CREATE_FUNC(QvUINavigationBar)
    ~QvUINavigationBar() override;

    // The bar of the layout at path; null when there is none or it lacks a button.
    static QvUINavigationBar* load(const std::string& path = kLayoutFile);

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual int getMaxPage() const { return _maxPage; }
    virtual bool getUseMaxPage() const { return _useMaxPage; }
    virtual void setUseMaxPage(bool use) { _useMaxPage = use; }
    virtual bool getSelfUpdatePage() const { return _selfUpdatePage; }
    virtual void setSelfUpdatePage(bool self) { _selfUpdatePage = self; }

    // Whether all four buttons were bound.
    bool isComplete() const;

    // The target is not retained: the dialog that owns the bar outlives it.
    void setCallback(eng::Object* target, eng::SEL_CallFuncN callback);
    int getCurrentPage() const { return _currentPage; }
    int getRequestPage() const { return _requestPage; }
    // Current and request page, then the page text; no callback.
    void setCurrentPage(int page);
    // Below the current page, the bar moves there as a press would and calls
    // back. The page text waits for onUpdate.
    void setMaxPage(int page);
    // Refreshes the page text.
    void onUpdate();
    void setBtnVisible(bool visible);

    QvButton* getButton(EButton button) const { return _buttons[button]; }
    eng::LabelBMFont* getPageText() const { return _textPage; }

    // The button handlers.
    void _onFirst(eng::Object* sender);
    void _onLast(eng::Object* sender);
    void _onPrev(eng::Object* sender);
    void _onNext(eng::Object* sender);

private:
    void _setCallback(EButton button, eng::Object* target, eng::SEL_CallFuncN callback);
    void _setCurrentPage(int page);
    void _moveTo(int page);
    void _setPageText();

    int _maxPage = 0;
    bool _useMaxPage = true;
    bool _selfUpdatePage = true;
    QvButton* _buttons[4] = {};               // retained
    eng::LabelBMFont* _buttonLabels[4] = {};  // retained
    eng::LabelBMFont* _textPage = nullptr;    // retained
    int _currentPage = 0;
    int _requestPage = 0;
    eng::Object* _callbackTarget = nullptr;  // not retained
    eng::SEL_CallFuncN _callback = nullptr;
};

using QvUINavigationBarLoader = QvNodeLoader<QvUINavigationBar, eng::LayerLoader>;
