#pragma once

// Kinds of timed events (the "event_type" of an event row), and the negative
// kinds that only ask for a label.
namespace EEventType {
enum e : int {
    TagSaleGemEvent = -3,  // label: a gem sale of the event kind runs
    TagSaleGemStore = -2,  // label: a gem sale of the store kinds runs
    None = -1,
    Loot = 1,
    SaleUpgrade = 2,
    BonusGem = 3,       // labelled with the total factor (bonus + 1)
    BonusGemEvent = 4,  // labelled with the bonus itself
    SaleGemFirst = 6,   // 6 to 14: a gem sale of one kind of purchase each
    SaleGemEventKind = 7,
    SaleGemStoreLast = 10,
    SaleGemLast = 14,
};
}  // namespace EEventType

// Which loot a loot event label or value is about.
namespace EEventRobSubType {
enum e : int {
    Both = 0,  // the larger of gold and mana
    Gold = 1,
    Mana = 2,
};
}  // namespace EEventRobSubType
