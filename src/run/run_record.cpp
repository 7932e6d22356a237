// The run state is made here, above every floor whose part it holds: the index tables and the
// dialects are types and data of floors above the record's own.
#include "index/index_state.h"
#include "source/dialect.h"
#include "state/run_state.h"

RunState::RunState() : index(*new IndexState), dialect(&DbaseDialect()) {}

RunState::~RunState() {
  delete &index;
}
