/*
 * Shows lists of clans fetched from the server, either a list requested when the page is entered
 * or the result of a search by name. Both pages share one path: the answer is parsed into _clans,
 * then the list container is emptied and filled with new rows, and a click on a row opens that
 * clan's info. The rows hold plain pointers into _clans, which owns the data, so each successful
 * read must be followed at once by a rebuild of the rows. The search page also splits the result
 * into pages with a navigation bar that it keeps for its whole life and puts back under the rows
 * on each rebuild.
 */
#include "social/clan/QvDCClan_Search.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "base/buildings/QvBaseRequest.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "social/friends/QvSocialUI.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

// ---- QvUIClanSlot

QvUIClanSlot::~QvUIClanSlot() {
    // Assigning null drops the reference taken when the layout member was bound.
    qvAssignRetained(_kMarkLoad, nullptr);
    qvAssignRetained(_textName, nullptr);
    qvAssignRetained(_textNum, nullptr);
    qvAssignRetained(_textCrown, nullptr);
}

bool QvUIClanSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "kMarkLoad") return qvBindMember(_kMarkLoad, node);
        if (name == "textName") return qvBindMember(_textName, node);
        if (name == "textNum") return qvBindMember(_textNum, node);
        if (name == "textCrown") return qvBindMember(_textCrown, node);
    }
    // Names this class doesn't know go on to the button, which has layout members of its own.
    return QvButton::onAssignLayoutMember(target, name, node);
}

void QvUIClanSlot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    qvsocial::narrow({_textNum, _textCrown});
}

void QvUIClanSlot::setClanInfo(const QvClanData* clan) {
    // The slot doesn't own the clan; the list page's _clans must outlive the row's use of it.
    _clan = clan;
    updateUI();
}

void QvUIClanSlot::updateUI() {
    // Without a clan the texts and the emblem stay as they were; nothing is cleared.
    if (_clan == nullptr) {
        return;
    }
    if (_textName != nullptr) _textName->setString(_clan->getName());
    if (_textNum != nullptr) {
        _textNum->setString(std::to_string(_clan->getMemberCount()) + "/" + std::to_string(qvsocial::memberMax()));
    }
    if (_textCrown != nullptr) _textCrown->setString(std::to_string(_clan->getCrown()));
    qvsocial::setEmblem(_kMarkLoad, _clan->getMark(), kMarkScale);
}

// ---- QvUIClanSlot_Message

QvUIClanSlot_Message::~QvUIClanSlot_Message() { qvAssignRetained(_textMessage, nullptr); }

bool QvUIClanSlot_Message::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "textMessage" && qvBindMember(_textMessage, node);
}

void QvUIClanSlot_Message::onNodeLoaded(eng::Node*, eng::NodeLoader*) { qvsocial::narrow({_textMessage}); }

void QvUIClanSlot_Message::setMessage(const std::string& text) {
    // A plain text has no sid, so one left from an earlier call is forgotten.
    _sid.clear();
    if (_textMessage != nullptr) _textMessage->setString(text);
}

void QvUIClanSlot_Message::setMessageSID(const std::string& sid) {
    // The order matters: setMessage clears _sid, so the sid is stored after it.
    setMessage(QvTableUtil::getString(sid));
    _sid = sid;
}

// ---- the pages' common part

QvDCClan_ListPage::~QvDCClan_ListPage() { qvAssignRetained(_kList, nullptr); }

bool QvDCClan_ListPage::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "kList" && qvBindMember(_kList, node);
}

void QvDCClan_ListPage::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    qvsocial::prepareList(_kList);
}

// Returns true once _clans holds the new list. Every refusal comes before the clear, so on a
// failed call, a negative error or a missing clan_list the old clans stay and the rows on screen
// remain valid. An empty array counts as success and gives an empty list.
bool QvDCClan_ListPage::_readClanList(int status, const rapidjson::Document& answer, bool readOver) {
    int32_t error = 0;
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return false;
    }
    int32_t over = 0;
    if (readOver && QvJSONReadUtil::readInt(answer, "is_over", over)) {
        _over = over > 0;
    }
    const rapidjson::Value* list = QvJSONReadUtil::member(answer, "clan_list");
    if (list == nullptr || !list->IsArray()) {
        return false;
    }
    // Frees the clans that the rows on screen still point to. The callers rebuild the list right
    // after a true result, before those rows are used again.
    _clans.clear();
    for (const rapidjson::Value& element : list->GetArray()) {
        auto clan = std::make_unique<QvClanData>();
        clan->loadClanDataFromJSON(element);
        _clans.push_back(std::move(clan));
    }
    return true;
}

// Adds rows for the clans from begin up to, but not including, end. An end past the last clan is
// fine, so a caller can pass a full page: with 7 clans, 5 to 10 adds two rows. The callers check
// _kList and its container first, as neither is checked here.
void QvDCClan_ListPage::_addClanRows(size_t begin, size_t end) {
    for (size_t i = begin; i < end && i < _clans.size(); ++i) {
        QvUIClanSlot* row = QvUILoader::load<QvUIClanSlot>(QvUIClanSlot::kLayoutFile);
        if (row == nullptr) {
            // A row that fails to load is left out and the others still appear.
            continue;
        }
        row->m_pkCallbackTarget = this;
        row->m_pfnCallback = eng_callfuncN_selector(QvDCClan_ListPage::_onClickClanSlot);
        row->setClanInfo(_clans[i].get());
        row->ignoreAnchorPointForPosition(true);
        _kList->getContainer()->addChild(row);
    }
}

void QvDCClan_ListPage::_onClickClanSlot(eng::Object* sender) {
    auto* row = dynamic_cast<QvUIClanSlot*>(sender);
    // Rows without a valid clan id ignore the click.
    if (row != nullptr && row->getClanUID() > 0) {
        qvsocial::openClanInfo(row->getClanUID());
    }
}

// ---- QvDCClan_Join

void QvDCClan_Join::onEnter() {
    QvDCClan_ListPage::onEnter();
    // Sent on each entry, so the list is fetched anew when the page is shown again.
    QvRemoteAPIParam* param = qvBaseRequest("clan_list.php", this);
    param->setCallback(qv_remoteapi_selector(QvDCClan_Join::_onReceiveClanList));
    QvRemoteAPI::call(param);
}

void QvDCClan_Join::_onReceiveClanList(int status, rapidjson::Document& answer) {
    if (_readClanList(status, answer, false)) {
        _updateUI();
    }
}

void QvDCClan_Join::_updateUI() {
    if (_kList == nullptr || _kList->getContainer() == nullptr) {
        return;
    }
    // Rows are never reused; all are dropped and loaded again from _clans.
    _kList->getContainer()->removeAllChildrenWithCleanup(true);
    _addClanRows(0, _clans.size());
    qvsocial::stackFromTop(_kList);
    qvsocial::arrangeTouchPriority(this);
}

// ---- QvDCClan_Search

QvDCClan_Search::~QvDCClan_Search() {
    qvAssignRetained(_editSearch, nullptr);
    qvAssignRetained(_btnSearch, nullptr);
    qvAssignRetained(_bar, nullptr);
}

bool QvDCClan_Search::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "editSearch") return qvBindMember(_editSearch, node);
        if (name == "btnSearch") return qvBindMember(_btnSearch, node);
    }
    return QvDCClan_ListPage::onAssignLayoutMember(target, name, node);
}

void QvDCClan_Search::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCClan_ListPage::onNodeLoaded(node, loader);
    if (_editSearch != nullptr) _editSearch->setMaxCharNum(kMaxNameLength);
    if (_btnSearch != nullptr) {
        _btnSearch->m_pkCallbackTarget = this;
        _btnSearch->m_pfnCallback = eng_callfuncN_selector(QvDCClan_Search::_onClickSearch);
    }
    // The bar is not part of the layout. It is loaded once and retained here, because it is
    // repeatedly taken out of the list and must survive that.
    qvAssignRetained(_bar, QvUINavigationBar::load());
    if (_bar != nullptr) {
        _bar->ignoreAnchorPointForPosition(true);
        _bar->setCallback(this, eng_callfuncN_selector(QvDCClan_Search::_onPageChanged));
    }
}

void QvDCClan_Search::_onClickSearch(eng::Object*) {
    // A missing edit field counts as an empty name and ends in the first message below.
    const std::string name = _editSearch != nullptr ? _editSearch->getText() : std::string();
    if (name.empty()) {
        qvsocial::postSystemMessage("MSG_R_Guild_Search_Fail_None");
        return;
    }
    // Counts characters, not bytes: a single character of three bytes has length 1 and is refused
    // as too short.
    if (QvStringUtil::getUTF8StringLength(name) < 2) {
        qvsocial::postSystemMessage("MSG_R_Guild_Search_Fail_Short");
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("clan_search.php", this);
    param->addString("clan_name", name);
    param->setCallback(qv_remoteapi_selector(QvDCClan_Search::_onReceiveSearchResult));
    QvRemoteAPI::call(param);
}

void QvDCClan_Search::_onReceiveSearchResult(int status, rapidjson::Document& answer) {
    if (!_readClanList(status, answer, true)) {
        return;
    }
    const int n = static_cast<int>(_clans.size());
    if (_bar != nullptr) {
        // Page numbers start at 0, so this is the number of pages, rounded up, less one. Exactly
        // kPageSize clans give 0, one more gives 1, and an empty result gives -1.
        _bar->setMaxPage((n + kPageSize - 1) / kPageSize - 1);
        // Back to the first page, since the page shown for the last search may not exist in the
        // new result.
        _bar->setCurrentPage(0);
        _bar->onUpdate();
    }
    _updateUI();
}

void QvDCClan_Search::_onPageChanged(eng::Object*) { _updateUI(); }

void QvDCClan_Search::_updateUI() {
    if (_kList == nullptr || _kList->getContainer() == nullptr) {
        return;
    }
    eng::Node* container = _kList->getContainer();
    // The bar is a child of this container too and is added again below, so it is removed without
    // cleanup. This can run from the bar's own callback, where the retained reference keeps it
    // alive.
    container->removeAllChildrenWithCleanup(false);
    const int page = _bar != nullptr ? _bar->getCurrentPage() : 0;
    const int maxPage = _bar != nullptr ? _bar->getMaxPage() : 0;
    // A negative page would wrap to a huge index in the cast to size_t. Page 1 covers the clans
    // from kPageSize up to, but not including, 2 * kPageSize.
    if (page >= 0) {
        _addClanRows(static_cast<size_t>(page) * kPageSize, static_cast<size_t>(page + 1) * kPageSize);
    }
    // Taken before the message row and the bar go in, as they would make the container look
    // filled.
    const bool rowsAdded = !container->getChildren().empty();
    // The message for _over appears on the last page alone, below its rows, and wins over the one
    // for an empty page. Other pages with rows get no message.
    const char* message = _over && page == maxPage ? "Dialog_Text_Guild_Search_3"
                          : !rowsAdded             ? "Dialog_Text_Guild_Search_4"
                                                   : nullptr;
    if (message != nullptr) {
        if (auto* row = QvUILoader::load<QvUIClanSlot_Message>(QvUIClanSlot_Message::kLayoutFile)) {
            row->ignoreAnchorPointForPosition(true);
            row->setMessageSID(message);
            container->addChild(row);
        }
    }
    // A single page needs no navigation, so the bar appears from two pages on, as the last child
    // below the rows and the message.
    if (_bar != nullptr && maxPage >= 1) {
        container->addChild(_bar);
    }
    // Runs after all children are in, so that the message and the bar are placed along with the
    // rows.
    qvsocial::stackFromTop(_kList);
    qvsocial::arrangeTouchPriority(this);
}
