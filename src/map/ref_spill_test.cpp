// References spilled to the run's own file come back each once, in the order they were added,
// across the blocks the file is written and read in, and again from the first after a rewind.
#include "map/ref_spill.h"

#include <gtest/gtest.h>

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
