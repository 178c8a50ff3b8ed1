#pragma once

#include <QHash>
#include <QString>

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

    // False, changing nothing, when the key is already taken. A key handed
    // over is kept as it is, without touching its text again.
    bool Add(QString key, T item)
    {
        const qsizetype before = m_index.size();
        qsizetype& position = m_index[IndexKey(fold(std::move(key)))];
        if (m_index.size() == before)
            return false;
        position = qsizetype(m_slots.size());
        m_slots.emplace_back(std::move(item));
        return true;
    }

    // Adds the item under the key; an item already there is removed first,
    // as Remove and Add would, with one lookup.
    void Replace(const QString& key, T item)
    {
        const qsizetype before = m_index.size();
        qsizetype& position = m_index[IndexKey(fold(key))];
        if (m_index.size() == before) {
            m_slots[size_t(position)].reset();
            ++m_removed;
        }
        position = qsizetype(m_slots.size());
        m_slots.emplace_back(std::move(item));
    }
    // Room for this many items without regrowing.
    void reserve(qsizetype count)
    {
        m_slots.reserve(size_t(count));
        m_index.reserve(count);
    }

    bool Remove(const QString& key)
    {
        const auto found = m_index.find(IndexKey(fold(key)));
        if (found == m_index.end())
            return false;
        m_slots[size_t(*found)].reset();
        m_index.erase(found);
        ++m_removed;
        return true;
    }

    bool Contains(const QString& key) const { return m_index.contains(IndexKey(fold(key))); }

    // The item under the key; nullptr when there is none.
    const T* Find(const QString& key) const
    {
        const auto found = m_index.constFind(IndexKey(fold(key)));
        return found == m_index.cend() ? nullptr : &*m_slots[size_t(*found)];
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

    // Iterates the items in order with their keys (folded, as stored).
    template <typename Visit> void forEachKeyed(Visit visit) const
    {
        std::vector<const QString*> keys(m_slots.size());
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
            keys[size_t(it.value())] = &it.key().text;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i])
                visit(*keys[i], *m_slots[i]);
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
    QString fold(QString key) const
    {
        return m_keys == Qt::CaseSensitive ? std::move(key) : std::move(key).toCaseFolded();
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
        for (qsizetype& position : m_index)
            position = moved[size_t(position)];
        m_slots = std::move(kept);
        m_removed = 0;
    }

    // The key with its hash, worked out once: QHash compares the keys it
    // passes while probing, and rehashes every key as it grows.
    struct IndexKey
    {
        explicit IndexKey(QString key)
            : text(std::move(key)),
              // The standard library's byte hash: several times faster than
              // qHash's on long keys such as card identities.
              hash(std::hash<std::u16string_view>()(std::u16string_view(
                  reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()))))
        {}
        QString text;
        size_t hash;
        friend bool operator==(const IndexKey& a, const IndexKey& b)
        {
            return a.hash == b.hash && a.text == b.text;
        }
        friend size_t qHash(const IndexKey& key, size_t seed) noexcept { return key.hash ^ seed; }
    };

    Qt::CaseSensitivity m_keys;
    // Items alone: the index holds the only copy of each key, which keeps a
    // name list of many thousand entries small.
    mutable std::vector<std::optional<T>> m_slots;
    // QHash keeps its entries in a few large blocks, not one allocation per
    // key: a tenth less memory for a large event.
    mutable QHash<IndexKey, qsizetype> m_index;
    mutable qsizetype m_removed = 0;
};

} // namespace vantrell
