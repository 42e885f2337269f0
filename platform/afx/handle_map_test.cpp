/*
 * Takes one map through lookup, shadowing by a permanent object, removal and freeing, with made
 * counting the temporaries built and freed the objects destroyed. The steps build on each other,
 * so each expected count includes those before it.
 */
#include <afx/handle_map.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Counted {
  explicit Counted(int* freed) : freed(freed) {}
  ~Counted() { ++*freed; }
  int* freed;
};

TEST(HandleMap, PermanentShadowsTemporaryAndEachLeavesByItsOwnRule) {
  CHandleMap<int, Counted> map;
  int freed = 0;
  int made = 0;
  auto make = [&] {
    ++made;
    return std::make_unique<Counted>(&freed);
  };

  Counted* temporary = map.FromHandle(1, make);
  EXPECT_EQ(map.FromHandle(1, make), temporary) << "one temporary per handle";
  Counted permanent(&freed);
  map.SetPermanent(1, &permanent);
  EXPECT_EQ(map.FromHandle(1, make), &permanent);
  EXPECT_EQ(map.LookupPermanent(2), nullptr);

  Counted stranger(&freed);
  map.RemovePermanent(1, &stranger);
  EXPECT_EQ(map.LookupPermanent(1), &permanent) << "only its own object takes it out";
  map.RemovePermanent(1, &permanent);
  EXPECT_EQ(map.FromHandle(1, make), temporary) << "the temporary was kept behind it";
  EXPECT_EQ(made, 1);
  EXPECT_EQ(freed, 0) << "a permanent object is never the map's to free";

  map.FromHandle(2, make);
  map.FromHandle(3, make);
  // The predicate picks what to free: 1 and 3 go, 2 stays.
  map.DeleteTemporaries([](int key) { return key != 2; });
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(map.TemporaryCount(), 1u);
  map.DeleteTemporary(2);
  // The second call finds nothing to free, so freed rises only from 2 to 3.
  map.DeleteTemporary(2);
  EXPECT_EQ(freed, 3);
  map.FromHandle(2, make);
  EXPECT_EQ(made, 4) << "a handle's temporary is made again after it was freed";
  // Also empties the map before the scope ends: freed is declared after map and goes first, and a
  // Counted destroyed later would still write to it.
  map.DeleteTemporaries();
  EXPECT_EQ(freed, 4);
  EXPECT_EQ(map.TemporaryCount(), 0u);
}

}  // namespace
