// The dialects: the keywords each adds to the dBASE table and the block rules of its
// statements. The words come from the languages' documented commands, clauses and functions.
#include "source/dialect.h"

#include "source/keyword_hash.h"

namespace {

using R = BlockRole;

// FoxPro 2.x and Visual FoxPro.
// clang-format off
constexpr std::string_view kFoxproKeywords[] = {
    ".NULL.", "ACLASS", "ACOPY", "ADDBS", "ADDPROPERTY", "ADEL", "ADIR", "AELEMENT", "AFIELDS",
    "AFTER", "AINS", "ALEN", "ALINES", "ALLTRIM", "AMEMBERS", "AMOUSEOBJ", "AS", "ASCAN", "ASORT",
    "ASSERT", "ASUBSCRIPT", "ATC", "AUTOYIELD", "BARS", "BINDEVENT", "CANDIDATE", "CATCH", "CHDIR",
    "CHRTRAN", "CLASS", "CONNECTION", "CREATEOBJECT", "CTOT", "CURDIR", "CURSOR", "CURSORGETPROP",
    "CURSORSETPROP", "CYCLE", "DATABASE", "DATETIME", "DEBUGOUT", "DIMENSION", "DODEFAULT", "EACH",
    "EMPTY", "ENDDEFINE", "ENDFOR", "ENDFUNC", "ENDPROC", "ENDSELECT", "ENDTRY", "ENDWITH",
    "EVALUATE", "EVENTS", "EVL", "EXECSCRIPT", "EXTERNAL", "FCLOSE", "FCOUNT", "FCREATE", "FEOF",
    "FFLUSH", "FGETS", "FILETOSTR", "FINALLY", "FONT", "FOOTER", "FOPEN", "FORCEEXT", "FORCEPATH",
    "FPUTS", "FREAD", "FREE", "FSEEK", "FWRITE", "GATHER", "GETDIR", "GETFILE", "GETWORDCOUNT",
    "GETWORDNUM", "GOMONTH", "GROW", "HIDDEN", "HIDE", "ICON", "INDEXSEEK", "INLIST", "INPUTBOX",
    "ISNULL", "JUSTEXT", "JUSTFNAME", "JUSTPATH", "JUSTSTEM", "KEYBOARD", "LIBRARY", "LOCAL",
    "LOCFILE", "LPARAMETERS", "MEMVAR", "MESSAGEBOX", "MINIMIZE", "MKDIR", "MODAL", "MOUSE",
    "MOVER", "MULTILOCKS", "MULTISELECT", "NEWOBJECT", "NOCLOSE", "NOCONSOLE", "NODEFAULT",
    "NOFILTER", "NOFLOAT", "NOGROW", "NOMARGIN", "NOMINIMIZE", "NOMODIFY", "NOOPTIMIZE",
    "NOSHADOW", "NOSHOW", "NOTIFY", "NOWAIT", "NOZOOM", "NULL", "NVL", "OCCURS", "PADC", "PADL",
    "PADR", "PADS", "PEMSTATUS", "POP", "PRETEXT", "PRIMARY", "PROPER", "PROTECTED", "PUSH",
    "PUTFILE", "RAISEEVENT", "RAT", "READWRITE", "REFERENCES", "RELATIVE", "REQUERY", "RMDIR",
    "SCATTER", "SCHEME", "SCROLL", "SECONDS", "SETALL", "SHADOW", "SHORTCUT", "SHUTDOWN", "SIZE",
    "SQLCONNECT", "SQLDISCONNECT", "SQLEXEC", "SQLSTRINGCONNECT", "STATIC", "STRTOFILE", "STRTRAN",
    "SYS", "SYSTEM", "TABLEREVERT", "TABLES", "TABLEUPDATE", "TEXTMERGE", "THIS", "THISFORM",
    "THISFORMSET", "THROW", "TIMEOUT", "TRY", "TTOC", "USED", "VARTYPE", "ZOOM",
};
// clang-format on

// Clipper 5 and Harbour.
// clang-format off
constexpr std::string_view kClipperKeywords[] = {
    "AADD", "ACCEPT", "ACHOICE", "ACLONE", "ACOPY", "ADEL", "ADIR", "AEVAL", "AFIELDS", "AFILL",
    "AINS", "ALERT", "ALLTRIM", "ALTD", "ANNOUNCE", "ASCAN", "ASIZE", "ASORT", "ATAIL", "BIN2I",
    "BIN2L", "BIN2W", "BREAK", "CLASS", "CLS", "COMMIT", "CURDIR", "DBAPPEND", "DBCLEARFILTER",
    "DBCLEARINDEX", "DBCLEARRELATION", "DBCLOSEALL", "DBCLOSEAREA", "DBCOMMIT", "DBCOMMITALL",
    "DBCREATE", "DBCREATEINDEX", "DBDELETE", "DBEDIT", "DBEVAL", "DBFILTER", "DBGOBOTTOM",
    "DBGOTO", "DBGOTOP", "DBRECALL", "DBREINDEX", "DBRELATION", "DBRLOCK", "DBRUNLOCK", "DBSEEK",
    "DBSELECTAREA", "DBSETDRIVER", "DBSETFILTER", "DBSETINDEX", "DBSETORDER", "DBSETRELATION",
    "DBSKIP", "DBSTRUCT", "DBUNLOCK", "DBUNLOCKALL", "DBUSEAREA", "DESCEND", "DEVOUT",
    "DEVOUTPICT", "DEVPOS", "DISPBEGIN", "DISPBOX", "DISPCOUNT", "DISPEND", "DISPOUT", "DOSERROR",
    "EACH", "ELSEIF", "EMPTY", "ENDCLASS", "ENDFOR", "ENDSEQUENCE", "ENDSWITCH", "ERRORBLOCK",
    "ERRORLEVEL", "ERRORNEW", "EVAL", "EXTERNAL", "FCLOSE", "FCOUNT", "FCREATE", "FERASE",
    "FERROR", "FIELDBLOCK", "FIELDGET", "FIELDNAME", "FIELDPOS", "FIELDPUT", "FIELDWBLOCK",
    "FOPEN", "FREAD", "FREADSTR", "FRENAME", "FSEEK", "FWRITE", "GETACTIVE", "GETAPPLYKEY",
    "GETNEW", "GETREADER", "HARDCR", "HB_ISNIL", "I2BIN", "INDEXEXT", "INDEXKEY", "INDEXORD",
    "INHERIT", "INIT", "INLINE", "ISDIGIT", "ISPRINTER", "KEYBOARD", "L2BIN", "LASTREC", "LOCAL",
    "MAXCOL", "MAXROW", "MEMOEDIT", "MEMOLINE", "MEMOREAD", "MEMOTRAN", "MEMOWRIT", "MEMVAR",
    "MEMVARBLOCK", "METHOD", "MLCOUNT", "MLCTOPOS", "MLPOS", "MPOSTOLC", "NETERR", "NETNAME",
    "NEXTKEY", "NIL", "NOSNOW", "OUTERR", "OUTSTD", "PADC", "PADL", "PADR", "PCOUNT", "PROCLINE",
    "PROCNAME", "QOUT", "QQOUT", "RAT", "READEXIT", "READINSERT", "READKILL", "READMODAL",
    "READUPDATED", "READVAR", "RECOVER", "REQUEST", "RESTSCREEN", "SAVESCREEN", "SCROLL",
    "SECONDS", "SELF", "SEQUENCE", "SETBLINK", "SETCANCEL", "SETCOLOR", "SETCURSOR", "SETKEY",
    "SETMODE", "SETPOS", "SETPRC", "STATIC", "STRTRAN", "STRZERO", "SUPER", "SWITCH",
    "TBCOLUMNNEW", "TBROWSEDB", "TBROWSENEW", "TONE", "UPDATED", "USED", "USING", "VALTYPE",
};
// clang-format on

constexpr BlockRule kFoxproRules[] = {
    {"FOR", "", R::opens},
    {"NEXT", "", R::closes},
    {"ENDFOR", "", R::closes},
    {"DEFINE", "CLASS", R::opens},
    {"ENDDEFINE", "", R::closes},
    {"WITH", "", R::opens},
    {"ENDWITH", "", R::closes},
    {"TRY", "", R::opens},
    {"CATCH", "", R::middle},
    {"FINALLY", "", R::middle},
    {"ENDTRY", "", R::closes},
    {"ENDPROC", "", R::endsProcedure},
    {"ENDFUNC", "", R::endsProcedure},
};

// The order matters for END: its rules with a second word stand before the bare one, which would
// otherwise match first and close whatever is innermost. The second word belongs to the rule, so
// the WHILE in END WHILE does not open a level as a WHILE at the start of a statement does. BEGIN
// has no bare rule, so BEGIN with a word other than SEQUENCE leaves the levels alone.
constexpr BlockRule kClipperRules[] = {
    {"FOR", "", R::opens},           {"NEXT", "", R::closes},
    {"ENDFOR", "", R::closes},       {"WHILE", "", R::opens},
    {"BEGIN", "SEQUENCE", R::opens}, {"RECOVER", "", R::middle},
    {"ENDSEQUENCE", "", R::closes},  {"ELSEIF", "", R::middle},
    {"SWITCH", "", R::opensCase},    {"ENDSWITCH", "", R::closesCase},
    {"END", "CASE", R::closesCase},  {"END", "SWITCH", R::closesCase},
    {"END", "SEQUENCE", R::closes},  {"END", "IF", R::closes},
    {"END", "WHILE", R::closes},     {"END", "", R::closesInnermost},
    {"CREATE", "CLASS", R::opens},   {"CLASS", "", R::opens},
    {"ENDCLASS", "", R::closes},
};

// Builds the lookup table from a short list: "#." sets entries 35 and 46 and leaves the other 254
// false. The cast to uint8_t keeps a character above 127 from becoming a negative index where char
// is signed.
constexpr std::array<bool, 256> Marks(std::string_view characters) {
  std::array<bool, 256> marks{};
  for (char c : characters) marks[uint8_t(c)] = true;
  return marks;
}

// Everything not named here keeps its default: no keywords, no rules, no marks and all switches
// off. Lookups in this dialect therefore find nothing of their own, and the dBASE table alone
// decides.
const Dialect kDbase{.name = "dbase", .title = ""};

// The marks go with the switches: "#" for hashLines, "." for memberDots and logicalDots. The
// general byte table counts "#" and "/" as plain bytes that start nothing, so a switch that relies
// on one of them needs its mark as well. The keywords and rules are spans over the arrays above
// and copy nothing; those arrays last as long as the program.
const Dialect kFoxpro{.name = "foxpro",
                      .title = "FoxPro",
                      .keywords = kFoxproKeywords,
                      .rules = kFoxproRules,
                      .marks = Marks("#."),
                      .hashLines = true,
                      .memberDots = true,
                      .logicalDots = true,
                      .namedAfterKeyword = true};

// Here "/" is marked too, for the slash comments. "!" needs no mark for bangIsNot, as the general
// byte table already counts it among the bytes that can start something. memberDots stays off, so
// the dot is marked for logicalDots alone.
const Dialect kClipper{.name = "clipper",
                       .title = "Clipper",
                       .keywords = kClipperKeywords,
                       .rules = kClipperRules,
                       .marks = Marks("#/."),
                       .slashComments = true,
                       .hashLines = true,
                       .parenCalls = true,
                       .bangIsNot = true,
                       .logicalDots = true,
                       .namedAfterKeyword = true,
                       .startsAtFirstRoutine = true};

// A table that outgrows the room stops the build. Only the number of words is checked here; their
// ascending order and their absence from the dBASE table are left to the dialect tests.
static_assert(std::size(kFoxproKeywords) <= kDialectKeywordRoom);
static_assert(std::size(kClipperKeywords) <= kDialectKeywordRoom);

}  // namespace

// Returns the same object at every call. FindOwnKeyword tells the dialects apart by address, so
// callers should hand on this reference or its address; a copy would miss the hash and be searched
// word by word, with the same result.
const Dialect& DbaseDialect() {
  return kDbase;
}
const Dialect& FoxproDialect() {
  return kFoxpro;
}
const Dialect& ClipperDialect() {
  return kClipper;
}

// The comparison is exact, so "Clipper" with a capital gives nullptr, and a caller has to check
// for that before using the result. A new dialect is selectable by name only once it is in this
// list.
const Dialect* FindDialect(std::string_view name) {
  for (const Dialect* d : {&kDbase, &kFoxpro, &kClipper})
    if (d->name == name) return d;
  return nullptr;
}

// The word must come in capitals, as it stands in the tables; in small letters it is not found.
// Places count from 1, which leaves 0 for no match: in the FoxPro table ".NULL." gives 1 and
// "ACLASS" gives 2.
int FindOwnKeyword(const Dialect& dialect, std::string_view word) {
  if (&dialect == &kFoxpro) {
    // Built at the first lookup in this dialect and kept for the rest of the program. Each hash
    // belongs to one keyword array, hence a separate one per dialect.
    static const KeywordHash hash(kFoxproKeywords, 1);
    return hash.Find(word);
  }
  if (&dialect == &kClipper) {
    static const KeywordHash hash(kClipperKeywords, 1);
    return hash.Find(word);
  }
  // Reached by a dialect without a hash of its own. For dBASE the list is empty and the result is
  // 0; a dialect added without a hash would still get the same numbering, only more slowly.
  for (size_t i = 0; i < dialect.keywords.size(); ++i)
    if (dialect.keywords[i] == word) return int(i) + 1;
  return 0;
}

// A rule without a second word accepts whatever follows. In Clipper, END with IF passes over the
// rules for CASE, SWITCH and SEQUENCE and stops at END IF, while END with X falls through to the
// bare END. The caller can tell from the rule's next whether the second word was used up.
// Statements that do not touch the block levels give nullptr, and so does FoxPro's DEFINE followed
// by POPUP. The pointer leads into the static rule table and stays valid.
const BlockRule* FindBlockRule(const Dialect& dialect, std::string_view word,
                               std::string_view nextWord) {
  for (const BlockRule& rule : dialect.rules)
    if (rule.word == word && (rule.next.empty() || rule.next == nextWord)) return &rule;
  return nullptr;
}
