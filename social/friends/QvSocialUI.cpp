/*
 * Gathers the small layout, text and dialog steps that social pages would otherwise repeat. Lists
 * go through two of them in order: prepareList installs an empty container, and once rows have
 * been added stackFromTop measures and places them. Portraits also take two steps, since
 * requestPicture only asks for the texture and the caller's callback passes it on to fillPortrait.
 * Most helpers accept null widgets and do nothing, because a layout may lack a member. Tables,
 * game data and the image cache are read from the shared instance manager.
 */
#include "social/friends/QvSocialUI.h"

#include <algorithm>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngSprite.h"
#include "logic/tables/QvTable.h"
#include "social/clan/QvDCClan_Info.h"
#include "social/friends/QvDCUserPopup.h"
#include "social/friends/QvSocialNotifications.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/lists/QvURLImageCache.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace qvsocial {

// Without sizedToView the new layer keeps the size that create() gave it; stackFromTop sets the
// final size later in either case. The list's former container is replaced, so rows must be added
// after this call.
void prepareList(eng::ScrollView* list, bool sizedToView) {
    if (list == nullptr) {
        return;
    }
    eng::Layer* container = eng::Layer::create();
    container->setAnchorPoint(eng::Point(0, 0));
    container->setPosition(eng::Point(0, 0));
    if (sizedToView) {
        container->setContentSize(list->getViewSize());
    }
    list->setContainer(container);
    list->setContentOffset(eng::Point(0, 0));
    list->setDirection(eng::ScrollView::kDirectionVertical);
}

void stackFromTop(eng::ScrollView* list, bool widest) {
    if (list == nullptr || list->getContainer() == nullptr) {
        return;
    }
    const std::vector<eng::Node*> rows = list->getContainer()->getChildren();
    const eng::Size view = list->getViewSize();
    float total = 0.0f;
    float width = view.width;
    for (eng::Node* row : rows) {
        total += row->getContentSize().height;
        if (widest) {
            width = std::max(width, row->getContentSize().width);
        }
    }
    // Coordinates grow upwards, so rows are placed downwards from the content's height. With a
    // view 300 high, three rows of 80 give height 300, rows at 220, 140 and 60, and offset 0: the
    // slack is at the bottom. Five such rows give height 400, rows from 320 down to 0, and offset
    // -100, which brings the content's top edge level with the view's.
    const float height = std::max(total, view.height);
    float top = height;
    for (eng::Node* row : rows) {
        // With the anchor ignored, the position means the row's lower left corner, which the sums
        // here rely on.
        row->ignoreAnchorPointForPosition(true);
        top -= row->getContentSize().height;
        row->setPosition(eng::Point(0, top));
    }
    list->setContainerSize(eng::Size(width, height));
    list->setContentOffset(eng::Point(0, std::min(0.0f, view.height - height)));
}

// The climb starts at the given node itself. A QvDialogContents that has no dialog doesn't end it;
// the search goes on through the parents, and nothing happens if none has one.
void arrangeTouchPriority(eng::Node* contents) {
    for (eng::Node* node = contents; node != nullptr; node = node->getParent()) {
        if (auto* page = dynamic_cast<QvDialogContents*>(node)) {
            if (QvDialog* dialog = page->getDialog()) {
                dialog->arrangeTouchPriorityByDepth();
                return;
            }
        }
    }
}

void setRankText(eng::LabelBMFont* label, int rank) {
    if (label == nullptr) {
        return;
    }
    label->setString(textWith("Rank_Num", "{num}", std::to_string(rank)));
    static const eng::Color3B kColours[] = {eng::Color3B(255, 123, 123), eng::Color3B(255, 163, 118),
                                            eng::Color3B(255, 200, 83)};
    // The test also guards the array index: rank 1 takes entry 0 and rank 3 takes entry 2, while 0
    // or 4 would fall outside the three colours.
    if (rank >= 1 && rank <= 3) {
        label->setColor(kColours[rank - 1]);
    }
}

// The cast narrows the mark to the table's key type, so 200 is looked up as -56. Both the row and
// the new sprite are obtained before the holder's old children go, which keeps the old emblem in
// place when the lookup fails.
bool setEmblem(eng::Node* holder, int mark, float scale) {
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    const stGuildSymbolTable* row = tables != nullptr ? tables->getGuildSymbol(static_cast<int8_t>(mark)) : nullptr;
    if (holder == nullptr || row == nullptr) {
        return false;
    }
    eng::Sprite* emblem = eng::Sprite::create(row->image);
    if (emblem == nullptr) {
        emblem = eng::Sprite::create();  // the picture is missing: an empty emblem keeps the row's shape
    }
    emblem->setScale(scale);
    holder->removeAllChildrenWithCleanup(true);
    holder->addChild(emblem);
    return true;
}

// Replaces the callback the button already had, including one it gave itself on loading, as
// QvUIFriendRankingSlot does.
void setButtonCallback(QvButton* button, eng::Object* target, eng::SEL_CallFuncN handler) {
    if (button != nullptr) {
        button->m_pkCallbackTarget = target;
        button->m_pfnCallback = handler;
    }
}

void postSystemMessage(const std::string& sid) {
    eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnSystemMessage,
                                                     MSG_onSystemMessage::create(sid));
}

void postNotice(const std::string& text) {
    auto* notice = new MSG_onStringSystemMessage();
    // Hands the reference from new to the autorelease pool, so nothing has to be released after
    // posting.
    notice->autorelease();
    notice->settype(QvSystemMessage::eMessageType_Notice);
    notice->settext(text);
    eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnStringSystemMessage, notice);
}

// With an empty URL or no cache the callback is not registered, so the target must not depend on
// being called.
void requestPicture(const std::string& url, eng::Object* target, void (eng::Object::*callback)(eng::Texture2D*)) {
    QvURLImageCache* images = QvSharedInstanceManager::sharedInstance()->urlImageCache;
    if (!url.empty() && images != nullptr) {
        images->requestImage(url, target, true, callback);
    }
}

void fillPortrait(eng::Node* holder, eng::Texture2D* texture) {
    if (holder == nullptr || texture == nullptr) {
        return;
    }
    eng::Sprite* picture = eng::Sprite::createWithTexture(texture);
    const eng::Size own = picture != nullptr ? picture->getContentSize() : eng::Size();
    // The size stays 0 by 0 when no sprite could be made, so this one test covers a null picture
    // and also keeps the divisions below from dividing by zero.
    if (own.width <= 0 || own.height <= 0) {
        return;
    }
    const eng::Size size = holder->getContentSize();
    picture->setAnchorPoint(eng::Point(0.5f, 0.5f));
    picture->setPosition(eng::Point(size.width / 2, size.height / 2));
    // Each axis is scaled on its own, so the picture fills the holder and may be stretched: 50 by
    // 100 in a 100 by 100 holder gets scales 2 and 1.
    picture->setScaleX(size.width / own.width);
    picture->setScaleY(size.height / own.height);
    holder->addChild(picture);
}

void openFriendPopup(const std::string& name, int uid) {
    auto* popup = QvUIManager::createDialog<QvDCUserPopup>(QvDCUserPopup::kLayoutFile, QvDCUserPopup::kTitle);
    if (popup == nullptr) {
        return;
    }
    popup->setName(name);
    popup->setUID(uid);
    popup->setVisitAsEnemy(false);
    const QvClanInfo* clan = QvSharedInstanceManager::sharedInstance()->gameData->getClanInfo();
    // Both parts are needed: a chief's grade counts only while the join state is kMember.
    // Otherwise the menu stays at 16.
    const bool leads = clan->getEgoJoinState() == QvClanInfo::kMember &&
                       (clan->getEgoGrade() == EClanGrade::Chief || clan->getEgoGrade() == EClanGrade::SubChief);
    popup->enableMenu(leads ? 48 : 16);  // visit, and the clan invitation for a chief or sub-chief
}

// Works on a local copy, since findAndReplace edits its argument in place.
std::string textWith(const std::string& sid, const std::string& placeholder, const std::string& value) {
    std::string text = QvTableUtil::getString(sid);
    QvStringUtil::findAndReplace(text, placeholder, value, true);
    return text;
}

// The grade indexes two parallel arrays: 0 chief, 1 sub-chief, 2 member. A further grade needs an
// entry in both and a higher bound in the test below.
bool setGradeText(eng::LabelBMFont* label, int grade) {
    static const char* const kGradeWords[] = {"Guild_Chief", "Guild_SubChief", "Guild_Member"};
    static const eng::Color3B kGradeColours[] = {eng::Color3B(255, 117, 85), eng::Color3B(255, 210, 0),
                                                 eng::Color3B(255, 255, 255)};
    if (label == nullptr || grade < 0 || grade > 2) {
        return false;
    }
    label->setString(QvTableUtil::getString(kGradeWords[grade]));
    label->setColor(kGradeColours[grade]);
    return true;
}

// A caller can't tell missing tables from a maximum of 0, so 0 needs care as a divisor or a limit.
int memberMax() {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    return global != nullptr ? global->guild_member_max : 0;
}

void openClanInfo(int clanID) {
    if (auto* info = QvUIManager::createDialog<QvDCClan_Info>(QvDCClan_Info::kLayoutFile, QvDCClan_Info::kTitle)) {
        info->setClanUID(clanID);
    }
}

// Assigning null gives back the reference each member holds. The casts let the template deduce the
// pointer type, which a bare nullptr would not. Copying is deleted because two copies would give
// back the same references.
stPlayerLabels::~stPlayerLabels() {
    qvAssignRetained(textNick, static_cast<eng::LabelTTF*>(nullptr));
    qvAssignRetained(textQuillNick, static_cast<eng::LabelTTF*>(nullptr));
    qvAssignRetained(textLevel, static_cast<eng::LabelBMFont*>(nullptr));
    qvAssignRetained(imgQuillPortrait, static_cast<eng::Layer*>(nullptr));
}

// A matching name returns the result of qvBindMember, so false can also mean that the name was
// known but the binding failed.
bool stPlayerLabels::bind(const std::string& name, eng::Node* node) {
    if (name == "textNick") return qvBindMember(textNick, node);
    if (name == "textQuillNick") return qvBindMember(textQuillNick, node);
    if (name == "textLevel") return qvBindMember(textLevel, node);
    if (name == "imgQuillPortrait") return qvBindMember(imgQuillPortrait, node);
    return false;
}

// Null entries are skipped, so callers can pass members the layout did not bind.
void narrow(std::initializer_list<eng::LabelBMFont*> labels) {
    for (eng::LabelBMFont* label : labels) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
}

}  // namespace qvsocial
