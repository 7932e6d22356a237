// The statement context of keyword actions: per-line flags, the DO CASE and TEXT block state,
// the menu-definition levels and the keyword block flags.
#pragma once

#include <array>
#include <cstdint>

constexpr int kKeywordCount = 477;  // 476 keywords and the sentinel
constexpr uint8_t kBlockOpen = 1;
constexpr uint8_t kBlockClose = 2;

struct StatementState {
  bool wordOnLine = false;
  bool afterDo = false;
  bool setOrCloseSeen = false;
  bool setProcedureSeen = false;
  bool procedureFileNext = false;
  bool endcaseSeen = false;
  bool inTextBlock = false;
  int caseState = 0;
  int caseNesting = 0;
  bool lineContinues = false;
  bool sayLine = false;
  bool defineLine = false;
  bool menuLevelOpen = false;
  bool popupLevelOpen = false;
  // Block flags by keyword position 1..477 (entry 0 unused).
  std::array<uint8_t, kKeywordCount + 1> blockFlags{};
};
