#include "selectorindex.h"

namespace orvanta::model {

void SelectorIndex::place(Slot slot)
{
    size_t k = home(slot.tag);
    while (m_slots[k].position >= 0)
        k = (k + 1) & mask();
    m_slots[k] = slot;
}

void SelectorIndex::grow()
{
    std::vector<Slot> old(m_slots.empty() ? 16 : 2 * m_slots.size());
    old.swap(m_slots);
    m_shift = 32;
    for (size_t size = m_slots.size(); size > 1; size >>= 1)
        --m_shift;
    for (const Slot &slot : old) {
        if (slot.position >= 0)
            place(slot);
    }
}

void SelectorIndex::insert(size_t hash, int position)
{
    Q_ASSERT(position >= 0);
    // At most three quarters full, so that a search meets an empty slot soon.
    if (4 * size_t(m_used + 1) > 3 * m_slots.size())
        grow();
    place(Slot{tagOf(hash), qint32(position)});
    ++m_used;
}

void SelectorIndex::remove(size_t hash, int position)
{
    if (m_slots.empty())
        return;
    const quint32 tag = tagOf(hash);
    size_t k = home(tag);
    for (;; k = (k + 1) & mask()) {
        if (m_slots[k].position < 0)
            return;
        if (m_slots[k].tag == tag && m_slots[k].position == position)
            break;
    }
    // The entries after it that it kept from their home move back, so that no search
    // stops at the hole before reaching them.
    size_t hole = k;
    for (size_t next = (hole + 1) & mask(); m_slots[next].position >= 0;
         next = (next + 1) & mask()) {
        const size_t want = home(m_slots[next].tag);
        // Whether want lies cyclically in (hole, next]: then the entry stays.
        const bool stays =
            hole < next ? (want > hole && want <= next) : (want > hole || want <= next);
        if (!stays) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = Slot{};
    --m_used;
}

void SelectorIndex::clear()
{
    m_slots.clear();
    m_used = 0;
    m_shift = 32;
}

} // namespace orvanta::model
