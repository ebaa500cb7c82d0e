#pragma once

#include <memory>
#include <vector>

// Releases every owned record of the list, then empties it. A failure while one
// record is released must not keep the others alive, so it is swallowed.
template <typename T> void FreeListItems(std::vector<std::unique_ptr<T>>& items)
{
    for (auto& item : items) {
        try {
            item.reset();
        } catch (...) {
        }
    }
    items.clear();
}
