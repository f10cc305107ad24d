/*
 * Splits an id into a page key (its high bits) and a slot (its low 9 bits): id 1000 is slot 488 of
 * page 1. Insert, Erase and Find share PageOf and the page it remembers.
 */
#include "engine/core/id_table.hpp"

namespace sky {

IdTable::IdTable() = default;
IdTable::~IdTable() = default;

IdTable::Page* IdTable::PageOf(std::uint64_t key) const {
    // A key is an id shifted right by 9, so it can never equal the all-ones value that means no
    // page is remembered.
    if (key == lastKey_) return lastPage_;
    auto it = pages_.find(key);
    Page* p = it == pages_.end() ? nullptr : it->second.get();
    if (p) {
        lastKey_ = key;
        lastPage_ = p;
    }
    return p;
}

void IdTable::Insert(std::uint64_t id, Object* o) {
    const std::uint64_t key = id >> kPageShift;
    Page* p = PageOf(key);
    if (!p) {
        auto made = std::make_unique<Page>();
        p = made.get();
        pages_.emplace(key, std::move(made));
        lastKey_ = key;
        lastPage_ = p;
    }
    Object*& slot = p->slots[id & (kPageSlots - 1)];
    if (!slot) {
        ++p->used;
        ++size_;
    }
    slot = o;
}

void IdTable::Erase(std::uint64_t id) {
    const std::uint64_t key = id >> kPageShift;
    Page* p = PageOf(key);
    if (!p) return;
    Object*& slot = p->slots[id & (kPageSlots - 1)];
    if (!slot) return;
    slot = nullptr;
    --size_;
    if (--p->used == 0) {
        // The remembered pointer must go with its page, or the next lookup of this key would
        // return freed memory.
        if (lastKey_ == key) {
            lastKey_ = ~std::uint64_t(0);
            lastPage_ = nullptr;
        }
        pages_.erase(key);
    }
}

Object* IdTable::Find(std::uint64_t id) const {
    Page* p = PageOf(id >> kPageShift);
    return p ? p->slots[id & (kPageSlots - 1)] : nullptr;
}

} // namespace sky
