// The block pool under the world's objects: blocks that never overlap, slabs handed from one size to
// another, memory given back beyond what a big scene needs, blocks freed on other threads and pools
// of threads that have ended. Also the registry of live objects by id, and what the engine does
// with both when a scene goes.
#include "engine/core/engine.hpp"
#include "engine/core/id_table.hpp"
#include "engine/core/pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using namespace sky;

namespace {

std::uintptr_t SlabOf(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) & ~(BlockPool::kSlabBytes - 1);
}

TEST(BlockPool, BlocksOfEverySizeAreAlignedAndNeverOverlap) {
    BlockPool pool;
    for (std::size_t size : {1u, 8u, 16u, 17u, 100u, 392u, 1000u, 1024u}) {
        SCOPED_TRACE(size);
        // More than a slab holds, so blocks come from several slabs.
        const std::size_t count = 2 * BlockPool::kSlabBytes / size + 3;
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < count; ++i) {
            auto* p = static_cast<unsigned char*>(pool.Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % BlockPool::kGrain, 0u);
            std::memset(p, static_cast<int>(i & 0xff), size);
            blocks.push_back(p);
        }
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t b = 0; b < size; ++b)
                ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i & 0xff)) << "block " << i;
        EXPECT_EQ(pool.GetStats().liveBlocks, count);
        for (unsigned char* p : blocks) BlockPool::Free(p, size);
        EXPECT_EQ(pool.GetStats().liveBlocks, 0u);
        EXPECT_EQ(pool.GetStats().usedSlabs, 0u) << "every slab is free again once its blocks are";
    }
}

TEST(BlockPool, BlocksMadeTogetherLieTogetherInTheOrderMade) {
    BlockPool pool;
    std::vector<char*> blocks;
    for (int i = 0; i < 100; ++i) blocks.push_back(static_cast<char*>(pool.Allocate(400)));
    for (int i = 1; i < 100; ++i)
        if (SlabOf(blocks[i]) == SlabOf(blocks[i - 1])) EXPECT_EQ(blocks[i] - blocks[i - 1], 400);
    for (char* p : blocks) BlockPool::Free(p, 400);
}

TEST(BlockPool, AFreedSlabServesAnotherSizeAndAFreedBlockIsReusedFirst) {
    BlockPool pool;
    void* a = pool.Allocate(400);
    void* b = pool.Allocate(400);
    BlockPool::Free(a, 400);
    EXPECT_EQ(pool.Allocate(400), a) << "the block just freed comes back first (it is still in the caches)";
    BlockPool::Free(a, 400);
    BlockPool::Free(b, 400);
    EXPECT_EQ(pool.GetStats().usedSlabs, 0u);
    void* other = pool.Allocate(48);
    EXPECT_EQ(SlabOf(other), SlabOf(a)) << "the slab the 400-byte blocks left is used for 48-byte ones";
    BlockPool::Free(other, 48);
}

TEST(BlockPool, FreeMemoryBeyondWhatIsKeptGoesBackToTheSystem) {
    BlockPool pool;
    // One block per slab's worth: 1024-byte blocks, 63 to a slab.
    const std::size_t perSlab = (BlockPool::kSlabBytes - 64) / BlockPool::kLargestBlock;
    const std::size_t slabs = BlockPool::kRetainedSlabs + 4 * BlockPool::kSlabsPerBatch;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < slabs * perSlab; ++i)
        blocks.push_back(pool.Allocate(BlockPool::kLargestBlock));
    const std::size_t mapped = pool.GetStats().mappedBytes;
    EXPECT_GE(mapped, slabs * BlockPool::kSlabBytes);
    for (void* p : blocks) BlockPool::Free(p, BlockPool::kLargestBlock);
    BlockPool::Stats s = pool.GetStats();
    EXPECT_EQ(s.liveBlocks, 0u);
    EXPECT_LE(s.freeSlabs, BlockPool::kRetainedSlabs + BlockPool::kSlabsPerBatch);
    EXPECT_GE(s.freeSlabs, BlockPool::kRetainedSlabs) << "what a big scene needs is kept for the next one";
    EXPECT_EQ(s.mappedBytes, s.freeSlabs * BlockPool::kSlabBytes);
    EXPECT_LT(s.mappedBytes, mapped);
    // And what is kept is used again.
    void* again = pool.Allocate(64);
    EXPECT_EQ(pool.GetStats().mappedBytes, s.mappedBytes);
    BlockPool::Free(again, 64);
}

// The threads below go through the thread's own pool, which only exists where objects are pooled.
#define SKIP_UNLESS_POOLED()                                                                       \
    if (!kPooledObjects) GTEST_SKIP() << "objects come from operator new under AddressSanitizer"

TEST(BlockPool, ABlockFreedOnAnotherThreadGoesBackToItsOwnPool) {
    SKIP_UNLESS_POOLED();
    BlockPool& mine = BlockPool::ForThisThread();
    const std::size_t before = mine.GetStats().liveBlocks;
    void* p = AllocateObjectMemory(200);
    EXPECT_EQ(mine.GetStats().liveBlocks, before + 1);
    std::thread([p] { FreeObjectMemory(p, 200); }).join();
    // Taken back the next time this thread allocates; the block is the first one handed out again.
    void* q = AllocateObjectMemory(200);
    EXPECT_EQ(q, p);
    EXPECT_EQ(mine.GetStats().liveBlocks, before + 1);
    FreeObjectMemory(q, 200);
    EXPECT_EQ(mine.GetStats().liveBlocks, before);
}

TEST(BlockPool, AThreadsPoolOutlivesTheThreadUntilItsLastBlockComesBack) {
    SKIP_UNLESS_POOLED();
    std::vector<void*> blocks;
    BlockPool* theirs = nullptr;
    std::thread([&] {
        theirs = &BlockPool::ForThisThread();
        for (int i = 0; i < 1000; ++i) blocks.push_back(AllocateObjectMemory(96));
        FreeObjectMemory(blocks.back(), 96); // one back on its own thread
        blocks.pop_back();
    }).join();
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->GetStats().liveBlocks, 999u);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::memset(blocks[i], 0x5a, 96); // still its memory after the thread ended
        FreeObjectMemory(blocks[i], 96);
    }
    EXPECT_EQ(theirs->GetStats().liveBlocks, 0u);
    EXPECT_EQ(theirs->GetStats().mappedBytes, 0u) << "an ended thread's memory goes with its last block";
}

TEST(IdTable, FindsWhatIsRegisteredAcrossPagesAndDropsEmptyPages) {
    IdTable table;
    std::vector<Object*> fake(3 * IdTable::kPageSlots);
    for (std::size_t i = 0; i < fake.size(); ++i) fake[i] = reinterpret_cast<Object*>(0x1000 + 16 * i);
    const std::uint64_t first = 5 * IdTable::kPageSlots - 7; // starts near the end of a page
    for (std::size_t i = 0; i < fake.size(); ++i) table.Insert(first + i, fake[i]);
    table.Insert(first, fake[0]); // again: still one entry
    EXPECT_EQ(table.Size(), fake.size());
    EXPECT_EQ(table.PageCount(), 4u);
    for (std::size_t i = 0; i < fake.size(); i += 2) table.Erase(first + i);
    table.Erase(first); // gone already: nothing happens
    table.Erase(first + 100 * IdTable::kPageSlots); // never there
    for (std::size_t i = 0; i < fake.size(); ++i)
        ASSERT_EQ(table.Find(first + i), i % 2 ? fake[i] : nullptr) << i;
    EXPECT_EQ(table.Find(1), nullptr);
    for (std::size_t i = 1; i < fake.size(); i += 2) table.Erase(first + i);
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.PageCount(), 0u);
    EXPECT_EQ(table.Find(first + 1), nullptr);
}

struct Tracked : Component {
    std::vector<int> payload = std::vector<int>(10, 7);
};

TEST(ObjectMemory, ASceneChangeGivesBackEveryBlockOfTheOldScene) {
    SKIP_UNLESS_POOLED();
    Engine e;
    GameObject* app = e.CreateGameObject("app");
    e.DontDestroyOnLoad(app);
    auto live = [] { return BlockPool::ForThisThread().GetStats().liveBlocks; };
    auto makeScene = [&] {
        for (int i = 0; i < 5000; ++i) {
            GameObject* g = e.CreateGameObject("o" + std::to_string(i));
            g->AddComponent<Tracked>();
            if (i % 3 == 0) e.CreateGameObject("child", g)->AddComponent<Tracked>();
        }
        e.Frame(1.0f / 60);
    };
    auto endScene = [&] {
        ASSERT_TRUE(e.LoadSceneFromJson(Json{{"objects", Json::array()}}, "empty"));
        e.Frame(1.0f / 60);
    };
    // Once first, so the engine's own lists have grown to their size (they stay that big).
    makeScene();
    endScene();
    const std::size_t before = live();
    makeScene();
    EXPECT_GT(live(), before + 5000);
    endScene();
    EXPECT_EQ(live(), before) << "objects, components, their life blocks and lists all went back";
    EXPECT_TRUE(app->IsAlive());
}

TEST(ObjectMemory, AnObjectMadeWhereADestroyedOneLayIsNotTheOldOne) {
    // The pool hands a freed object's memory to the next object of its size: nothing that pointed at
    // the old one may take the new one for it.
    Engine e;
    GameObject* old = e.CreateGameObject("old");
    const std::uint64_t oldId = old->InstanceId();
    e.DontDestroyOnLoad(old);
    Ref<GameObject> ref(old);
    e.DestroyImmediate(old);
    e.Frame(1.0f / 60);
    GameObject* fresh = nullptr;
    for (int i = 0; i < 200 && static_cast<void*>(fresh) != static_cast<void*>(old); ++i)
        fresh = e.CreateGameObject("fresh");
    if (kPooledObjects)
        ASSERT_EQ(static_cast<void*>(fresh), static_cast<void*>(old)) << "the memory was reused";
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(e.FindByInstanceId(oldId), nullptr);
    EXPECT_EQ(e.FindByInstanceId(fresh->InstanceId()), fresh);
    // The old one was persistent; the new one is not and goes with the scene.
    Ref<GameObject> freshRef(fresh);
    ASSERT_TRUE(e.LoadSceneFromJson(Json{{"objects", Json::array()}}, "next"));
    EXPECT_FALSE(freshRef);
}

TEST(ObjectMemoryDeathTest, UnderAddressSanitizerAUseAfterFreeOfAnObjectIsReported) {
    if (kPooledObjects) GTEST_SKIP() << "only sanitizer builds see each object's own memory";
    // Objects come from operator new there, so a read of a freed object is still caught.
    EXPECT_DEATH(
        {
            Engine e;
            GameObject* g = e.CreateGameObject("gone");
            e.DestroyImmediate(g);
            e.Frame(1.0f / 60);
            volatile int layer = g->Layer();
            (void)layer;
        },
        "heap-use-after-free");
}

} // namespace
