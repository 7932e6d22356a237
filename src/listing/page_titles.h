// The titles and subtitles of the output's pages: the listing's, then the reports'. The main
// program's name follows a title; with paging suppressed a report's bare title (without the
// name) asks for a heading of its own.
#pragma once

#include <string_view>

inline constexpr std::string_view kListingTitle = "Listing for :  ";
inline constexpr std::string_view kCrossReferenceTitle = "Cross Reference for :  ";
inline constexpr std::string_view kProceduresTitle = "Functions and Procedures for :  ";
inline constexpr std::string_view kIncludesTitle = "Include files for : ";
// The alphabetic list of called files writes its title with a capital F.
inline constexpr std::string_view kIncludesListTitle = "Include Files for : ";

inline constexpr std::string_view kListingSubtitle = " Line :   D   Statement";
// The subtitle of every report page; the page headings tell report pages by it.
inline constexpr std::string_view kReportSubtitle = "Cross Reference ";
