// The data of an xBase dialect: the keywords it adds, the block rules of its statements and the
// marks its scanner knows. The run state points to the one chosen; source/dialect.h has them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// What the first word of a statement does to the block levels.
enum class BlockRole : uint8_t {
  opens,      // like IF: a new level with its bar
  middle,     // like ELSE: drawn at the level's bar, the level goes on
  closes,     // like ENDIF
  opensCase,  // like DO CASE: its CASE arms follow
  closesCase,
  closesInnermost,  // Clipper's bare END: like ENDCASE where the CASE arms are innermost     //
                    // like ENDCASE
  endsProcedure,    // ENDPROC: the procedure ends after its line, as at the end of a file
};

// A block rule: `word` as the first word of a statement, followed on the line by `next` when
// that is given. A rule with a `next` word takes that word as part of itself: it is a keyword
// of the statement and does nothing of its own.
struct BlockRule {
  std::string_view word;
  std::string_view next;
  BlockRole role;
};

struct Dialect {
  std::string_view name{};   // as --dialect and QUILLON_DIALECT take it
  std::string_view title{};  // as the screen and the page heading show it; empty for dBASE
  // The keywords the dialect adds to the dBASE table, in ascending byte order, none of them in
  // that table. Their positions follow the table's: keyword k is keywords[k - 478].
  std::span<const std::string_view> keywords{};
  // First match wins, so a rule with a `next` word comes before the same word without one.
  std::span<const BlockRule> rules{};
  // Characters that begin something only this dialect knows ("/" comments, "#" lines).
  std::array<bool, 256> marks{};
  bool slashComments = false;      // "//" to the end of the line and "/* ... */"
  bool hashLines = false;          // "#include", "#define" and the other preprocessor lines
  bool memberDots = false;         // "m.name" is the name; "name.member" is the name
  bool parenCalls = false;         // "name(" calls a program of that name
  bool bangIsNot = false;          // "!name" is the operator "!" before a name
  bool logicalDots = false;        // ".T." and ".F." are values, not the names T and F
  bool namedAfterKeyword = false;  // the defined name follows PROCEDURE or FUNCTION itself,
                                   // up to a "(" (STATIC FUNCTION name(params))
  // The main program file's first routine is the start-up routine when no statement comes
  // before it.
  bool startsAtFirstRoutine = false;
};
