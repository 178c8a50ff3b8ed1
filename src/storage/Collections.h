#pragma once

#include <utility>

namespace vantrell {

// Adds the item after the current last one, without a key.
template <typename Collection, typename Item> void AppendItem(Collection& collection, Item&& item)
{
    collection.push_back(std::forward<Item>(item));
}

} // namespace vantrell
