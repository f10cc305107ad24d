#include "engine/core/pool.hpp"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace sky {

namespace {
constexpr std::size_t kHeaderBytes = 64;

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / BlockPool::kGrain; }
} // namespace

/// 2 MiB of slabs, mapped at once on a 2 MiB boundary: few calls to the system, one scene's slabs
/// side by side, and the whole batch can be one huge page (a big scene then sits in a few pages
/// instead of thousands, and walking it does not miss the page tables at every step).
struct PoolBatch {
    void* base = nullptr;
    PoolBatch* prev = nullptr;
    PoolBatch* next = nullptr;
    std::size_t freeSlabs = 0;
};

/// The first 64 bytes of every slab. A block finds its slab by rounding its address down to 64 KiB.
struct PoolSlab {
    BlockPool* owner = nullptr;
    PoolBatch* batch = nullptr;
    PoolSlab* prev = nullptr; // in its size class's list of slabs with room, or the free slabs
    PoolSlab* next = nullptr;
    void* freeList = nullptr; // freed blocks, each holding the next one's address
    char* bump = nullptr;     // blocks from here on were never handed out
    std::uint32_t live = 0;
    std::uint32_t blockSize = 0;
    std::uint32_t cls = 0;
    bool hasRoom = false; // in its class's list

    static PoolSlab* Of(void* p) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<PoolSlab*>(at & ~(BlockPool::kSlabBytes - 1));
    }
    bool Full() const {
        return !freeList && bump + blockSize > reinterpret_cast<const char*>(this) + BlockPool::kSlabBytes;
    }
};
static_assert(sizeof(PoolSlab) <= kHeaderBytes);

namespace {
constexpr std::size_t kBatchBytes = BlockPool::kSlabsPerBatch * BlockPool::kSlabBytes;

void Unlink(PoolSlab*& head, PoolSlab* s) {
    if (s->prev) s->prev->next = s->next;
    else head = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
}

void PushFront(PoolSlab*& head, PoolSlab* s) {
    s->prev = nullptr;
    s->next = head;
    if (head) head->prev = s;
    head = s;
}
} // namespace

// Blocks freed on other threads wait here for their own pool's thread.
struct BlockPool::Remote {
    std::mutex mutex;
    std::atomic<bool> pending{false};
    void* head = nullptr;
};

namespace {
// Its address tells the threads apart, without a call to the system.
thread_local char tlsThreadMark;
} // namespace

BlockPool::BlockPool() : thread_(&tlsThreadMark), remote_(std::make_unique<Remote>()) {}

BlockPool::~BlockPool() { UnmapAll(); }

void BlockPool::UnmapAll() noexcept {
    while (batches_) {
        PoolBatch* b = batches_;
        batches_ = b->next;
        ::munmap(b->base, kBatchBytes);
        delete b;
    }
    for (auto& c : classes_) c.partial = nullptr;
    free_ = nullptr;
    stats_ = Stats{};
}

void BlockPool::MapBatch() {
    // Mapped with room to spare, then trimmed to the 2 MiB boundary.
    const std::size_t span = 2 * kBatchBytes;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t aligned = (start + kBatchBytes - 1) & ~(kBatchBytes - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    std::uintptr_t tail = aligned + kBatchBytes;
    if (start + span > tail) ::munmap(reinterpret_cast<void*>(tail), start + span - tail);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), kBatchBytes, MADV_HUGEPAGE); // a hint; refused is fine
#endif
    auto* b = new PoolBatch{reinterpret_cast<void*>(aligned), nullptr, batches_, kSlabsPerBatch};
    if (batches_) batches_->prev = b;
    batches_ = b;
    stats_.mappedBytes += kBatchBytes;
    // Pushed last to first, so the batch is used front to back.
    for (std::size_t i = kSlabsPerBatch; i-- > 0;) {
        auto* s = reinterpret_cast<PoolSlab*>(aligned + i * kSlabBytes);
        s->batch = b;
        PushFront(free_, s);
    }
    stats_.freeSlabs += kSlabsPerBatch;
}

void BlockPool::UnmapBatch(PoolBatch* b) noexcept {
    for (std::size_t i = 0; i < kSlabsPerBatch; ++i)
        Unlink(free_, reinterpret_cast<PoolSlab*>(static_cast<char*>(b->base) + i * kSlabBytes));
    stats_.freeSlabs -= kSlabsPerBatch;
    if (b->prev) b->prev->next = b->next;
    else batches_ = b->next;
    if (b->next) b->next->prev = b->prev;
    ::munmap(b->base, kBatchBytes);
    stats_.mappedBytes -= kBatchBytes;
    delete b;
}

PoolSlab* BlockPool::TakeSlab(std::size_t blockSize, std::size_t cls) {
    if (!free_) MapBatch();
    PoolSlab* s = free_;
    Unlink(free_, s);
    --stats_.freeSlabs;
    --s->batch->freeSlabs;
    s->owner = this;
    s->freeList = nullptr;
    s->bump = reinterpret_cast<char*>(s) + kHeaderBytes;
    s->live = 0;
    s->blockSize = static_cast<std::uint32_t>(blockSize);
    s->cls = static_cast<std::uint32_t>(cls);
    s->hasRoom = true;
    PushFront(classes_[cls].partial, s);
    ++stats_.usedSlabs;
    return s;
}

void* BlockPool::Allocate(std::size_t bytes) {
    if (remote_->pending.load(std::memory_order_acquire)) TakeBackRemote();
    const std::size_t cls = ClassOf(bytes);
    PoolSlab* s = classes_[cls].partial;
    if (!s) s = TakeSlab((cls + 1) * kGrain, cls);
    void* p;
    if (s->freeList) {
        p = s->freeList;
        s->freeList = *static_cast<void**>(p);
    } else {
        p = s->bump;
        s->bump += s->blockSize;
    }
    ++s->live;
    ++stats_.liveBlocks;
    if (s->Full()) {
        // Out of the list until a block of it comes back.
        Unlink(classes_[cls].partial, s);
        s->hasRoom = false;
    }
    return p;
}

void BlockPool::FreeHere(PoolSlab* s, void* p) noexcept {
    *static_cast<void**>(p) = s->freeList;
    s->freeList = p;
    --s->live;
    --stats_.liveBlocks;
    if (s->live == 0) {
        ReleaseSlab(s);
        return;
    }
    if (!s->hasRoom) {
        PushFront(classes_[s->cls].partial, s);
        s->hasRoom = true;
    }
}

void BlockPool::ReleaseSlab(PoolSlab* s) noexcept {
    // A slab whose last block goes is free for any size: a scene of one kind of object followed by
    // a scene of another reuses the same memory.
    if (s->hasRoom) Unlink(classes_[s->cls].partial, s);
    s->hasRoom = false;
    --stats_.usedSlabs;
    PushFront(free_, s);
    ++stats_.freeSlabs;
    // Memory beyond what a big scene needs goes back to the system, a whole batch at a time (one
    // call, and no huge page is split).
    if (++s->batch->freeSlabs == kSlabsPerBatch && stats_.freeSlabs > kRetainedSlabs) UnmapBatch(s->batch);
}

void BlockPool::TakeBackRemote() noexcept {
    void* list;
    {
        std::lock_guard lock(remote_->mutex);
        list = remote_->head;
        remote_->head = nullptr;
        remote_->pending.store(false, std::memory_order_relaxed);
    }
    while (list) {
        void* next = *static_cast<void**>(list);
        FreeHere(PoolSlab::Of(list), list);
        list = next;
    }
}

void BlockPool::FreeFromElsewhere(void* p) noexcept {
    std::lock_guard lock(remote_->mutex);
    if (orphaned_.load(std::memory_order_relaxed)) {
        FreeHere(PoolSlab::Of(p), p);
        if (stats_.liveBlocks == 0) UnmapAll();
        return;
    }
    *static_cast<void**>(p) = remote_->head;
    remote_->head = p;
    remote_->pending.store(true, std::memory_order_release);
}

void BlockPool::Orphan() noexcept {
    std::lock_guard lock(remote_->mutex);
    orphaned_.store(true, std::memory_order_relaxed);
    while (void* p = remote_->head) {
        remote_->head = *static_cast<void**>(p);
        FreeHere(PoolSlab::Of(p), p);
    }
    remote_->pending.store(false, std::memory_order_relaxed);
    if (stats_.liveBlocks == 0) UnmapAll();
}

BlockPool::Stats BlockPool::GetStats() const { return stats_; }

// ---- the thread's pool ------------------------------------------------------------------------------

namespace {
thread_local BlockPool* tlsPool = nullptr;
thread_local bool tlsEnded = false; // the thread is ending: its pool is an orphan, reached under its lock

struct PoolOfThread {
    ~PoolOfThread() {
        if (!tlsPool) return;
        tlsEnded = true;
        // The pool itself is never deleted: blocks of it may be freed on other threads for as long
        // as the process runs. Its slabs go back to the system once the last block does.
        tlsPool->Orphan();
    }
};
thread_local PoolOfThread poolOfThread;
} // namespace

BlockPool& BlockPool::ForThisThread() {
    if (!tlsPool) {
        tlsPool = new BlockPool;
        (void)&poolOfThread; // its destructor orphans the pool when the thread ends
    }
    return *tlsPool;
}

void BlockPool::Free(void* p, std::size_t) noexcept {
    PoolSlab* s = PoolSlab::Of(p);
    BlockPool* owner = s->owner;
    const bool here = owner->thread_ == &tlsThreadMark && !owner->orphaned_.load(std::memory_order_relaxed);
    if (here) owner->FreeHere(s, p);
    else owner->FreeFromElsewhere(p);
}

void* AllocateObjectMemory(std::size_t bytes) {
    if constexpr (!kPooledObjects) return ::operator new(bytes);
    if (bytes > BlockPool::kLargestBlock) return ::operator new(bytes);
    if (tlsEnded) {
        // Objects made while the thread's statics are taken down: the orphan serves them locked.
        BlockPool* pool = tlsPool;
        std::lock_guard lock(pool->remote_->mutex);
        return pool->Allocate(bytes);
    }
    return BlockPool::ForThisThread().Allocate(bytes);
}

void FreeObjectMemory(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    // The unsized forms: clang declares the sized ones only with -fsized-deallocation.
    if constexpr (!kPooledObjects) {
        ::operator delete(p);
        return;
    }
    if (bytes > BlockPool::kLargestBlock) ::operator delete(p);
    else BlockPool::Free(p, bytes);
}

} // namespace sky
