/*
 * Fills one shop slot from its shop-table row: picture, title, price, amount or count, and whether
 * the buy button works. The layout loader first binds the nodes by name, then onNodeLoaded
 * prepares them, and only after that can setShopItem write into them; it branches on the row's
 * gtype. Lookups return null for a node the layout lacks, and the small helpers accept that. Once
 * filled, a slot changes through the first-payment notification while it is on stage, and a shield
 * slot also through its scheduled update. The static functions at the end find slots from a scroll
 * view or a pressed button.
 */
#include "base/shop/QvUIShopSlot.h"

#include "base/info/QvUIBuildingInfoPanels.h"
#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngSprite.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvPriceColor.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCCBiLoader.h"

#include <algorithm>

namespace {

// The layout's members, in the order of the member table.
const char* const kNames[] = {
    "kLoadImage",       "textTitle",      "btnItem",        "btnInfo",        "kTimeCount",     "kAmount",
    "kAmountIconLayer", "kMsg",           "textAmount",     "textTime",       "textCount",      "kGoldIconAmount",
    "kManaIconAmount",  "kGemIconAmount", "textPrice",      "kGoldIconPrice", "kManaIconPrice", "kGemIconPrice",
    "textMsg",          "kNewLoad",       "kCoolTimeLayer", "textCoolTime",   "kEventLoad",     "kFirstPaymentTag",
    "textFirstPayment",
};

constexpr int16_t kBuildersHut = 60;
// Both ends belong to the range. For these types the slot shows _cachedCount instead of asking the
// game data for the number owned.
constexpr int16_t kFirstCountedDeco = 18111;
constexpr int16_t kLastCountedDeco = 18149;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
const QvTable* table() { return QvSharedInstanceManager::sharedInstance()->table; }

// Null when the tables are not loaded or the item has no row; callers test for it before using the
// row. The gid is narrowed to 16 bits for the lookup, so it has to fit.
const stShopTable* shopRow(int gid) {
    return table() != nullptr ? table()->getShopItem(static_cast<int16_t>(gid)) : nullptr;
}

bool isShield(int kind) { return kind >= 8 && kind <= 10; }

std::string grouped(int value) { return QvStringUtil::intToString(value, true); }

// Fetches the text for the sid and fills its placeholder in a local copy, so the table's text
// stays as it is.
std::string replaced(const std::string& sid, const char* key, const std::string& value) {
    std::string text = QvTableUtil::getString(sid);
    QvStringUtil::findAndReplace(text, key, value, false);
    return text;
}

}  // namespace

// btnItem is bound twice, in _members and in _btnItem, so both pointers have to be let go.
QvUIShopSlot::~QvUIShopSlot() {
    for (eng::Node*& node : _members) {
        qvAssignRetained(node, nullptr);
    }
    qvAssignRetained(_btnItem, nullptr);
}

bool QvUIShopSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    for (int i = 0; i < kMemberCount; ++i) {
        if (name == kNames[i]) {
            // The typed pointer is bound first. If the node does not fit it, the assignment is
            // refused and the table entry stays unset too.
            if (name == "btnItem" && !qvBindMember(_btnItem, node)) return false;
            return qvBindMember(_members[i], node);
        }
    }
    return false;
}

// Gives null both for an unknown name and for a member the layout did not bind, so a misspelt name
// shows up only as something missing on screen.
eng::Node* QvUIShopSlot::getMember(const std::string& name) const {
    for (int i = 0; i < kMemberCount; ++i) {
        if (name == kNames[i]) return _members[i];
    }
    return nullptr;
}

namespace {

void show(eng::Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

// A dynamic_cast of null is null, so a missing node and a node that is not a label are handled
// alike.
eng::LabelBMFont* labelOf(eng::Node* node) { return dynamic_cast<eng::LabelBMFont*>(node); }

void setText(eng::Node* node, const std::string& text) {
    if (eng::LabelBMFont* label = labelOf(node)) {
        label->setString(text);
    }
}

}  // namespace

void QvUIShopSlot::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    for (const char* name :
         {"textTitle", "textAmount", "textTime", "textCount", "textPrice", "textMsg", "textCoolTime"}) {
        if (eng::LabelBMFont* label = labelOf(getMember(name))) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    // Both start hidden: update shows the cool-time layer while a shield is cooling down, and
    // setShopItem shows the badge holder for an unread item.
    show(getMember("kCoolTimeLayer"), false);
    show(getMember("kNewLoad"), false);
    if (auto* info = dynamic_cast<QvButton*>(getMember("btnInfo"))) {
        info->m_pkCallbackTarget = this;
        info->m_pfnCallback = eng_callfuncN_selector(QvUIShopSlot::onClickInfoButton);
    }
}

// The observer exists only between onEnter and onExit, so the centre holds no pointer to a slot
// that has left the stage. Keep the two in step.
void QvUIShopSlot::onEnter() {
    eng::Layer::onEnter();
    eng::NotificationCenter::get()->addObserver(this,
                                                static_cast<eng::SEL_CallFuncO>(&QvUIShopSlot::_onChangedFirstPayment),
                                                QvCoreNotifications::kOnChange_FirstPayment);
}

void QvUIShopSlot::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, QvCoreNotifications::kOnChange_FirstPayment);
    eng::Layer::onExit();
}

// End of the cool-down in seconds, on the same clock as getCurrentTimeSec. Each shield kind has
// its own timer; other kinds get 0.
int32_t QvUIShopSlot::shieldCoolEnd(int kind) {
    const QvGameData* data = gameData();
    switch (kind) {
        case 8:
            return data->getCoolTime1();
        case 9:
            return data->getCoolTime2();
        case 10:
            return data->getCoolTime3();
        default:
            return 0;
    }
}

void QvUIShopSlot::update(float) {
    const stShopTable* row = shopRow(_gid);
    eng::Node* layer = getMember("kCoolTimeLayer");
    if (row == nullptr || !isShield(row->gtype) || layer == nullptr) {
        return;
    }
    // Taken in 64 bits so that an end already past gives a negative number. With an end of 1000, a
    // time of 940 leaves 60 and shows the layer, while a time of 1000 leaves 0 and hides it. The
    // cast to unsigned below is made only for positive values.
    const int64_t left = static_cast<int64_t>(shieldCoolEnd(row->gtype)) - gameData()->getCurrentTimeSec();
    layer->setVisible(left > 0);
    if (left > 0) {
        setText(getMember("textCoolTime"), QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(left)));
    }
}

// Buildings are shown by their level-1 view, other items by the icon of their row. The node is not
// attached here; the caller adds it. Null means there is no picture, and setShopItem then leaves
// the holder empty.
eng::Node* QvUIShopSlot::getImageNode(int gid) const {
    const stShopTable* row = shopRow(gid);
    if (row == nullptr) {
        return nullptr;
    }
    if (row->gtype == 1) {
        QvBuildingRender* view = QvCCBiLoader::loadBuilding(row->btype, 1);
        if (view != nullptr) {
            qvPrepareBuildingPicture(view, row->btype, kPictureScale);
        }
        return view;
    }
    return row->icon.empty() ? nullptr : eng::Sprite::create(row->icon);
}

void QvUIShopSlot::onClickInfoButton(eng::Object*) {
    const stShopTable* row = shopRow(_gid);
    if (row == nullptr) {
        return;
    }
    // Buildings take their texts from the level-1 resource row, shields from the shop row itself.
    // Other kinds open nothing.
    if (row->gtype == 1) {
        if (const stBuilding_ResTable* res = table()->getBuildingRes(row->btype, 1)) {
            QvUIManager::ShowTextDialog(QvTableUtil::getString(res->sid_info), QvTableUtil::getString(res->sid_name));
        }
    } else if (isShield(row->gtype)) {
        QvUIManager::ShowTextDialog(QvTableUtil::getString(row->sid_info), QvTableUtil::getString(row->sid_name));
    }
}

void QvUIShopSlot::_enableBuy(bool enabled) {
    if (_btnItem != nullptr) {
        _btnItem->setEnabled(enabled);
    }
}

// The number is the same one getEventValue takes: 4 for gem packs, 7 for resources, 8 and 9 for
// buildings, 10 for shields. Each call adds a child.
void QvUIShopSlot::_addEventTag(int kind) {
    eng::Node* holder = getMember("kEventLoad");
    if (holder == nullptr) {
        return;
    }
    if (QvUIEventTag* tag = QvUILoader::load<QvUIEventTag>(QvUIEventTag::kLayoutFile)) {
        tag->setEventType(kind);
        holder->addChild(tag);
    }
}

// Shows the icon of the currency, compares the amount with the player's balance and colours the
// text by the result. A price equal to the balance still counts as affordable, and any other price
// type, such as PRICE_MONEY, always does. This sets _buyable only; the button is switched by
// _enableBuy.
void QvUIShopSlot::setPrice(int priceType, float amount, const std::string& textSID, bool asFloat) {
    _priceType = priceType;
    show(getMember("kGemIconPrice"), priceType == PRICE_GEM);
    show(getMember("kGoldIconPrice"), priceType == PRICE_GOLD);
    show(getMember("kManaIconPrice"), priceType == PRICE_MANA);
    const QvGameData* data = gameData();
    switch (priceType) {
        case PRICE_GEM:
            _buyable = amount <= static_cast<float>(data->getGem());
            break;
        case PRICE_GOLD:
            _buyable = amount <= static_cast<float>(data->getEgoGold());
            break;
        case PRICE_MANA:
            _buyable = amount <= static_cast<float>(data->getEgoMana());
            break;
        default:
            _buyable = true;
            break;
    }
    // The number is formatted first, then placed into the text named by textSID if there is one.
    // Without asFloat the fraction is cut off.
    std::string text = asFloat ? QvStringUtil::floatToString2(amount) : grouped(static_cast<int>(amount));
    if (!textSID.empty()) {
        text = replaced(textSID, "{price}", text);
    }
    setText(getMember("textPrice"), text);
    if (eng::LabelBMFont* label = labelOf(getMember("textPrice"))) {
        label->setColor(qvPriceColor(_buyable));
    }
}

std::string QvUIShopSlot::getAmountText() const {
    // The index is the position of "textAmount" in kNames; reordering that table means changing it
    // here, as well as the 14 for "textPrice" below.
    const eng::LabelBMFont* label = labelOf(_members[8]);
    return label != nullptr ? label->getString() : std::string();
}

std::string QvUIShopSlot::getPriceText() const {
    const eng::LabelBMFont* label = labelOf(_members[14]);
    return label != nullptr ? label->getString() : std::string();
}

// Picture, badge and event tag are added as children without removing earlier ones, so run this
// once per loaded slot.
void QvUIShopSlot::setShopItem(int gid) {
    _gid = gid;
    const stShopTable* row = shopRow(gid);
    if (row == nullptr) {
        return;
    }
    if (eng::Node* holder = getMember("kLoadImage")) {
        if (eng::Node* picture = getImageNode(gid)) {
            const eng::Size size = holder->getContentSize();
            picture->setPosition(eng::Point(size.width * 0.5f, size.height * 0.5f));
            holder->addChild(picture);
        }
    }
    QvNewContentsController* contents = QvSharedInstanceManager::sharedInstance()->newContentsController;
    if (contents != nullptr && contents->isUnreadShopItem(gid)) {
        if (eng::Node* badge = QvUILoader::load<eng::Node>("UI/QvUIBadge_New.ccbi")) {
            if (eng::Node* holder = getMember("kNewLoad")) {
                holder->addChild(badge);
                holder->setVisible(true);
            }
        }
    }
    setText(getMember("textTitle"), QvTableUtil::getString(row->sid_name));
    const int kind = row->gtype;
    // Hides the info button for gem packs (0) and resources (2 to 7), unless the row is in
    // category 4. Buildings and shields keep it.
    show(getMember("btnInfo"), !(kind == 0 || (kind >= 2 && kind <= 7)) || row->category == 4);
    if (kind == 1 && getMember("btnInfo") != nullptr) {
        getMember("btnInfo")->setTag(row->btype);
    }
    // Everything optional is hidden first, so each branch below only has to show what its kind
    // needs. A building without a price then ends up with no currency icon.
    for (const char* icon : {"kGoldIconPrice", "kManaIconPrice", "kGemIconPrice"}) {
        show(getMember(icon), false);
    }
    for (const char* group : {"kAmount", "kTimeCount", "textMsg"}) {
        show(getMember(group), false);
    }
    if (kind == 0) {
        _addEventTag(4);
        setPrice(PRICE_MONEY, static_cast<float>(row->won), "Price_Won", false);
        show(getMember("kAmount"), true);
        for (const char* icon : {"kGoldIconAmount", "kManaIconAmount"}) {
            show(getMember(icon), false);
        }
        _updateGemAmount();
    } else if (kind == 1) {
        _setBuildingItem(*row);
    } else if (kind >= 2 && kind <= 7) {
        _addEventTag(7);
        _setResourceItem(*row);
    } else if (isShield(kind)) {
        _addEventTag(10);
        // The event value is the share taken off, and the result is cut to whole gems: 250 gems at
        // 0.25 gives 187.5, shown as 187.
        const float value = gameData()->getEventValue(10);
        setPrice(PRICE_GEM, static_cast<float>(static_cast<int>(row->gem * (1.0f - value))), "", false);
        // Called once directly so the cool-down is right from the start; scheduleUpdate then keeps
        // it counting.
        update(0.0f);
        scheduleUpdate();
    }
}

void QvUIShopSlot::_setBuildingItem(const stShopTable& shop) {
    const stBuildingTable* row = table()->getBuilding(shop.btype, 1);
    if (row == nullptr) {
        // No level-1 row: nothing to price or count.
        _enableBuy(false);
        return;
    }
    QvGameData* data = gameData();
    const bool counted = shop.btype >= kFirstCountedDeco && shop.btype <= kLastCountedDeco;
    const int owned = counted ? _cachedCount : data->getBuildingNum(shop.btype);
    // The first positive cost decides the currency, in the order gold, mana, gems.
    if (row->build_gold > 0) {
        setPrice(PRICE_GOLD, static_cast<float>(row->build_gold), "", false);
    } else if (row->build_mana > 0) {
        setPrice(PRICE_MANA, static_cast<float>(row->build_mana), "", false);
    } else if (row->build_gem > 0) {
        float price = static_cast<float>(row->build_gem);
        if (row->build_mod > 0) {
            // With build_mod set the price doubles with each one owned, and the first is free. At
            // build_gem 250: none owned costs 0, one 250, two 500, three 1000. The shift is capped
            // at 30 and done in 64 bits to keep the product from overflowing.
            price = owned >= 1 ? static_cast<float>(row->build_gem * (1LL << std::min(owned - 1, 30))) : 0.0f;
        }
        if (shop.btype == kBuildersHut) {
            // The discount is applied after the doubling and cut to whole gems. The range for
            // event 9 is wider than the counted one above.
            _addEventTag(8);
            price = static_cast<float>(static_cast<int>(price * (1.0f - data->getEventValue(8))));
        } else if (shop.btype >= 18000 && shop.btype <= 18150) {
            _addEventTag(9);
            price = static_cast<float>(static_cast<int>(price * (1.0f - data->getEventValue(9))));
        }
        setPrice(PRICE_GEM, price, "", false);
    }
    // Experience is checked before the town hall, and each check returns, so one message at most
    // is shown and the count and build time stay hidden. The price was set earlier, so a locked
    // building still shows it.
    if (data->getExp() < row->exp_required) {
        show(getMember("textMsg"), true);
        setText(getMember("textMsg"), replaced("Dialog_Text_Shop_Limit_Level", "{lv}",
                                               std::to_string(table()->getLevelFromExp(row->exp_required))));
        _enableBuy(false);
        return;
    }
    const int hall = data->getTownHouseLevel();
    if (hall < row->limit_blevel) {
        show(getMember("textMsg"), true);
        setText(getMember("textMsg"),
                replaced("Dialog_Text_Shop_Limit_TownHouse", "{lv}", std::to_string(row->limit_blevel)));
        _enableBuy(false);
        return;
    }
    show(getMember("kTimeCount"), true);
    // The limit depends on the town hall level. With 3 owned of 5 the text is "3/5" and the button
    // works; at "5/5" it is off.
    const int allowed = table()->getMaxBuildingNum(static_cast<int8_t>(hall), shop.btype);
    setText(getMember("textCount"), std::to_string(owned) + "/" + std::to_string(allowed));
    _enableBuy(owned < allowed);
    // A build time of 0 gets its own text instead of a zero duration.
    setText(getMember("textTime"), row->build_time_sec_ == 0
                                       ? QvTableUtil::getString("Time_I")
                                       : QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(row->build_time_sec_)));
}

void QvUIShopSlot::_setResourceItem(const stShopTable& shop) {
    const QvGameData* data = gameData();
    const bool gold = shop.gtype <= 4;
    const double current = gold ? data->getEgoGold() : data->getEgoMana();
    const float most = gold ? data->getEgoMaxGold() : data->getEgoMaxMana();
    // Kinds 2 to 4 are gold and 5 to 7 mana, each in the same three sizes: kind 5 gives (5 - 2) %
    // 3 = 0, the smallest.
    const int step = (shop.gtype - 2) % 3;  // 10 %, 50 %, the fill-up
    int amount = 0;
    if (step < 2) {
        const float share = step == 0 ? 0.1f : 0.5f;
        amount = static_cast<int>(static_cast<float>(static_cast<int>(most)) * share);
        // A share is offered only if it fits completely. With a maximum of 10000 and 9500 in
        // store, the 10 % pack of 1000 is disabled, while the fill-up offers the remaining 500.
        _enableBuy(current + most * share <= most);
    } else {
        amount = static_cast<int>(most - current);
        _enableBuy(current != most);
    }
    show(getMember("kAmount"), true);
    for (const char* icon : {"kGoldIconAmount", "kManaIconAmount", "kGemIconAmount"}) {
        show(getMember(icon), false);
    }
    show(getMember(gold ? "kGoldIconAmount" : "kManaIconAmount"), true);
    int price = QvTableUtil::getGemFromResource(amount);
    const float value = data->getEventValue(7);
    if (value > 0.0f && price != 0) {
        // A discount never makes a pack free: 3 gems at 0.9 off would be cut to 0 and is raised to
        // 1. A price that was already 0 is left alone.
        price = std::max(1, static_cast<int>(price * (1.0f - value)));
    }
    setPrice(PRICE_GEM, static_cast<float>(price), "", false);
    setText(getMember("textAmount"), grouped(amount));
    // Has to follow the setText above, because it measures the label's width.
    _centreAmount();
}

void QvUIShopSlot::_centreAmount() {
    eng::Node* amount = getMember("kAmount");
    const eng::Node* icons = getMember("kAmountIconLayer");
    const eng::Node* text = getMember("textAmount");
    if (amount == nullptr || icons == nullptr || text == nullptr) {
        return;
    }
    // Icons and text are treated as one block, and x is half the space left over. In a slot 200
    // wide, icons of 40 and text of 60 give 50.
    const float width = icons->getContentSize().width + text->getContentSize().width;
    amount->setPositionX((getContentSize().width - width) / 2);
}

void QvUIShopSlot::_updateGemAmount() {
    const stShopTable* row = shopRow(_gid);
    // The kind is tested again because the first-payment notification reaches slots of every kind
    // on stage, not just gem packs.
    if (row == nullptr || row->gtype != 0) {
        return;
    }
    show(getMember("kGemIconAmount"), true);
    const stGlobalTable* global = QvTableUtil::getGlobal();
    // Includes the check for the global row, so the code under "if (tag)" can use it without
    // testing again.
    const bool tag = gameData()->getFirstPayment() && !_giftSlot && global != nullptr;
    show(getMember("kFirstPaymentTag"), tag);
    if (tag) {
        setText(
            getMember("textFirstPayment"),
            replaced("Tag_First_Payment", "{num}", std::to_string(static_cast<int>(global->init_payment_bonus * 100))));
    }
    // Both bonuses are taken from the base amount and added, not compounded. For 100 gems with an
    // event value of 0.5 and a first-payment bonus of 1.0, that is 50 + 100, shown as "100+150". A
    // bonus below 1 leaves out the plus part.
    int bonus = 0;
    const float value = gameData()->getEventValue(4);
    if (value > 0.0f) {
        bonus += static_cast<int>(row->gem * value);
    }
    if (tag) {
        bonus += static_cast<int>(row->gem * global->init_payment_bonus);
    }
    setText(getMember("textAmount"), grouped(row->gem) + (bonus >= 1 ? "+" + grouped(bonus) : std::string()));
    _centreAmount();
}

void QvUIShopSlot::_onChangedFirstPayment(eng::Object*) { _updateGemAmount(); }

// Looks only at the direct children of the container and returns the first slot with that gid, or
// null.
QvUIShopSlot* QvUIShopSlot::findSlot(const eng::ScrollView* view, int gid) {
    if (view == nullptr || view->getContainer() == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : view->getContainer()->getChildren()) {
        auto* slot = dynamic_cast<QvUIShopSlot*>(child);
        if (slot != nullptr && slot->getGID() == gid) {
            return slot;
        }
    }
    return nullptr;
}

// Climbs from the button through its parents, so it works however deep the button sits in the
// layout. A sender that is not a QvButton, or has no slot above it, gives null.
QvUIShopSlot* QvUIShopSlot::slotOfButton(eng::Object* sender) {
    auto* button = dynamic_cast<QvButton*>(sender);
    for (eng::Node* node = button != nullptr ? button->getParent() : nullptr; node != nullptr;
         node = node->getParent()) {
        if (auto* slot = dynamic_cast<QvUIShopSlot*>(node)) {
            return slot;
        }
    }
    return nullptr;
}

// All the conditions must hold together; without a global row the answer is false.
bool QvUIShopSlot::usesPaymentDialog() {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    return !QvPlatformUtil::getUseWopStore() && global != nullptr && global->pay_var != 0 &&
           gameData()->getLanguage() == "KO";
}
