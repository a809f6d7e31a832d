#pragma once

#include <QtGlobal>

#include <vector>

namespace orvanta::model {

// The positions of the table's rows by the hash of their folded selector. A flat table
// with linear probing: one allocation for all rows, where a node-based hash costs one per
// row to build and again to free, which a large document feels on every open.
class SelectorIndex
{
public:
    void insert(size_t hash, int position);
    // Removes the entry of position under hash; nothing when there is none.
    void remove(size_t hash, int position);
    void clear();
    qsizetype size() const { return m_used; }

    // The first position under hash for which matches(position) holds, or -1.
    template <typename Matches> int find(size_t hash, Matches &&matches) const
    {
        if (m_slots.empty())
            return -1;
        const quint32 tag = tagOf(hash);
        for (size_t k = home(tag);; k = (k + 1) & mask()) {
            const Slot &slot = m_slots[k];
            if (slot.position < 0)
                return -1;
            if (slot.tag == tag && matches(int(slot.position)))
                return int(slot.position);
        }
    }

    // Every position p becomes newPosition(p).
    template <typename NewPosition> void renumber(NewPosition &&newPosition)
    {
        for (Slot &slot : m_slots) {
            if (slot.position >= 0)
                slot.position = qint32(newPosition(int(slot.position)));
        }
    }

private:
    struct Slot
    {
        quint32 tag = 0;
        // -1: empty.
        qint32 position = -1;
    };

    static quint32 tagOf(size_t hash) { return quint32(hash ^ (hash >> 32)); }
    size_t home(quint32 tag) const { return size_t(tag * 0x9E3779B9u) >> m_shift & mask(); }
    size_t mask() const { return m_slots.size() - 1; }
    void place(Slot slot);
    void grow();

    std::vector<Slot> m_slots;
    qsizetype m_used = 0;
    // 32 less the number of bits of a slot's number.
    int m_shift = 32;
};

} // namespace orvanta::model
