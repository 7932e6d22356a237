// The constant table of dBASE III and IV keywords, in ascending byte order, and the binary
// search that looks words up in it.
#include "source/keyword_table.h"

#include <array>
#include <span>

#include "source/keyword_hash.h"
#include "state/run_state.h"

namespace {

// Entries 1..476 are the keywords; entry 477 is the sentinel, one byte 255, which sorts after
// every word. Entry 0 is unused.
constexpr std::array<std::string_view, kKeywordCount + 1> kKeywords = {
    "",           "!",           ".AND.",       ".NOT.",      ".OR.",
    "ABS",        "ACCESS",      "ACOS",        "ACTIVATE",   "ADDITIVE",
    "ALIAS",      "ALL",         "ALTER",       "ALTERNATE",  "ANY",
    "APPEND",     "APPLICATION", "ARRAY",       "ASC",        "ASCENDING",
    "ASIN",       "ASSIST",      "AT",          "ATAN",       "ATN2",
    "AUTOSAVE",   "AVERAGE",     "AVG",         "BAR",        "BEFORE",
    "BEGIN",      "BELL",        "BETWEEN",     "BLANK",      "BLOCKSIZE",
    "BOF",        "BORDER",      "BOTTOM",      "BOX",        "BROWSE",
    "BUCKET",     "BY",          "CALCULATE",   "CALL",       "CANCEL",
    "CAPTURE",    "CARRY",       "CASE",        "CATALOG",    "CDOW",
    "CEILING",    "CENTER",      "CENTURY",     "CHANGE",     "CHAR",
    "CHECK",      "CHR",         "CLEAR",       "CLOCK",      "CLOSE",
    "CMONTH",     "CNT",         "COL",         "COLOR",      "COMPILE",
    "COMPLETED",  "COMPRESS",    "CONFIRM",     "CONSOLE",    "CONTINUE",
    "CONVERT",    "COPY",        "COS",         "COUNT",      "CREATE",
    "CTMAXSYMS",  "CTOD",        "CURRENCY",    "DATA",       "DATABASES",
    "DATE",       "DAY",         "DBASE",       "DBASEII",    "DBCHECK",
    "DBDEFINE",   "DBF",         "DBMEMO3",     "DEACTIVATE", "DEBUG",
    "DECIMAL",    "DECIMALS",    "DECLARE",     "DEFAULT",    "DEFINE",
    "DELETE",     "DELETED",     "DELIMITED",   "DELIMITERS", "DESCENDING",
    "DESIGN",     "DEVELOPMENT", "DEVICE",      "DIF",        "DIFFERENCE",
    "DIR",        "DIRECTORY",   "DISKSPACE",   "DISPLAY",    "DISTINCT",
    "DMY",        "DO",          "DOHISTORY",   "DOUBLE",     "DOW",
    "DROP",       "DTOC",        "DTOR",        "DTOS",       "ECHO",
    "EDIT",       "EEMS",        "EGA25",       "EGA43",      "EJECT",
    "ELSE",       "ENCRYPTION",  "END",         "ENDCASE",    "ENDDO",
    "ENDIF",      "ENDPRINTJOB", "ENDSCAN",     "ENDTEXT",    "ENVIRONMENT",
    "EOF",        "ERASE",       "ERROR",       "ERSET",      "ESCAPE",
    "EXACT",      "EXCEPT",      "EXCLUSIVE",   "EXISTS",     "EXIT",
    "EXP",        "EXPORT",      "EXPSIZE",     "EXTENDED",   "FASTCRT",
    "FIELD",      "FIELDS",      "FILE",        "FILES",      "FILL",
    "FILTER",     "FIND",        "FIXED",       "FKLABEL",    "FKMAX",
    "FLOAT",      "FLOCK",       "FLOOR",       "FOR",        "FORM",
    "FORMAT",     "FORMFEED",    "FOUND",       "FREEZE",     "FROM",
    "FULLPATH",   "FUNCTION",    "FV",          "FW2",        "GET",
    "GETENV",     "GETS",        "GO",          "GOTO",       "GRANT",
    "GROUP",      "HAVING",      "HEADING",     "HEIGHT",     "HELP",
    "HF",         "HIGHLIGHT",   "HISTORY",     "HOURS",      "IF",
    "IIF",        "IMPORT",      "IN",          "INDEX",      "INDEXBYTES",
    "INDEXES",    "INFORMATION", "INKEY",       "INPUT",      "INSERT",
    "INSTRUCT",   "INT",         "INTEGER",     "INTENSITY",  "INTO",
    "ISALPHA",    "ISCOLOR",     "ISLOWER",     "ISMARKED",   "ISUPPER",
    "JOIN",       "KEEP",        "KEY",         "LABEL",      "LAN",
    "LAST",       "LASTKEY",     "LEFT",        "LEN",        "LIKE",
    "LINE",       "LINEFEEDS",   "LINENO",      "LIST",       "LKSYS",
    "LOAD",       "LOCATE",      "LOCK",        "LOG",        "LOG10",
    "LOGICAL",    "LOGOUT",      "LOOKUP",      "LOOP",       "LOWER",
    "LTRIM",      "LUPDATE",     "MACRO",       "MARGIN",     "MARK",
    "MASTER",     "MAX",         "MDX",         "MDY",        "MEMLINES",
    "MEMO",       "MEMORY",      "MEMOWIDTH",   "MENU",       "MENUS",
    "MESSAGE",    "MESSAGES",    "MIN",         "MLINE",      "MOD",
    "MODIFY",     "MONO",        "MONO43",      "MONTH",      "MOVE",
    "MVBLKSIZE",  "MVMAXBLKS",   "NDX",         "NEAR",       "NETWORK",
    "NEXT",       "NOAPPEND",    "NOCLEAR",     "NODELETE",   "NOEDIT",
    "NOEJECT",    "NOFOLLOW",    "NOINIT",      "NOMENU",     "NONE",
    "NORMAL",     "NOTE",        "NOUPDATE",    "NPV",        "NUMBER",
    "NUMERIC",    "ODOMETER",    "OF",          "OFF",        "ON",
    "OPEN",       "OPTION",      "ORDER",       "OS",         "OTHERWISE",
    "OVERWRITE",  "PACK",        "PAD",         "PAGE",       "PANEL",
    "PARAMETERS", "PATH",        "PAUSE",       "PAYMENT",    "PCOL",
    "PDRIVER",    "PFS",         "PI",          "PICTURE",    "PLAIN",
    "PLAY",       "POINT",       "POPUP",       "POPUPS",     "PRECISION",
    "PRINTER",    "PRINTJOB",    "PRINTSTATUS", "PRIVATE",    "PRIVILEGES",
    "PRN",        "PROCEDURE",   "PROGRAM",     "PROMPT",     "PROTECT",
    "PROW",       "PUBLIC",      "PV",          "QUERY",      "QUIT",
    "RAND",       "RANDOM",      "RANGE",       "READ",       "READERROR",
    "READKEY",    "RECALL",      "RECCOUNT",    "RECNO",      "RECOUNT",
    "RECSIZE",    "REFRESH",     "REINDEX",     "RELATION",   "RELEASE",
    "RENAME",     "REPLACE",     "REPLICATE",   "REPORT",     "REPROCESS",
    "RESET",      "RESETCRT",    "RESTORE",     "RESUME",     "RETRY",
    "RETURN",     "REVOKE",      "RIGHT",       "RLOCK",      "ROLLBACK",
    "ROUND",      "ROW",         "RPD",         "RTBLKSIZE",  "RTMAXBLKS",
    "RTOD",       "RTRIM",       "RUN",         "RUNSTATS",   "RUNTIME",
    "SAFETY",     "SAMPLE",      "SAVE",        "SAY",        "SCAN",
    "SCOREBOARD", "SCREEN",      "SDF",         "SEEK",       "SELECT",
    "SELECTION",  "SEPARATOR",   "SET",         "SHOW",       "SIGN",
    "SIN",        "SINGLE",      "SKIP",        "SMALLINT",   "SORT",
    "SOUNDEX",    "SPACE",       "SPOOL",       "SQL",        "SQLDATABASE",
    "SQLHOME",    "SQRT",        "STATUS",      "STD",        "STEP",
    "STORE",      "STR",         "STRUCTURE",   "STUFF",      "STYLE",
    "SUBSTR",     "SUM",         "SUMMARY",     "SUSPEND",    "SYLK",
    "SYNONYM",    "TABLE",       "TAG",         "TALK",       "TAN",
    "TEDIT",      "TEMP",        "TEXT",        "TIME",       "TITLE",
    "TITLES",     "TO",          "TOP",         "TOTAL",      "TRANSACTION",
    "TRANSFORM",  "TRAP",        "TRIM",        "TYPE",       "TYPEAHEAD",
    "UNION",      "UNIQUE",      "UNLOAD",      "UNLOCK",     "UPDATE",
    "UPPER",      "USE",         "USER",        "USERS",      "VAL",
    "VALID",      "VAR",         "VARREAD",     "VERSION",    "VIEW",
    "WAIT",       "WHEN",        "WHERE",       "WHILE",      "WIDTH",
    "WINDOW",     "WINDOWS",     "WITH",        "WKS",        "WP",
    "YEAR",       "ZAP",         "_ALIGNMENT",  "_BOX",       "_INDENT",
    "_LMARGIN",   "_PADADVANCE", "_PAGENO",     "_PBPAGE",    "_PCOLNO",
    "_PCOPIES",   "_PDRIVER",    "_PECODE",     "_PEJECT",    "_PEPAGE",
    "_PFORM",     "_PLENGTH",    "_PLINENO",    "_PLOFFSET",  "_PPITCH",
    "_PQUALITY",  "_PSCODE",     "_PSPACING",   "_PWAIT",     "_RMARGIN",
    "_TABS",      "_WRAP",       "\xff",
};

// The first eight bytes of a text as one number, the first byte highest and zeros after the
// end. Two texts whose numbers differ sort as their numbers do (a zero after the end stands
// where the shorter text, a prefix, sorts first), so most probes need one comparison.
constexpr uint64_t PrefixKey(std::string_view text) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < text.size() ? uint8_t(text[i]) : 0u);
  return key;
}

constexpr std::array<uint64_t, kKeywordCount + 1> kPrefixKeys = [] {
  std::array<uint64_t, kKeywordCount + 1> keys{};
  for (size_t k = 0; k < keys.size(); ++k) keys[k] = PrefixKey(kKeywords[k]);
  return keys;
}();

// CompareBytes of keyword k and a word: the search runs for every word scanned.
int CompareKeyword(size_t k, std::string_view word, uint64_t wordKey) {
  if (kPrefixKeys[k] != wordKey) return kPrefixKeys[k] < wordKey ? -1 : 1;
  return CompareBytes(kKeywords[k], word);
}

}  // namespace

// Every entry but the sentinel, which no word equals. Built before main; no word is looked up
// while the program's objects are built.
const KeywordHash kKeywordHash(
    std::span<const std::string_view>(kKeywords).subspan(1, kKeywordCount - 1), 1);

int FindKeyword(std::string_view word) {
  return kKeywordHash.Find(word);
}

int FindScannedKeyword(const Word& word) {
  static_assert(sizeof(word.chars) >= 16, "the hash reads sixteen bytes of the word");
  return kKeywordHash.FindInBuffer(word.view());
}

std::string_view KeywordAt(int k) {
  if (k < 1 || k > kKeywordCount) return {};
  return kKeywords[size_t(k)];
}

std::string_view KeywordAt(const Dialect& dialect, int k) {
  size_t extra = size_t(k - kKeywordCount - 1);
  if (k > kKeywordCount) return extra < dialect.keywords.size() ? dialect.keywords[extra] : "";
  return KeywordAt(k);
}

int FindDialectKeyword(const Dialect& dialect, std::string_view word) {
  int own = FindOwnKeyword(dialect, word);
  return own == 0 ? 0 : kKeywordCount + own;
}

// Both bounds move on equality, so a match ends the search on its entry; a word that is not
// in the table rests on the last entry probed.
int LookupKeyword(std::string_view word) {
  int low = 1;
  int high = kKeywordCount;
  int middle = 0;
  const uint64_t wordKey = PrefixKey(word);
  while (low <= high) {
    middle = (low + high) / 2;
    int order = CompareKeyword(size_t(middle), word, wordKey);
    if (order <= 0) low = middle + 1;
    if (order >= 0) high = middle - 1;
  }
  return middle;
}

// The search rests on entry m only for a word between entries m - 1 and m + 1, and every word
// between ENDSCAN and ENVIRONMENT begins with "EN": any other word cannot rest on ENDTEXT.
int LookupWordInText(std::string_view word) {
  static_assert(kEndtext == 133, "ENDSCAN and ENVIRONMENT are the entries either side");
  if (word.size() < 2 || word[0] != 'E' || word[1] != 'N') return 0;
  return LookupKeyword(word) == kEndtext ? kEndtext : 0;
}
