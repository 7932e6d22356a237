// The statement context of keyword actions: per-line flags, the DO CASE and TEXT block state,
// the menu-definition levels and the keyword block flags.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "state/keyword_counts.h"

constexpr uint8_t kBlockOpen = 1;
constexpr uint8_t kBlockClose = 2;

// Where a DO CASE statement stands with its arms: the first CASE after DO CASE opens the arms'
// level; each later CASE (and OTHERWISE) closes the arm before it.
enum class CaseArms : uint8_t {
  none,         // no DO CASE waits for its first arm, and no arm is open
  firstToCome,  // after DO CASE, before its first CASE
  armOpen,      // a CASE arm is open: the next CASE closes it
};

struct StatementState {
  bool wordOnLine = false;
  bool afterDo = false;
  bool setOrCloseSeen = false;
  bool setProcedureSeen = false;
  bool procedureFileNext = false;
  bool endcaseSeen = false;
  bool inTextBlock = false;
  CaseArms caseArms = CaseArms::none;
  int caseNesting = 0;
  // The depth before each DO CASE (or SWITCH) still open, innermost last: a bare END closes the
  // statement when its arms are the innermost level.
  std::vector<int> caseBaseDepths;
  bool lineContinues = false;
  bool sayLine = false;
  bool defineLine = false;
  bool menuLevelOpen = false;
  bool popupLevelOpen = false;
  // The first word of a statement is still to come, or the word after a dialect's two-word
  // block word (which then only shows as a keyword): the dialect looks at the next word.
  bool dialectWatch = false;
  bool quietWord = false;
  // Block flags by keyword position: 1..477 the dBASE table, then a dialect's keywords (entry 0
  // unused).
  std::array<uint8_t, kKeywordCount + 1 + kDialectKeywordRoom> blockFlags{};
};
