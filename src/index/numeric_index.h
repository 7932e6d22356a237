// The numeric index, in the order the entries were recorded, with "Sub" marks and footnotes.
#pragma once

struct RecordFile;
struct RunState;

// `overflowFile` holds the `fileCount` entries spilled before those in memory.
void WriteNumericIndex(RunState& rs, char wantedKind, int fileCount, int memCount,
                       RecordFile& overflowFile);
