// The sample battle on table documents whose numbers were rewritten to
// hostile values: the rows the battle reads (its troops, spells, buildings and
// the global row) get zeros, negatives, the extremes of their field's width
// and huge or tiny floats. A document the battle runner refuses, or a sample
// file it then refuses, is a pass; anything else must run to its tick limit
// without a crash, undefined behaviour or a hang (the sanitizer build aborts
// on the first).
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "tools/battle_runner/QvBattle.h"
#include "tools/battle_runner/QvBattleTestTable.h"

namespace {

constexpr int kCases = 64;
constexpr int kEditsPerCase = 8;
constexpr int kTickLimit = 300;
constexpr uint32_t kSeed = 20261226;

// One number of the document that may be rewritten.
struct stSite {
    rapidjson::SizeType table;  // element of the document
    rapidjson::SizeType row;    // row of its "data"
    std::string key;
    EFieldType::e type;
};

template <class Row>
EFieldType::e fieldType(const char* key, bool& known) {
    const stRowField<Row>* field = Row::fields().find(key);
    known = field && field->type != EFieldType::String;
    return known ? field->type : EFieldType::Int32;
}

bool isRowKey(const std::string& key) {
    return key == "ttype" || key == "tlevel" || key == "btype" || key == "blevel" || key == "type";
}

// The hostile values a field of this type is given.
std::vector<double> hostileValues(EFieldType::e type) {
    switch (type) {
        case EFieldType::Int8:
            return {0, -1, 1, INT8_MAX, INT8_MIN};
        case EFieldType::Int16:
            return {0, -1, 1, INT16_MAX, INT16_MIN};
        case EFieldType::Int32:
            return {0, -1, 1, INT32_MAX, INT32_MIN};
        default:
            return {0, -1, 1, 1e30, -1e30, 1e-30, -1e-30, FLT_MAX, -FLT_MAX, 1e300};
    }
}

std::string qvNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class QvHostileTablesTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        _tableText = qvReadAsset("Table.json");
        _base = qvReadAsset("samples/base.json");
        _army = qvReadAsset("samples/army.json");
        _document.Parse(_tableText.c_str(), _tableText.size());
        ASSERT_FALSE(_document.HasParseError());
        ASSERT_TRUE(_document.IsArray());

        // The rows the sample battle reads: what the base builds and the army sends.
        std::set<std::pair<int, int>> buildings, troops;
        rapidjson::Document base, army;
        base.Parse(_base.c_str());
        army.Parse(_army.c_str());
        ASSERT_TRUE(base.IsObject() && army.IsObject());
        for (const rapidjson::Value& b : base["buildings"].GetArray()) {
            buildings.insert({b["btype"].GetInt(), b["blevel"].GetInt()});
        }
        for (const rapidjson::Value& d : army["deploys"].GetArray()) {
            troops.insert({d["ttype"].GetInt(), d["tlevel"].GetInt()});
        }

        for (rapidjson::SizeType t = 0; t < _document.Size(); ++t) {
            const rapidjson::Value& element = _document[t];
            const std::string name = element["name"].GetString();
            const rapidjson::Value& data = element["data"];
            for (rapidjson::SizeType r = 0; r < data.Size(); ++r) {
                const rapidjson::Value& row = data[r];
                bool used = false;
                if (name == "building") {
                    used = buildings.count({row["btype"].GetInt(), row["blevel"].GetInt()}) > 0;
                } else if (name == "troop" || name == "spell") {
                    used = troops.count({row["ttype"].GetInt(), row["tlevel"].GetInt()}) > 0;
                } else if (name == "global") {
                    used = true;
                }
                if (!used) {
                    continue;
                }
                for (auto m = row.MemberBegin(); m != row.MemberEnd(); ++m) {
                    const std::string key = m->name.GetString();
                    if (!m->value.IsNumber() || isRowKey(key)) {
                        continue;
                    }
                    bool known = false;
                    EFieldType::e type = EFieldType::Int32;
                    if (name == "building") {
                        type = fieldType<stBuildingTable>(key.c_str(), known);
                    } else if (name == "troop") {
                        type = fieldType<stTroopTable>(key.c_str(), known);
                    } else if (name == "spell") {
                        type = fieldType<stSpellTable>(key.c_str(), known);
                    } else {
                        type = fieldType<stGlobalTable>(key.c_str(), known);
                    }
                    if (known) {
                        _sites.push_back({t, r, key, type});
                    }
                }
            }
        }
        ASSERT_GT(_sites.size(), 100u);
    }

    std::string _tableText, _base, _army;
    rapidjson::Document _document;
    std::vector<stSite> _sites;
};

}  // namespace

// Each case is its own seed, so one that aborts leaves the others to run.
TEST_P(QvHostileTablesTest, TheSampleBattleSurvivesHostileTableValues) {
    const int c = GetParam();
    std::mt19937 random(kSeed + static_cast<uint32_t>(c));  // the raw sequence is fixed by the standard
    rapidjson::Document doc;
    doc.CopyFrom(_document, doc.GetAllocator());
    std::string edits;
    for (int e = 0; e < kEditsPerCase; ++e) {
        const stSite& site = _sites[random() % _sites.size()];
        const std::vector<double> values = hostileValues(site.type);
        const double value = values[random() % values.size()];
        rapidjson::Value& field = doc[site.table]["data"][site.row][site.key.c_str()];
        if (site.type == EFieldType::Float) {
            field.SetDouble(value);
        } else {
            field.SetInt64(static_cast<int64_t>(value));
        }
        edits += " " + std::string(doc[site.table]["name"].GetString()) + "[" + std::to_string(site.row) + "]." +
                 site.key + "=" + qvNumber(value);
    }
    SCOPED_TRACE("case " + std::to_string(c) + ":" + edits);
    // Printed before the run: a sanitizer abort leaves no trace otherwise.
    std::printf("case %d:%s\n", c, edits.c_str());
    std::fflush(stdout);

    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    doc.Accept(writer);
    QvTable table;
    ASSERT_TRUE(table.loadFromJSONText(text.GetString(), text.GetSize()));
    std::string error;
    if (!QvBattle::checkTable(table, error)) {
        std::printf("refused: %s\n", error.c_str());
        return;
    }
    stBase base;
    std::vector<stArmyDeploy> army;
    if (!QvBattle::parseBase(_base, table, base, error) || !QvBattle::parseArmy(_army, table, base, army, error)) {
        std::printf("refused: %s\n", error.c_str());
        return;
    }
    stBattleOutcome outcome;
    {
        QvBattle battle(table, base);
        outcome = battle.runArmy(army, kTickLimit);
    }
    std::printf("ran %d ticks, %d of %d objectives destroyed\n", outcome.ticks, outcome.destroyedObjectives,
                outcome.objectives);
    EXPECT_LE(outcome.ticks, kTickLimit + 1);
    EXPECT_GE(outcome.destroyedObjectives, 0);
    EXPECT_LE(outcome.destroyedObjectives, outcome.objectives);
}

INSTANTIATE_TEST_SUITE_P(Seeds, QvHostileTablesTest, ::testing::Range(0, kCases));
