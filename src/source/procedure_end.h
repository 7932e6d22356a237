// The "End of Procedure " separator that the listing puts between two procedures.
#pragma once

struct RunState;

// Lists "End of Procedure " with names.currentProcName and an empty line after it, each taking
// a line number; closes the procedure's level (block depths, counters.openProcedures), records
// its end line in the procedure table and makes names.nextProcName the current one. At a
// file's end (`atFileEnd`) the level closed is the only one.
void WriteEndOfProcedure(RunState& rs, bool atFileEnd);

// FoxPro's ENDPROC or ENDFUNC: the procedure it is in ends after its line, as at a file's end,
// whether or not the listing is written; what follows is outside every procedure.
void EndProcedureAfterItsLine(RunState& rs);
