#pragma once

#include <QString>

#include <unordered_map>

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vantrell {

// An ordered collection whose items may carry a unique text key: adding under
// a key that is already there fails (the duplicate test), removing and adding
// again replaces (the item then moves to the end). Positions count from 1.
template <typename T> class KeyedCollection
{
public:
    explicit KeyedCollection(Qt::CaseSensitivity keys = Qt::CaseSensitive) : m_keys(keys) {}

    qsizetype Count() const { return qsizetype(m_slots.size()) - m_removed; }

    // False, changing nothing, when the key is already taken.
    bool Add(const QString& key, T item)
    {
        if (!m_index.try_emplace(fold(key), qsizetype(m_slots.size())).second)
            return false;
        m_slots.emplace_back(std::move(item));
        return true;
    }

    // Adds the item under the key; an item already there is removed first,
    // as Remove and Add would, with one lookup.
    void Replace(const QString& key, T item)
    {
        const auto [found, added] = m_index.try_emplace(fold(key), qsizetype(m_slots.size()));
        if (!added) {
            m_slots[size_t(found->second)].reset();
            ++m_removed;
            found->second = qsizetype(m_slots.size());
        }
        m_slots.emplace_back(std::move(item));
    }
    // Room for this many items without regrowing.
    void reserve(qsizetype count)
    {
        m_slots.reserve(size_t(count));
        m_index.reserve(size_t(count));
    }

    bool Remove(const QString& key)
    {
        const auto found = m_index.find(fold(key));
        if (found == m_index.end())
            return false;
        m_slots[size_t(found->second)].reset();
        m_index.erase(found);
        ++m_removed;
        return true;
    }

    bool Contains(const QString& key) const { return m_index.count(fold(key)) > 0; }

    // The item under the key; nullptr when there is none.
    const T* Find(const QString& key) const
    {
        const auto found = m_index.find(fold(key));
        return found == m_index.end() ? nullptr : &*m_slots[size_t(found->second)];
    }

    // The item at position 1 to Count; others throw std::out_of_range.
    const T& Item(qsizetype position) const
    {
        if (position < 1 || position > Count())
            throw std::out_of_range("KeyedCollection::Item: position out of range");
        compact();
        return *m_slots[size_t(position - 1)];
    }

    // Iterates the items in order.
    template <typename Visit> void forEach(Visit visit) const
    {
        for (const auto& slot : m_slots) {
            if (slot)
                visit(*slot);
        }
    }

    // The items in order.
    std::vector<T> items() const
    {
        std::vector<T> result;
        result.reserve(size_t(Count()));
        forEach([&result](const T& item) { result.push_back(item); });
        return result;
    }

private:
    QString fold(const QString& key) const
    {
        return m_keys == Qt::CaseSensitive ? key : key.toCaseFolded();
    }

    // Closes the gaps that removals left, so positions are direct indexes.
    void compact() const
    {
        if (m_removed == 0)
            return;
        std::vector<qsizetype> moved(m_slots.size());
        std::vector<std::optional<T>> kept;
        kept.reserve(size_t(Count()));
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i]) {
                moved[i] = qsizetype(kept.size());
                kept.push_back(std::move(m_slots[i]));
            }
        }
        for (auto& entry : m_index)
            entry.second = moved[size_t(entry.second)];
        m_slots = std::move(kept);
        m_removed = 0;
    }

    // The standard library's byte hash: several times faster than qHash's
    // seeded one on long keys such as card identities.
    struct KeyHash
    {
        size_t operator()(const QString& key) const
        {
            return std::hash<std::u16string_view>()(std::u16string_view(
                reinterpret_cast<const char16_t*>(key.utf16()), size_t(key.size())));
        }
    };

    Qt::CaseSensitivity m_keys;
    // Items alone: the index holds the only copy of each key, which keeps a
    // name list of many thousand entries small.
    mutable std::vector<std::optional<T>> m_slots;
    // std::unordered_map: several times faster than QHash here, with keys
    // removed and added again by the thousand during a load.
    mutable std::unordered_map<QString, qsizetype, KeyHash> m_index;
    mutable qsizetype m_removed = 0;
};

} // namespace vantrell
