// How many keywords there are: the dBASE table's, and the room a dialect has for its own. The
// block flags of the scanner hold one entry for each.
#pragma once

constexpr int kKeywordCount = 477;  // 476 keywords and the sentinel
// The largest number of keywords a dialect may add (room in the block flags).
constexpr int kDialectKeywordRoom = 512;
