/*
 * Merges a clan's JSON object into its header fields and member list, resets both, and looks up
 * one member's troop capacity. A key that is absent leaves its field as it was, so a partial
 * object updates a clan in place; a caller that wants nothing left over calls clear() first.
 */
#include "core/state/QvClanData.h"

#include "core/state/QvJSONReadUtil.h"

#include <rapidjson/document.h>

using J = QvJSONReadUtil;

void QvClanData::ClanMember::loadClanUserDataFromJSON(const rapidjson::Value& member) {
    J::readNumber(member, "uid", uid);
    J::readNumber(member, "exp", exp);
    J::readNumber(member, "grade", grade);
    J::readNumber(member, "donate_cnt", donationCount);
    J::readNumber(member, "crown", crown);
    J::readString(member, "nick", nick);
    // Integers only, unlike the keys read with readNumber: 15.5 is not taken and the capacity
    // keeps its default 0.
    J::readInt(member, "max_troop_allied", maxTroopAllied);
}

void QvClanData::loadClanDataFromJSON(const rapidjson::Value& data) {
    if (!data.IsObject()) {
        return;
    }
    J::readNumber(data, "clan_id", _clanID);
    J::readString(data, "clan_name", _name);
    J::readNumber(data, "clan_mark", _mark);
    J::readNumber(data, "clan_crown", _crown);
    J::readNumber(data, "member_cnt", _memberCount);
    J::readNumber(data, "join_method", _joinMethod);
    J::readNumber(data, "join_crown_limit", _joinCrownLimit);
    const rapidjson::Value* members = J::member(data, "member_list");
    if (members != nullptr && members->IsArray()) {
        // Emptied only once an array is known to be there, so a missing or mistyped list keeps the
        // old members while an empty array removes them.
        _memberList.clear();
        for (const rapidjson::Value& element : members->GetArray()) {
            if (element.IsObject()) {
                // A fresh object for each element, so a missing key gives the default and not the
                // previous member's value.
                ClanMember member;
                member.loadClanUserDataFromJSON(element);
                _memberList.push_back(member);
            }
        }
    }
}

void QvClanData::clear() {
    _clanID = 0;
    _name.clear();
    // The same -1 a new object starts with; QvClanInfo compares marks before and after a load, so
    // a clan with mark 5 that is cleared counts as changed.
    _mark = -1;
    _crown = 0;
    _memberCount = 0;
    _joinMethod = EClanJoinMethod::None;
    _joinCrownLimit = -1;
    _memberList.clear();
}

int32_t QvClanData::getMaxTroopAllied(int32_t uid) const {
    for (const ClanMember& member : _memberList) {
        if (member.uid == uid) {
            return member.maxTroopAllied;
        }
    }
    return 0;
}
