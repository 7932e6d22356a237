/*
 * Hands out item indexes under one lock. Each item taken must come back through Done, or its
 * weight stays in hand and may hold up the others.
 */
#include "site/work_turns.h"

#include <algorithm>
#include <numeric>

namespace site {

WorkTurns::WorkTurns(const std::vector<size_t>& weights, size_t budget)
    : weights_(weights), order_(weights.size()), budget_(budget) {
  std::iota(order_.begin(), order_.end(), 0);
  std::stable_sort(order_.begin(), order_.end(),
                   [this](long a, long b) { return weights_[size_t(a)] > weights_[size_t(b)]; });
}

long WorkTurns::Take() {
  std::unique_lock<std::mutex> hold(lock_);
  // With nothing in hand the next item goes out whatever its weight; otherwise one above the
  // budget would wait forever.
  freed_.wait(hold, [this] {
    return stopped_ || next_ == order_.size() || inHand_ == 0 ||
           inHand_ + weights_[size_t(order_[next_])] <= budget_;
  });
  if (stopped_ || next_ == order_.size()) return -1;
  const long item = order_[next_++];
  inHand_ += weights_[size_t(item)];
  return item;
}

void WorkTurns::Done(long item) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    inHand_ -= weights_[size_t(item)];
  }
  freed_.notify_all();
}

void WorkTurns::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
  }
  freed_.notify_all();
}

}  // namespace site
