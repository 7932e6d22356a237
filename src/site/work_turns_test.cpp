#include "site/work_turns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using std::chrono::milliseconds;

// A Take in another thread, and whether it still waits after a while.
std::future<long> TakeAside(site::WorkTurns& turns) {
  return std::async(std::launch::async, [&turns] { return turns.Take(); });
}
bool Waits(std::future<long>& taking) {
  return taking.wait_for(milliseconds(50)) == std::future_status::timeout;
}

TEST(WorkTurns, BiggestFirstWithinTheBudgetAndABiggerOneAlone) {
  site::WorkTurns turns({10, 250, 60, 90, 40}, 100);
  EXPECT_EQ(turns.Take(), 1);  // 250 lines, more than the budget, taken with nothing in hand
  std::future<long> second = TakeAside(turns);
  EXPECT_TRUE(Waits(second)) << "taken beside 250 lines";
  turns.Done(1);
  EXPECT_EQ(second.get(), 3);  // 90
  std::future<long> third = TakeAside(turns);
  EXPECT_TRUE(Waits(third)) << "60 lines taken beside 90";
  turns.Done(3);
  EXPECT_EQ(third.get(), 2);   // 60
  EXPECT_EQ(turns.Take(), 4);  // 40 beside 60: the budget exactly
  std::future<long> fifth = TakeAside(turns);
  EXPECT_TRUE(Waits(fifth)) << "10 lines over the budget";
  turns.Done(2);
  EXPECT_EQ(fifth.get(), 0);
  EXPECT_EQ(turns.Take(), -1);  // none left
}

TEST(WorkTurns, AStopEndsTheWaiting) {
  site::WorkTurns turns({80, 80}, 100);
  EXPECT_EQ(turns.Take(), 0);
  std::future<long> waiting = TakeAside(turns);
  EXPECT_TRUE(Waits(waiting));
  turns.Stop();
  EXPECT_EQ(waiting.get(), -1);
}

}  // namespace
