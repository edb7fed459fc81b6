#pragma once
// A copy of a registry's (name, pointer) entries into a list kept from call to call: the
// list's strings keep their storage, so a per-frame walk over a copy allocates nothing once
// it has grown. Returns how many entries of the list are in use; those past it are stale.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

template <class Map, class T>
size_t CopyNamedEntries(const Map& from, std::vector<std::pair<std::string, T>>* into) {
    size_t count = 0;
    for (const auto& entry : from) {
        if (count == into->size())
            into->emplace_back();
        (*into)[count].first.assign(entry.first);
        (*into)[count].second = entry.second;
        ++count;
    }
    return count;
}
