/*
 * Loads assets below QV_ASSETS_DIR on first use and keeps each parsed object in a function-local
 * static, so later calls return the same one. The base is parsed against the table, so asking for
 * the base loads the table first. An asset that cannot be read or parsed aborts the process.
 */
#pragma once

// What the harnesses share: the bundled table document and sample base,
// read once.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "logic/tables/QvTable.h"
#include "tools/battle_runner/QvBattle.h"

inline std::string qvFuzzAsset(const std::string& name) {
    std::ifstream in(std::string(QV_ASSETS_DIR) + "/" + name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz: cannot read asset %s\n", name.c_str());
        std::abort();
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline QvTable& qvFuzzTable() {
    // Never deleted, so the reference stays valid until the process ends.
    static QvTable* table = [] {
        auto* t = new QvTable();
        if (!t->loadFromJSONText(qvFuzzAsset("Table.json"))) {
            std::abort();
        }
        return t;
    }();
    return *table;
}

inline const stBase& qvFuzzBase() {
    static const stBase* base = [] {
        auto* b = new stBase();
        std::string error;
        if (!QvBattle::parseBase(qvFuzzAsset("samples/determinism/on_time.base.json"), qvFuzzTable(), *b, error)) {
            std::abort();
        }
        return b;
    }();
    return *base;
}
