/*
 * Indexes a property table that ends with a null name: a hash map leads from name to row, and a
 * parallel list marks the rows shared by all widget classes. ForTable builds the index on the
 * first request for a table address and returns the same object afterwards.
 */
#include "engine/kvPropertyIndex.h"

#include <cstring>
#include <memory>

namespace {

// The comparison is exact, so "top" is not the shared row "Top" and gets KV_ROW_OTHER.
int CommonRowOf(const char* name) {
    static const struct {
        const char* name;
        int row;
    } kRows[] = {
        {"Top", KV_ROW_TOP},         {"Left", KV_ROW_LEFT},       {"Width", KV_ROW_WIDTH},
        {"Height", KV_ROW_HEIGHT},   {"zOrder", KV_ROW_ZORDER},   {"Visible", KV_ROW_VISIBLE},
        {"Layer", KV_ROW_LAYER},     {"OffsetTop", KV_ROW_OFFSET_TOP}, {"OffsetLeft", KV_ROW_OFFSET_LEFT},
    };
    for (const auto& r : kRows)
        if (std::strcmp(r.name, name) == 0)
            return r.row;
    return KV_ROW_OTHER;
}

} // namespace

// The map keys are views into the table's own name strings, not copies, so those strings must
// outlive the index.
kvPropertyIndex::kvPropertyIndex(const kvPropertyInfo* table) : m_pTable(table) {
    for (int i = 0; table[i].name; ++i) {
        m_Rows.emplace(std::string_view(table[i].name), i);   // a later duplicate keeps the first row
        m_CommonRows.push_back(static_cast<unsigned char>(CommonRowOf(table[i].name)));
    }
}

const kvPropertyIndex* kvPropertyIndex::ForTable(const kvPropertyInfo* table) {
    if (!table)
        return nullptr;
    // Lives to the end of the run, like the tables themselves.
    static auto* indices = new std::unordered_map<const kvPropertyInfo*, std::unique_ptr<kvPropertyIndex>>();
    std::unique_ptr<kvPropertyIndex>& slot = (*indices)[table];
    if (!slot)
        slot.reset(new kvPropertyIndex(table));
    return slot.get();
}

int kvPropertyIndex::Find(const char* name) const {
    if (!name)
        return -1;
    const auto it = m_Rows.find(std::string_view(name));
    return it == m_Rows.end() ? -1 : it->second;
}
