#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <utility>
#include <vector>

#include "logic/tables/QvTableRows.h"

// Test support: writes row records as a table document, an array of
// {"name", "version": 1, "data": [rows]} objects, every row with all its
// fields in the order of Row::fields().
namespace QvTableDocumentWriter {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

template <class Row>
void writeRow(Writer& w, const Row& row) {
    w.StartObject();
    for (const stRowField<Row>& field : Row::fields()) {
        w.Key(field.key);
        switch (field.type) {
            case EFieldType::Int8:
                w.Int(row.*field.i8);
                break;
            case EFieldType::Int16:
                w.Int(row.*field.i16);
                break;
            case EFieldType::Int32:
                w.Int(row.*field.i32);
                break;
            case EFieldType::Float:
                w.Double(static_cast<double>(row.*field.f32));
                break;
            case EFieldType::String:
                w.String((row.*field.str).c_str());
                break;
        }
    }
    w.EndObject();
}

// Opens one table object up to its "data" array; endTable() closes both.
inline void beginTable(Writer& w, const char* name) {
    w.StartObject();
    w.Key("name");
    w.String(name);
    w.Key("version");
    w.Int(1);
    w.Key("data");
    w.StartArray();
}

inline void endTable(Writer& w) {
    w.EndArray();
    w.EndObject();
}

template <class Row>
void writeTable(Writer& w, const char* name, const std::vector<Row>& rows) {
    beginTable(w, name);
    for (const Row& row : rows) {
        writeRow(w, row);
    }
    endTable(w);
}

// Rows by their (type, level) key. A map, so a row reference a test holds
// stays valid while more rows are added.
template <class Row>
using RowMap = std::map<std::pair<int16_t, int8_t>, Row>;

// The row of the key; on first use `init` fills a new row, key included.
template <class Row, class Init>
Row& rowFor(RowMap<Row>& rows, int16_t type, int8_t level, Init init) {
    auto it = rows.find({type, level});
    if (it == rows.end()) {
        Row row;
        init(row);
        it = rows.emplace(std::make_pair(type, level), row).first;
    }
    return it->second;
}

template <class Row>
void writeTable(Writer& w, const char* name, const RowMap<Row>& rows) {
    beginTable(w, name);
    for (const auto& entry : rows) {
        writeRow(w, entry.second);
    }
    endTable(w);
}

}  // namespace QvTableDocumentWriter
