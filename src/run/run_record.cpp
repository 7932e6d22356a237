// The run state is made here, above every floor whose part it holds: the index tables and the
// dialects are types and data of floors above the record's own.
#include "common/progress.h"
#include "index/index_state.h"
#include "screen/screen_progress.h"
#include "source/dialect.h"
#include "state/run_state.h"

RunState::RunState()
    : index(*new IndexState),
      progress(std::make_unique<ScreenProgress>(*this)),
      dialect(&DbaseDialect()) {}

RunState::~RunState() {
  delete &index;
}
