// Bullet's allocator: blocks are aligned and as large as asked, freed blocks come back, large
// blocks bypass the free lists, and a Bullet world runs on it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/physics/internal/bullet_allocator.h"

using namespace dw;

namespace {

struct Block {
  void* at;
  size_t size;
  unsigned char fill;
};

void Fill(const Block& b) { std::memset(b.at, b.fill, b.size); }

bool Holds(const Block& b) {
  const auto* bytes = static_cast<const unsigned char*>(b.at);
  return std::all_of(bytes, bytes + b.size, [&](unsigned char v) { return v == b.fill; });
}

TEST(BulletAllocatorTest, BlocksAreAlignedAndDoNotOverlap) {
  const size_t sizes[] = {
      1, 15, 16, 17, 100, 128, 129, 1000, 4097, kBulletPooledMax, kBulletPooledMax + 1, 300000};
  const int alignments[] = {0, 1, 4, 16, 32, 64, 256};
  std::vector<Block> blocks;
  unsigned char fill = 1;
  for (size_t size : sizes) {
    for (int alignment : alignments) {
      void* p = BulletAlloc(size, alignment);
      ASSERT_NE(p, nullptr) << size << " bytes aligned to " << alignment;
      const auto wanted = static_cast<uintptr_t>(std::max(alignment, kBulletPooledAlignment));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % wanted, 0u) << size << " bytes aligned to " << alignment;
      blocks.push_back({p, size, fill});
      Fill(blocks.back());
      fill = static_cast<unsigned char>(fill % 250 + 1);
    }
  }
  // Every block still holds what was written into it: none overlaps another or is short.
  for (const Block& b : blocks) {
    EXPECT_TRUE(Holds(b)) << b.size << " bytes";
    BulletFree(b.at);
  }
  BulletFree(nullptr);
}

TEST(BulletAllocatorTest, FreedBlocksAreHandedOutAgainIntact) {
  void* a = BulletAlloc(40, 16);
  void* b = BulletAlloc(40, 16);
  BulletFree(a);
  BulletFree(b);
  // A request of the same size class gets the freed blocks back, and what the first one is
  // filled with does not spoil the list the second one comes from.
  Block first{BulletAlloc(48, 16), 48, 0xFF};
  Fill(first);
  Block second{BulletAlloc(33, 16), 33, 0x5A};
  Fill(second);
  EXPECT_EQ((std::set<void*>{first.at, second.at}), (std::set<void*>{a, b}));
  Block third{BulletAlloc(48, 16), 48, 0x11};
  Fill(third);
  EXPECT_NE(third.at, a);
  EXPECT_NE(third.at, b);
  EXPECT_TRUE(Holds(first));
  EXPECT_TRUE(Holds(second));
  for (const Block& blk : {first, second, third}) BulletFree(blk.at);
}

TEST(BulletAllocatorTest, LargeBlocksAreWholeAndAligned) {
  for (int alignment : {16, 64, 4096}) {
    Block big{BulletAlloc(3 * kBulletPooledMax + 7, alignment), 3 * kBulletPooledMax + 7, 0x77};
    ASSERT_NE(big.at, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big.at) % static_cast<uintptr_t>(alignment), 0u) << alignment;
    Fill(big);
    EXPECT_TRUE(Holds(big));
    BulletFree(big.at);
  }
}

TEST(BulletAllocatorTest, ThreadsAllocatingTogetherKeepTheirBlocks) {
  auto work = [](unsigned char fill) {
    std::vector<Block> mine;
    bool intact = true;
    for (int round = 0; round < 2000; ++round) {
      const size_t size = 8 + static_cast<size_t>(round * 37 % 3000);
      mine.push_back({BulletAlloc(size, 16), size, fill});
      Fill(mine.back());
      if (mine.size() > 16) {
        intact = intact && Holds(mine.front());
        BulletFree(mine.front().at);
        mine.erase(mine.begin());
      }
    }
    for (const Block& b : mine) {
      intact = intact && Holds(b);
      BulletFree(b.at);
    }
    return intact;
  };
  bool intact[4] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] { intact[t] = work(static_cast<unsigned char>(t + 1)); });
  for (std::thread& t : threads) t.join();
  for (bool ok : intact) EXPECT_TRUE(ok);
}

// A box dropped on a floor in a bare Bullet world; where it rests after two seconds.
btVector3 DropBox() {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  btBoxShape floorShape(btVector3(10, 0.5f, 10));
  btRigidBody floor(0.0f, nullptr, &floorShape);
  floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  world.addRigidBody(&floor);
  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  btVector3 inertia;
  boxShape.calculateLocalInertia(1.0f, inertia);
  btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 3, 0)));
  btRigidBody box(1.0f, &motion, &boxShape, inertia);
  world.addRigidBody(&box);
  for (int i = 0; i < 120; ++i) world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
  btVector3 rest = box.getWorldTransform().getOrigin();
  world.removeRigidBody(&box);
  world.removeRigidBody(&floor);
  return rest;
}

TEST(BulletAllocatorTest, BulletWorldsRunOnItAndAgainOnItsReusedMemory) {
  if (IsBulletAllocatorInstalled()) {
    // Bullet's own entry point hands out our blocks.
    void* p = btAlignedAlloc(24, 16);
    btAlignedFree(p);
    void* q = BulletAlloc(24, 16);
    EXPECT_EQ(q, p);
    BulletFree(q);
  }
  const btVector3 first = DropBox();
  EXPECT_NEAR(first.y(), 0.5f, 0.05f);
  // The second world is built from the blocks the first one freed: it lands the same.
  const btVector3 second = DropBox();
  EXPECT_EQ(second.x(), first.x());
  EXPECT_EQ(second.y(), first.y());
  EXPECT_EQ(second.z(), first.z());
}

}  // namespace
