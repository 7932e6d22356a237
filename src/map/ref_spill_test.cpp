// References spilled to the run's own file come back each once, in the order they were added,
// across the blocks the file is written and read in, and again from the first after a rewind.
#include "map/ref_spill.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RefSpill, EveryReferenceComesBackInOrderAcrossBlocks) {
  for (size_t count :
       {size_t(0), size_t(1), size_t(16383), size_t(16384), size_t(16385), size_t(3 * 16384 + 7)}) {
    RefSpill spill;
    for (size_t i = 0; i < count; ++i) spill.Add(RefSpill::Ref(i % 2 ? -int(i) : int(i)));
    EXPECT_EQ(spill.size(), count);
    for (int pass = 0; pass < 2; ++pass) {
      spill.Rewind();
      size_t wrong = 0;
      for (size_t i = 0; i < count; ++i)
        wrong += spill.Next() != RefSpill::Ref(i % 2 ? -int(i) : int(i));
      EXPECT_EQ(wrong, 0u) << count << " references, pass " << pass;
    }
  }
}

}  // namespace

namespace {

// Any run of references read at its place is the run added there: within a block, across
// blocks, partly or wholly among those not yet written out, and empty.
TEST(RefSpill, AnyRunReadsAtItsPlace) {
  const size_t count = 2 * 16384 + 100;  // two blocks written out, 100 still waiting
  RefSpill spill;
  for (size_t i = 0; i < count; ++i) spill.Add(RefSpill::Ref(i % 3 ? int(i) : -int(i)));
  const struct {
    size_t from, count;
  } runs[] = {{0, 1},     {5, 300},     {16380, 10},    {16384, 16384}, {32700, 100},
              {32760, 8}, {32768, 100}, {count - 1, 1}, {7, 0},         {0, count}};
  for (const auto& run : runs) {
    std::vector<RefSpill::Ref> got(run.count);
    spill.Read(run.from, run.count, got.data());
    size_t wrong = 0;
    for (size_t i = 0; i < run.count; ++i) {
      const size_t at = run.from + i;
      wrong += got[i] != RefSpill::Ref(at % 3 ? int(at) : -int(at));
    }
    EXPECT_EQ(wrong, 0u) << run.from << " + " << run.count;
  }
}

}  // namespace
