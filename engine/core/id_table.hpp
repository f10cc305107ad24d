#pragma once
// The engine's registry of live objects by instance id (FindByInstanceId).
//
// Ids are handed out one after another, so the objects of a scene have neighbouring ids. The table
// keeps one page of 512 slots for each run of 512 ids that still has a live object: registering and
// forgetting a scene's objects walks their pages front to back instead of hopping through a hash
// table's nodes, and a page goes as soon as its last object does.
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace sky {

class Object;

class IdTable {
public:
    IdTable();
    ~IdTable();
    IdTable(const IdTable&) = delete;
    IdTable& operator=(const IdTable&) = delete;

    /// Registers (or re-registers) `o` under `id`.
    void Insert(std::uint64_t id, Object* o);
    /// Forgets `id`; nothing happens when it is not registered.
    void Erase(std::uint64_t id);
    Object* Find(std::uint64_t id) const;
    std::size_t Size() const { return size_; }
    /// Pages held (one per run of kPageSlots ids with a live object); for tests.
    std::size_t PageCount() const { return pages_.size(); }

    static constexpr unsigned kPageShift = 9;
    static constexpr std::uint64_t kPageSlots = std::uint64_t(1) << kPageShift;

private:
    struct Page {
        Object* slots[kPageSlots] = {};
        std::uint32_t used = 0;
    };
    Page* PageOf(std::uint64_t key) const;

    std::unordered_map<std::uint64_t, std::unique_ptr<Page>> pages_;
    // The page of the last call: a scene's objects come one after another.
    mutable std::uint64_t lastKey_ = ~std::uint64_t(0);
    mutable Page* lastPage_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace sky
