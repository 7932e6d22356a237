// The listing fixture and the loop guard.
#include "support/listing_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "state/run_state.h"

// Opens a listing on a fresh run state and closes it once, in Bytes or else in the destructor.
ListingFixture::ListingFixture() : rs(NewRunState()) {
  OpenListing(*rs);
}

ListingFixture::~ListingFixture() {
  if (!closed) CloseListing(*rs);
}

std::string ListingFixture::Bytes() {
  closed = true;
  return CloseListing(*rs);
}

void FinishesWithin(int seconds, const std::function<void()>& work) {
  // Shared with the thread, which may still be inside set_value when the wait ends. `work` can
  // stay a reference, as this function returns only after it finished.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([done, &work] {
    work();
    done->set_value();
  }).detach();
  if (finished.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    std::fprintf(stderr, "loop guard: the work did not end within %d seconds\n", seconds);
    std::abort();
  }
}
