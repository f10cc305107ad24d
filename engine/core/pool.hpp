#pragma once
// Memory for the world's objects, components and the small blocks that come with each of them.
//
// A scene is made in one go and dies in one go. From the general heap its objects lie scattered
// among everything else, and freeing a hundred thousand of them sends the heap merging its free
// blocks over and over; most of a big scene change was spent there and in cache misses. Here blocks
// of one size share 64 KiB slabs: what a scene makes together lies together, in the order it was
// made, and a scene's teardown walks its slabs front to back and hands each slab back whole.
//
// Each thread has its own pool and nothing is locked on the way through it. The world lives on the
// main thread (picture workers, the web client's thread and the system timer make no objects), but
// a block freed on another thread is still safe: it is handed to its own pool, which takes it back
// the next time it allocates. A thread's pool outlives the thread while any of its blocks does.
//
// Under AddressSanitizer every block comes from operator new and goes back to operator delete, so a
// use after free of an object is still reported where it happens.
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

namespace sky {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooledObjects = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooledObjects = false;
#else
inline constexpr bool kPooledObjects = true;
#endif
#else
inline constexpr bool kPooledObjects = true;
#endif

struct PoolSlab;
struct PoolBatch;

/// Size-classed blocks in 64 KiB slabs. A pool belongs to the thread that made it: only that thread
/// allocates from it, while Free takes back blocks of any pool on any thread.
class BlockPool {
public:
    /// Sizes are rounded up to a multiple of this; it is also every block's alignment.
    static constexpr std::size_t kGrain = 16;
    /// Larger blocks are not pooled (AllocateObjectMemory sends them to operator new).
    static constexpr std::size_t kLargestBlock = 1024;
    static constexpr std::size_t kSlabBytes = 64 * 1024;
    /// Slabs are mapped from the system this many at a time (2 MiB).
    static constexpr std::size_t kSlabsPerBatch = 32;
    /// Free slabs are kept for the next scene up to this many (64 MiB); beyond, a batch whose slabs
    /// are all free goes back to the system.
    static constexpr std::size_t kRetainedSlabs = 1024;

    BlockPool();
    /// Unmaps every slab. Blocks still out must not be touched after this.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// A block of `bytes` (1..kLargestBlock); throws std::bad_alloc when the system has no memory.
    void* Allocate(std::size_t bytes);
    /// Takes back a block of any pool, from any thread; `bytes` is what it was allocated with.
    static void Free(void* p, std::size_t bytes) noexcept;

    struct Stats {
        std::size_t liveBlocks = 0;   // allocated and not freed
        std::size_t usedSlabs = 0;    // holding at least one live block
        std::size_t freeSlabs = 0;    // holding none, kept for any size
        std::size_t mappedBytes = 0;  // taken from the system and not given back
    };
    Stats GetStats() const;

    /// The thread this pool served has ended: every call takes its lock from now on, and its slabs
    /// go back to the system once its last block comes back.
    void Orphan() noexcept;

    /// The calling thread's pool, made on first use.
    static BlockPool& ForThisThread();

private:
    friend struct PoolSlab;
    friend void* AllocateObjectMemory(std::size_t bytes);
    struct SizeClass {
        PoolSlab* partial = nullptr; // slabs with room, the one allocated from first
    };
    static constexpr std::size_t kClasses = kLargestBlock / kGrain;

    void MapBatch();
    void UnmapBatch(PoolBatch* b) noexcept;
    PoolSlab* TakeSlab(std::size_t blockSize, std::size_t cls);
    void FreeHere(PoolSlab* slab, void* p) noexcept;
    void ReleaseSlab(PoolSlab* slab) noexcept;
    void FreeFromElsewhere(void* p) noexcept;
    void TakeBackRemote() noexcept;
    void UnmapAll() noexcept;

    SizeClass classes_[kClasses];
    PoolSlab* free_ = nullptr; // free slabs, last freed first
    PoolBatch* batches_ = nullptr;
    Stats stats_;
    const void* thread_; // the thread it belongs to
    std::atomic<bool> orphaned_{false};
    struct Remote;
    std::unique_ptr<Remote> remote_;
};

/// Where every Object (GameObject, Component) and its life block get their memory: the calling
/// thread's pool for blocks up to BlockPool::kLargestBlock, operator new beyond (and everywhere
/// under AddressSanitizer).
void* AllocateObjectMemory(std::size_t bytes);
void FreeObjectMemory(void* p, std::size_t bytes) noexcept;

/// A standard allocator over AllocateObjectMemory, for the engine's per-object bookkeeping
/// (life blocks of Refs, the registry of live objects).
template <class T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        static_assert(alignof(T) <= BlockPool::kGrain, "pooled blocks are aligned to 16 bytes");
        return static_cast<T*>(AllocateObjectMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeObjectMemory(p, n * sizeof(T)); }
    template <class U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

} // namespace sky
