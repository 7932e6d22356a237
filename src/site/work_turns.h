// The turns of the workers that make the file pages: the files biggest first, a worker taking
// the next one only while the lines in hand stay within a budget (a file bigger than the budget
// is taken alone), so that the facts held at once stay near those of the biggest file however
// many workers there are.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace site {

class WorkTurns {
 public:
  // `weights[i]`: the lines of item i.
  WorkTurns(const std::vector<size_t>& weights, size_t budget);
  // The next item, waiting while taking it would go over the budget; -1 when none is left.
  long Take();
  // Item `item` is done: its lines are in hand no more.
  void Done(long item);
  // No item is taken any more (after a failure).
  void Stop();

 private:
  std::vector<size_t> weights_;
  std::vector<long> order_;  // biggest first
  size_t next_ = 0, inHand_ = 0, budget_;
  bool stopped_ = false;
  std::mutex lock_;
  std::condition_variable freed_;
};

}  // namespace site
