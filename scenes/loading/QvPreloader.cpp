/*
 * Collects the names of the layout and effect files the game will need and hands them to
 * QvCCBiLoader one per scheduler tick, which spreads the work instead of doing it in one block.
 * load() takes the names from the tables and passes them to loadList(), which drops duplicates and
 * schedules update(); update() unschedules itself after the last name. An object starts only once,
 * and later calls of load() or loadList() do nothing.
 */
#include "scenes/loading/QvPreloader.h"

#include <algorithm>

#include "core/QvSharedInstanceManager.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "world/render/QvCCBiLoader.h"

namespace {

constexpr const char* kFixedEffects[] = {
    "scene/effect/drop_diamond_00.ccbi",  "scene/effect/drop_glod_00.ccbi", "scene/effect/drop_glod_01.ccbi",
    "scene/effect/drop_mana_00.ccbi",     "scene/effect/drop_mana_01.ccbi", "scene/effect/put_troops_00.ccbi",
    "scene/effect/targeting_00.ccbi",     "scene/effect/bd_cancel_00.ccbi", "scene/effect/bd_working_00.ccbi",
    "scene/effect/bd_completion_00.ccbi", "scene/effect/bd_move_00.ccbi",
};

// The building types whose own layout is read too (those that do not count
// for destruction).
constexpr int kOwnLayoutFirstType = 18112;
constexpr int kOwnLayoutLastType = 18148;

// Keeps names in the order first seen; the set only answers whether a name is known. The list
// belongs to the caller and has to outlive this object.
class Gatherer {
public:
    explicit Gatherer(std::vector<std::string>& names) : _names(names) {}

    void add(const std::string& name) {
        if (_seen.insert(name).second) {
            _names.push_back(name);
        }
    }
    // A table value: "" and "None" name nothing.
    void addValue(const std::string& name) {
        if (!name.empty() && name != "None") {
            add(name);
        }
    }

private:
    std::vector<std::string>& _names;
    std::set<std::string> _seen;
};

template <class Row>
const QvTableData<Row>* tableOf(const QvTable* table, const char* name) {
    // Null for an absent table and also for one whose rows are of another type, so callers just
    // skip it.
    return table != nullptr ? dynamic_cast<const QvTableData<Row>*>(table->getTableData(name)) : nullptr;
}

}  // namespace

// If the object goes before the last name is loaded, the scheduler would otherwise call update()
// on a destroyed object.
QvPreloader::~QvPreloader() { eng::Director::get()->getScheduler()->unscheduleAllForTarget(this); }

std::vector<std::string> QvPreloader::gatherNames(const QvTable* table) {
    std::vector<std::string> names;
    Gatherer gather(names);
    for (const char* effect : kFixedEffects) {
        gather.add(effect);
    }
    // This row comes from QvTableUtil and not from the argument, so its effects can be gathered
    // even when table is null.
    if (const stGlobalTable* global = QvTableUtil::getGlobal()) {
        for (const std::string* name :
             {&global->effect_hit_gold, &global->effect_hit_mana, &global->effect_destroy, &global->effect_die}) {
            gather.add(*name);
        }
    }
    if (const auto* buildings = tableOf<stBuilding_ResTable>(table, "building_res")) {
        for (const auto& [key, row] : buildings->getRows()) {
            gather.addValue(row.effect_boost);
            // Both ends belong to the range: type 18148 adds its layout, 18149 only its boost
            // effect.
            if (row.btype >= kOwnLayoutFirstType && row.btype <= kOwnLayoutLastType) {
                gather.addValue(row.ccbi);
            }
        }
    }
    if (const auto* troops = tableOf<stTroop_ResTable>(table, "troop_res")) {
        for (const auto& [key, row] : troops->getRows()) {
            gather.addValue(row.effect_atk);
        }
    }
    if (const auto* spells = tableOf<stSpell_ResTable>(table, "spell_res")) {
        for (const auto& [key, row] : spells->getRows()) {
            gather.addValue(row.ani_active);
            gather.addValue(row.ani_remove);
        }
    }
    if (const auto* projectiles = tableOf<stProj_ResTable>(table, "proj_res")) {
        for (const auto& [key, row] : projectiles->getRows()) {
            gather.addValue(row.ccbi_effect_shoot);
            gather.addValue(row.ccbi_effect_destroy);
            gather.addValue(row.ccbi);
        }
    }
    return names;
}

void QvPreloader::load() {
    if (_started) {
        return;
    }
    // With no shared instance the table is null, and the fixed effects are still loaded.
    const QvTable* table =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->table : nullptr;
    loadList(gatherNames(table));
}

void QvPreloader::loadList(const std::vector<std::string>& names) {
    if (_started) {
        return;
    }
    for (const std::string& name : names) {
        if (_nameSet.insert(name).second) {
            _names.push_back(name);
        }
    }
    // Kept apart from the list, which is emptied at the end while the count is still compared.
    _total = static_cast<int>(_names.size());
    _started = true;
    eng::Director::get()->getScheduler()->schedule(eng_schedule_selector(QvPreloader::update), this, 0.0f,
                                                   eng::Scheduler::kRepeatForever, 0.0f, /*paused=*/false);
}

// With three names, ticks 1 to 3 load indices 0 to 2, and the third also marks the end and stops.
// An empty list loads nothing but still needs one tick to count as loaded, so the end is never
// reached inside loadList().
void QvPreloader::update(float) {
    if (_started && !_loaded) {
        if (_current < _total) {
            QvCCBiLoader::preload(_names[static_cast<size_t>(_current)]);
        }
        _current = std::min(_current + 1, _total);
        if (_current >= _total) {
            _loaded = true;
            _names.clear();
            _names.shrink_to_fit();
            _nameSet.clear();
        }
    }
    if (_loaded) {
        _stop();
    }
}

void QvPreloader::_stop() {
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvPreloader::update), this);
}
