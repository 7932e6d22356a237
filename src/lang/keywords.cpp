// The keyword tables: word lists per role and dialect, merged once into one sorted table that
// a binary search reads.
#include "lang/keywords.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace lang {

namespace {

// Answers whether a word is a command, a clause or a builtin function in a dialect, taking
// abbreviations of four letters or more. Table merges the word lists into one sorted set of
// entries, and Answers asks it once about every prefix that may stand for a keyword and stores the
// results in a hash table. After that a query goes through AnswerOf, which raises the word to
// upper case, probes the hash table and remembers the last word per thread. The public functions
// only pick their part of the stored answer. The lists must be in upper case, and the dialect
// masks must agree with the numbering of Lang.
constexpr uint8_t kDbase = 1, kFoxpro = 2, kClipper = 4, kAll = 7;

// Relies on Lang numbering dbase, foxpro and clipper as 0, 1 and 2: foxpro then gives 1 << 1 = 2,
// which is kFoxpro. Answers uses the same numbers as array indexes, so reordering Lang means
// changing the masks as well.
uint8_t Bit(Lang lang) {
  return uint8_t(1u << uint8_t(lang));
}

// The mask in langs limits a word to its dialects. SCAN carries kDbase | kFoxpro, which is 3, so a
// query for Clipper gets Command::none.
struct CommandWord {
  std::string_view word;
  Command command;
  uint8_t langs;
};

// The statements the reader acts on.
constexpr CommandWord kCommands[] = {
    {"IF", Command::ifCmd, kAll},
    {"ELSEIF", Command::elseIf, kClipper},
    {"ELSE", Command::elseCmd, kAll},
    {"ENDIF", Command::endIf, kAll},
    {"DO", Command::doCmd, kAll},
    {"ENDDO", Command::endDo, kAll},
    {"CASE", Command::caseCmd, kAll},
    {"OTHERWISE", Command::otherwise, kAll},
    {"ENDCASE", Command::endCase, kAll},
    {"FOR", Command::forCmd, kAll},
    {"NEXT", Command::next, kAll},
    {"ENDFOR", Command::endFor, kAll},
    {"WHILE", Command::whileCmd, kClipper},
    {"SCAN", Command::scan, kDbase | kFoxpro},
    {"ENDSCAN", Command::endScan, kDbase | kFoxpro},
    {"BEGIN", Command::begin, kAll},
    {"END", Command::end, kAll},
    {"ENDSEQUENCE", Command::endSequence, kClipper},
    {"RECOVER", Command::recover, kClipper},
    {"ALWAYS", Command::always, kClipper},
    {"SWITCH", Command::switchCmd, kClipper},
    {"ENDSWITCH", Command::endSwitch, kClipper},
    {"DEFINE", Command::define, kAll},
    {"ENDDEFINE", Command::endDefine, kFoxpro},
    {"CLASS", Command::classCmd, kClipper},
    {"ENDCLASS", Command::endClass, kClipper},
    {"CREATE", Command::create, kAll},
    {"WITH", Command::with, kFoxpro | kClipper},
    {"ENDWITH", Command::endWith, kFoxpro | kClipper},
    {"TRY", Command::tryCmd, kFoxpro | kClipper},
    {"CATCH", Command::catchCmd, kFoxpro | kClipper},
    {"FINALLY", Command::finallyCmd, kFoxpro | kClipper},
    {"ENDTRY", Command::endTry, kFoxpro | kClipper},
    {"TEXT", Command::text, kAll},
    {"ENDTEXT", Command::endText, kAll},
    {"PRINTJOB", Command::printjob, kDbase | kFoxpro},
    {"ENDPRINTJOB", Command::endPrintjob, kDbase | kFoxpro},
    {"PROCEDURE", Command::procedure, kAll},
    {"FUNCTION", Command::function, kAll},
    {"ENDPROC", Command::endProc, kFoxpro},
    {"ENDFUNC", Command::endFunc, kFoxpro},
    {"METHOD", Command::method, kClipper},
    {"STATIC", Command::staticCmd, kClipper},
    {"INIT", Command::init, kClipper},
    {"EXIT", Command::exitCmd, kAll},
    {"PROTECTED", Command::protectedCmd, kFoxpro},
    {"HIDDEN", Command::hidden, kFoxpro},
    {"PARAMETERS", Command::parameters, kAll},
    {"LPARAMETERS", Command::lparameters, kFoxpro},
    {"PRIVATE", Command::privateCmd, kAll},
    {"PUBLIC", Command::publicCmd, kAll},
    {"LOCAL", Command::local, kFoxpro | kClipper},
    {"MEMVAR", Command::memvar, kClipper},
    {"FIELD", Command::field, kClipper},
    {"DIMENSION", Command::dimension, kFoxpro | kClipper},
    {"DECLARE", Command::declare, kAll},
    {"EXTERNAL", Command::external, kFoxpro | kClipper},
    {"REQUEST", Command::request, kClipper},
    {"ANNOUNCE", Command::announce, kClipper},
    {"RELEASE", Command::release, kAll},
    {"STORE", Command::store, kAll},
    {"SET", Command::set, kAll},
    {"RETURN", Command::returnCmd, kAll},
    {"ACCEPT", Command::accept, kAll},
    {"INPUT", Command::input, kAll},
    {"WAIT", Command::wait, kAll},
    {"COUNT", Command::count, kAll},
    {"SUM", Command::sum, kAll},
    {"AVERAGE", Command::average, kAll},
    {"CALCULATE", Command::calculate, kAll},
    {"REPLACE", Command::replace, kAll},
    {"ON", Command::on, kAll},
    {"RUN", Command::run, kAll},
};

// Other statements: the first word is a keyword, the reader marks their names.
constexpr std::string_view kOtherCommands =
    "ACTIVATE APPEND ASSIST BROWSE CALL CANCEL CHANGE CLEAR CLOSE COMPILE CONTINUE CONVERT "
    "COPY DEACTIVATE DEBUG DELETE DIR DIRECTORY DISPLAY EDIT EJECT ERASE EXPORT FIND GO GOTO "
    "HELP IMPORT INDEX INSERT JOIN KEYBOARD LABEL LIST LOAD LOCATE LOGOUT LOOP MODIFY MOVE MENU "
    "PACK PLAY PROTECT QUIT READ RECALL REINDEX RENAME REPORT RESET RESTORE RESUME RETRY "
    "ROLLBACK RUN SAVE SEEK SELECT SHOW SKIP SORT SUSPEND TOTAL TYPE UNLOCK UPDATE USE ZAP "
    "ALTER BEGIN CREATE DROP GRANT REVOKE "
    // FoxPro
    "ADD CD CHDIR COMPILE DODEFAULT FLUSH GATHER HIDE MD MKDIR MOUSE NODEFAULT POP PUSH RD "
    "RMDIR SCATTER SIZE THROW ZOOM RAISEEVENT BLANK "
    // Clipper and Harbour
    "ANNOUNCE COMMIT CLS DEVPOS BREAK ";

// Clauses that an operand follows.
constexpr std::string_view kOperandClauses =
    "TO WITH SAY GET PICTURE VALID WHEN COLOR RANGE FOR WHILE ALIAS INDEX ORDER TAG OF ON FROM "
    "FIELDS LIKE EXCEPT STEP NEXT RECORD MESSAGE ERROR PROMPT DEFAULT AT TITLE INTO AS WINDOW "
    "POPUP PAD BAR MENU FONT STYLE HEADING OBJECT USING CLASS INHERIT EACH IN BY "
    "FUNCTION FORM ENCRYPTION TRIM TIMEOUT SIZE ";
// Clauses that stand alone.
constexpr std::string_view kFlagClauses =
    "REST EXCLUSIVE SHARED NEW READONLY ADDITIVE NOUPDATE OFF BLANK DELIMITED SDF UNIQUE "
    "DESCENDING ASCENDING NOSHOW NOWAIT NOCLEAR CLEAR DOUBLE PANEL NOOPTIMIZE NOEDIT NOAPPEND "
    "NODELETE NOMENU STRUCTURE EXTENDED CANDIDATE COMPACT NOCONSOLE PLAIN NOEJECT SUMMARY "
    "ENVIRONMENT LINKED NOREAD NORMAL NOFOLLOW NOINIT NOCLOSE TEXTMERGE PRETEXT AGAIN IN GROW "
    "FLOAT "
    "ZOOM CLOSE NONE SHADOW MINIMIZE SYSTEM SAVE NOLINK SKIP "
    // COPY TO f TYPE SDF, APPEND FROM f TYPE XLS
    "TYPE XLS DIF SYLK WK1 WKS FOXPLUS XL5 XL8 ";
// Flags that may be abbreviated (@ ... CLEA TO, USE ... EXCL).
constexpr std::string_view kAbbreviatedFlags =
    "CLEAR EXCLUSIVE ADDITIVE DELIMITED STRUCTURE SHARED BLANK ";
// Flags even where an operand is due (TO PRINTER, RELEASE ALL).
constexpr std::string_view kAnywhereClauses =
    "ALL PRINTER SCREEN FILE ARRAY CURSOR MEMVAR MASTER DBF TABLE DATABASES TAG NOWAIT NOSHOW ";

// Builtin functions of every dialect.
constexpr std::string_view kFunctions =
    "IF ABS ACOS ALIAS ASC AT ATAN ATN2 BOF CDOW CEILING CHR CMONTH COL COS CTOD DATE DAY DBF "
    "DELETED DISKSPACE DOW DTOC DTOR DTOS EOF ERROR EXP FIELD FILE FKLABEL FKMAX FLOCK FLOOR "
    "FOUND FV GETENV IIF INKEY INT ISALPHA ISCOLOR ISLOWER ISMARKED ISUPPER KEY LASTKEY LEFT LEN "
    "LIKE LINENO LOG LOG10 LOOKUP LOWER LTRIM LUPDATE MAX MDX MDY MEMLINES MESSAGE MIN MLINE MOD "
    "MONTH NDX NETWORK ORDER OS PAYMENT PCOL PI PRINTSTATUS PROGRAM PROW PV RAND READKEY "
    "RECCOUNT RECNO RECSIZE REPLICATE RIGHT RLOCK ROLLBACK ROUND ROW RTOD RTRIM SEEK SELECT SET "
    "SIGN SIN SOUNDEX SPACE SQRT STR STUFF SUBSTR TAG TAN TIME TRANSFORM TRIM TYPE UPPER USER "
    "VAL VARREAD VERSION YEAR ALLTRIM EMPTY PADC PADL PADR RAT STRTRAN USED FCLOSE FCOUNT "
    "FCREATE FOPEN FREAD FSEEK FWRITE CURDIR ADEL ADIR AFIELDS AINS ACOPY ASCAN ASORT SECONDS "
    "KEYBOARD DESCEND EVAL VALTYPE ";
// Adds the FoxPro bit to whatever a word already has. ISDIGIT stands here and in the Clipper list,
// so it ends up with 2 | 4 = 6, and repeating a word of the common list changes nothing.
constexpr std::string_view kFoxproFunctions =
    "ACLASS ADDBS ADDPROPERTY AELEMENT ALEN ALINES AMEMBERS AMOUSEOBJ ASUBSCRIPT ATC BETWEEN "
    "BINDEVENT CAPSLOCK CHRTRAN CREATEOBJECT CTOT CURSORGETPROP CURSORSETPROP DATETIME "
    "DBUSED DEBUGOUT DODEFAULT EVALUATE EVL EXECSCRIPT FEOF FFLUSH FGETS FILETOSTR FORCEEXT "
    "FORCEPATH FPUTS FULLPATH GETDIR GETFILE GETWORDCOUNT GETWORDNUM GOMONTH INDEXSEEK INLIST "
    "INPUTBOX ISBLANK ISDIGIT ISNULL JUSTEXT JUSTFNAME JUSTPATH JUSTSTEM LOCFILE MESSAGEBOX "
    "NEWOBJECT NVL OCCURS PEMSTATUS PROPER PUTFILE RAISEEVENT REQUERY SQLCONNECT SQLDISCONNECT "
    "SQLEXEC SQLSTRINGCONNECT STRTOFILE SYS TABLEREVERT TABLEUPDATE TTOC VARTYPE WEXIST WONTOP "
    "WOUTPUT WVISIBLE SROWS SCOLS MROW MCOL CNTBAR CNTPAD BAR PAD POPUP PROMPT GETPAD GETBAR "
    "LINENO RGB SUBSTRC LENC STREXTRACT TEXTMERGE CAST ICASE EMPTY FILTER RELATION DBC ";
// Clipper functions count only when written in full, because Answers looks them up without
// abbreviations. A word added to any list must not exceed the 23 characters of
// Answers::Known::key, since copying it there checks no length.
constexpr std::string_view kClipperFunctions =
    "AADD ACHOICE ACLONE AEVAL AFILL ALERT ALTD ARRAY ASIZE ATAIL BIN2I BIN2L BIN2W BREAK "
    "DBAPPEND DBCLEARFILTER DBCLEARINDEX DBCLEARRELATION DBCLOSEALL DBCLOSEAREA DBCOMMIT "
    "DBCOMMITALL DBCREATE DBCREATEINDEX DBDELETE DBEDIT DBEVAL DBFILTER DBGOBOTTOM DBGOTO "
    "DBGOTOP DBRECALL DBREINDEX DBRELATION DBRLOCK DBRUNLOCK DBSEEK DBSELECTAREA DBSETDRIVER "
    "DBSETFILTER DBSETINDEX DBSETORDER DBSETRELATION DBSKIP DBSTRUCT DBUNLOCK DBUNLOCKALL "
    "DBUSEAREA DEVOUT DEVOUTPICT DEVPOS DIRECTORY DISPBEGIN DISPBOX DISPCOUNT DISPEND DISPOUT "
    "DOSERROR ERRORBLOCK ERRORLEVEL ERRORNEW FERASE FERROR FIELDBLOCK FIELDGET FIELDNAME "
    "FIELDPOS FIELDPUT FIELDWBLOCK FREADSTR FRENAME GETACTIVE GETAPPLYKEY GETNEW GETREADER "
    "HARDCR HB_ISNIL I2BIN INDEXEXT INDEXKEY INDEXORD ISDIGIT ISPRINTER L2BIN LASTREC MAXCOL "
    "MAXROW MEMOEDIT MEMOLINE MEMOREAD MEMOTRAN MEMOWRIT MEMVARBLOCK MLCOUNT MLCTOPOS MLPOS "
    "MPOSTOLC NETERR NETNAME NEXTKEY OUTERR OUTSTD PCOUNT PROCLINE PROCNAME QOUT QQOUT READEXIT "
    "READINSERT READKILL READMODAL READUPDATED READVAR RESTSCREEN SAVESCREEN SCROLL SETBLINK "
    "SETCANCEL SETCOLOR SETCURSOR SETKEY SETMODE SETPOS SETPRC STRZERO TBCOLUMNNEW TBROWSEDB "
    "TBROWSENEW TONE UPDATED HB_SECONDS HB_VALTOSTR HB_NTOS HB_ISARRAY HB_ISSTRING HB_ISNUMERIC "
    "HB_ISOBJECT HB_ISBLOCK HB_ISLOGICAL HB_ISDATE HB_HASH HB_HGET HB_HSET HB_HHASKEY HB_AINS "
    "HB_ADEL HB_ASCAN HB_FILEEXISTS HB_DIREXISTS HB_CDPSELECT HB_LANGSELECT HB_GTINFO HB_ATOKENS "
    "HB_STRTOHEX HB_UTF8TOSTR HB_STRTOUTF8 HB_MEMOREAD HB_MEMOWRIT HB_DATETIME HB_TTOC HB_CTOT "
    "HB_DATE HB_MILLISECONDS HB_IDLESLEEP HB_RUN HB_PROCESSRUN HB_PS HB_OSNEWLINE HB_EOL "
    "HB_DEFAULT HB_PVALUE HB_ARRAYTOPARAMS HB_EXECFROMARRAY HB_ISNULL HB_ISHASH HB_NUMTOHEX "
    "HB_HEXTONUM HB_BITAND HB_BITOR HB_BITXOR HB_BITSHIFT HB_RANDOM HB_RANDOMINT HB_FNAMENAME "
    "HB_FNAMEDIR HB_FNAMEEXT HB_FNAMEMERGE HB_FNAMESPLIT HB_DIRBASE HB_CWD HB_GETENV "
    "HB_SETKEY HB_KEYPUT HB_STRFORMAT HB_TOKENGET HB_TOKENCOUNT HB_AT HB_RAT HB_LEFTEQ "
    "HB_ASCIIUPPER HB_ASCIILOWER HB_JSONENCODE HB_JSONDECODE HB_BASE64ENCODE HB_BASE64DECODE "
    "HB_CRC32 HB_MD5 HB_SHA1 HB_SHA256 HB_ZCOMPRESS HB_ZUNCOMPRESS HB_DISPBOX HB_DISPOUTAT "
    "HB_CLOCS2H HB_SCROLL HB_SHADOW HB_COLORINDEX HB_KEYCODE HB_KEYCHAR HB_INKEYSETLAST "
    "ASCAN SELF SUPER NIL __QUIT __KEYBOARD __SETCENTURY __DBZAP __DBPACK __DBCOPYSTRUCT "
    "__MVPUBLIC __MVPRIVATE __MVGET __MVPUT __MVEXIST __ATPROMPT __MENUTO __ACCEPT __WAIT "
    "FILE DIRCHANGE DIRREMOVE MAKEDIR ISDISK CTOT TTOC HB_CLOCKS2SECS VERSION OS GETENV "
    "ERRORINHANDLER QUIT INT TRANSFORM EMPTY ";

// One entry gathers all roles of a word, so SELECT is both a command and a function here, and
// INDEX both a command and a clause. The defaults mean that the word has no such role.
struct Entry {
  std::string word;
  Command command = Command::none;
  uint8_t commandLangs = 0;
  uint8_t functionLangs = 0;
  Clause clause = Clause::none;
  bool abbreviatedFlag = false;
};

// Entries lie in the order they were added until the constructor sorts them at its end. Find
// depends on that sort, so every word has to be entered before it.
class Table {
 public:
  // The order of these passes decides which role wins when a word stands in several lists, so they
  // cannot be swapped freely.
  Table() {
    for (const CommandWord& c : kCommands) {
      Entry& entry = At(c.word);
      entry.command = c.command;
      entry.commandLangs = c.langs;
    }
    ForWords(kOtherCommands, [&](Entry& e) {
      // Both assignments hang on the condition through the comma. ANNOUNCE is in both command
      // lists and so keeps its own command and its limit to Clipper.
      if (e.command == Command::none) e.command = Command::other, e.commandLangs = kAll;
    });
    ForWords(kOperandClauses, [](Entry& e) { e.clause = Clause::operand; });
    ForWords(kFlagClauses, [](Entry& e) {
      // An operand clause wins over a flag: IN stands in both lists and remains an operand clause.
      if (e.clause == Clause::none) e.clause = Clause::flag;
    });
    // Runs after the other two and overwrites them, so TAG changes from operand to anywhere, and
    // NOWAIT from flag to anywhere.
    ForWords(kAnywhereClauses, [](Entry& e) { e.clause = Clause::anywhere; });
    // Kept apart from the clause itself: CLEAR is still a flag, and this only lets CLEA stand for
    // it.
    ForWords(kAbbreviatedFlags, [](Entry& e) { e.abbreviatedFlag = true; });
    ForWords(kFunctions, [](Entry& e) { e.functionLangs |= kAll; });
    ForWords(kFoxproFunctions, [](Entry& e) { e.functionLangs |= kFoxpro; });
    ForWords(kClipperFunctions, [](Entry& e) { e.functionLangs |= kClipper; });
    // Byte order puts all words with a common beginning side by side, the shortest first, and Find
    // walks such a run.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.word < b.word; });
  }

  // The first entry, in byte order, that the upper-case word abbreviates and `accepts`.
  template <typename Accepts>
  const Entry* Find(std::string_view upper, bool abbreviations, Accepts accepts) const {
    // Lands on the first word not less than the one sought, which is where the run of words
    // beginning with it starts. An exact match comes first in that run, so ELSE is met before
    // ELSEIF.
    auto it =
        std::lower_bound(entries_.begin(), entries_.end(), upper,
                         [](const Entry& e, std::string_view w) { return e.word.compare(w) < 0; });
    for (; it != entries_.end() && std::string_view(it->word).starts_with(upper); ++it) {
      bool whole = it->word.size() == upper.size();
      // An entry that fails does not end the search. DELE as a function passes over DELETE, which
      // is only a command, and finds DELETED. Below four letters only the whole word counts.
      if ((whole || (abbreviations && upper.size() >= 4)) && accepts(*it, whole)) return &*it;
    }
    return nullptr;
  }

 private:
  Entry& At(std::string_view word) {
    // A plain scan, because the entries are not sorted yet while the lists are being read.
    for (Entry& e : entries_)
      if (e.word == word) return e;
    // May move the whole vector, so a reference from an earlier call is no longer valid
    // afterwards. Callers finish with one entry before asking for the next.
    entries_.push_back(Entry{std::string(word)});
    return entries_.back();
  }

  template <typename Action>
  void ForWords(std::string_view words, Action action) {
    size_t pos = 0;
    while (pos < words.size()) {
      size_t end = words.find(' ', pos);
      if (end == std::string_view::npos) end = words.size();
      // The check skips the empty piece between two blanks. At adds words it has not met, so a
      // list can bring in new entries as well as extend old ones.
      if (end > pos) action(At(words.substr(pos, end - pos)));
      pos = end + 1;
    }
  }

  std::vector<Entry> entries_;

 public:
  const std::vector<Entry>& entries() const { return entries_; }
};

// Every answer for every word that has one, found once: each prefix of a keyword that may
// stand for it (four letters or more, or the whole word) with its command per dialect, its
// clause and whether it is a builtin function per dialect. Looking a word up is then one
// hash probe; a word that is no keyword's prefix finds an empty slot.
class Answers {
 public:
  // The arrays are indexed by the number of the dialect. The clause is single because clause words
  // do not depend on the dialect.
  struct Answer {
    Command command[3] = {Command::none, Command::none, Command::none};
    Clause clause = Clause::none;
    bool function[3] = {false, false, false};
  };

  // The table is needed only while this runs; the answers are copied out of its entries, so no
  // pointer into it outlives the constructor.
  Answers() {
    Table table;
    std::vector<std::string> words;
    // PROCEDURE gives PROC, PROCE and so on up to the full nine letters, six words in all, while
    // IF gives only itself.
    for (const Entry& e : table.entries())
      for (size_t n = std::min<size_t>(4, e.word.size()); n <= e.word.size(); ++n)
        words.push_back(e.word.substr(0, n));
    // Different keywords share prefixes, such as DBSE from DBSEEK and DBSELECTAREA. Sorting brings
    // equal ones together, so that unique leaves one of each.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    // Grows to a power of two at least three times the number of words. The power of two lets a
    // mask replace the remainder, and the empty slots this leaves are what ends a probe for an
    // unknown word.
    size_t size = 1;
    while (size < words.size() * 3) size <<= 1;
    slots_.assign(size, 0);
    for (const std::string& word : words) {
      Known known;
      known.length = uint8_t(word.size());
      // The key has no terminating zero; the length stored beside it says where it ends.
      std::copy(word.begin(), word.end(), known.key);
      for (Lang lang : {Lang::dbase, Lang::foxpro, Lang::clipper}) {
        uint8_t bit = Bit(lang);
        // Takes the first word in byte order that is a command in this dialect. ENDS therefore
        // means ENDSCAN in FoxPro but ENDSEQUENCE in Clipper, which has no ENDSCAN.
        const Entry* c = table.Find(
            word, true, [bit](const Entry& e, bool) { return (e.commandLangs & bit) != 0; });
        known.answer.command[int(lang)] = c ? c->command : Command::none;
        // SUBS stands for SUBSTR in dBASE and FoxPro, but in Clipper a shortened name is not taken
        // for the builtin.
        known.answer.function[int(lang)] =
            table.Find(word, lang != Lang::clipper, [bit](const Entry& e, bool) {
              return (e.functionLangs & bit) != 0;
            }) != nullptr;
      }
      // Operand clauses and the listed flags may be shortened, other clauses must be whole. CLEA
      // thus counts as CLEAR, but PRIN does not count as PRINTER.
      const Entry* clause = table.Find(word, true, [](const Entry& e, bool whole) {
        return e.clause == Clause::operand || e.abbreviatedFlag ||
               (e.clause != Clause::none && whole);
      });
      known.answer.clause = clause ? clause->clause : Clause::none;
      uint64_t hash = HashOf(word);
      size_t mask = slots_.size() - 1;
      size_t i = hash & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      // The upper half holds the tag and the lower half the position in known_ plus one, so a
      // filled slot is never 0, the mark of an empty one. The lower half has room for 65535 words,
      // and the number must be taken before the word is appended.
      slots_[i] = uint32_t(Tag(hash)) << 16 | uint32_t(known_.size() + 1);
      known_.push_back(known);
    }
  }

  // The answers for an upper-case word, or nullptr. The slots (4 bytes each, a tag of the hash
  // and an index) stay in the cache; most words are names that no slot's tag matches.
  const Answer* Of(std::string_view upper) const {
    uint64_t hash = HashOf(upper);
    uint16_t tag = Tag(hash);
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      uint32_t slot = slots_[i];
      if (slot == 0) return nullptr;
      // A different tag rules the word out without reading known_; the probe moves on, since the
      // word may still lie in a later slot.
      if (slot >> 16 != tag) continue;
      const Known& known = known_[(slot & 0xFFFF) - 1];
      // Different words can share a tag, so length and letters have the last say.
      if (known.length == upper.size() && std::equal(upper.begin(), upper.end(), known.key))
        return &known.answer;
    }
  }

 private:
  struct Known {
    char key[23];
    uint8_t length = 0;
    Answer answer;
  };

  // Used both for filling and for looking up, so the two must see the same upper-case bytes. The
  // unsigned loop variable keeps bytes from 128 up from being widened as negative numbers, and the
  // product wraps at 64 bits.
  static uint64_t HashOf(std::string_view upper) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : upper) hash = (hash ^ c) * 1099511628211ull;
    return hash;
  }
  // Takes the top 16 bits, while the slot position comes from the lowest ones, so words that meet
  // in one slot still tend to differ in their tags.
  static uint16_t Tag(uint64_t hash) { return uint16_t(hash >> 48); }

  std::vector<uint32_t> slots_;
  // Does not change once the constructor is done, which keeps the pointers that Of returns valid.
  std::vector<Known> known_;
};

// Built on the first call, and only once even when several threads arrive together. The object
// then stays until the program ends, so callers may keep pointers into it.
const Answers& TheAnswers() {
  static const Answers answers;
  return answers;
}

// The answers for a word as written, or nullptr.
const Answers::Answer* AnswerOf(std::string_view word) {
  // No stored key is longer than 23, so a longer word cannot match. The limit also protects the
  // two buffers below, which are filled without another check.
  if (word.empty() || word.size() > 23) return nullptr;
  // A statement asks about one word two or three times in a row (clause, command, function).
  thread_local char lastWord[23];
  // Zero matches no word, since empty ones have already left, so the first call on a thread goes
  // on to the table.
  thread_local size_t lastSize = 0;
  thread_local const Answers::Answer* lastAnswer = nullptr;
  // Compares the word as written, so "If" after "IF" is looked up again. The dialect plays no
  // part, as an answer covers all three, and a remembered nullptr is returned just as well.
  if (word.size() == lastSize && std::memcmp(word.data(), lastWord, lastSize) == 0)
    return lastAnswer;
  std::memcpy(lastWord, word.data(), word.size());
  lastSize = word.size();
  char upper[23];
  for (size_t i = 0; i < word.size(); ++i) upper[i] = UpperByte(word[i]);
  return lastAnswer = TheAnswers().Of(std::string_view(upper, word.size()));
}

}  // namespace

// Works without the tables, for a keyword the caller supplies in upper case; the word may be in
// either case. Against PROCEDURE, "proc" passes and "pro" is too short, while a keyword of under
// four letters must be given in full.
bool Abbreviates(std::string_view word, std::string_view keyword) {
  size_t least = keyword.size() < 4 ? keyword.size() : 4;
  if (word.size() < least || word.size() > keyword.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperByte(word[i]) != keyword[i]) return false;
  return true;
}

Command CommandOf(std::string_view word, Lang lang) {
  const Answers::Answer* answer = AnswerOf(word);
  // Command::none covers two cases: a word that is not in the tables, and one that is no command
  // in this dialect.
  return answer ? answer->command[int(lang)] : Command::none;
}

Clause ClauseOf(std::string_view word, Lang) {
  const Answers::Answer* answer = AnswerOf(word);
  // The dialect makes no difference here, since the answer holds one clause for all of them.
  return answer ? answer->clause : Clause::none;
}

bool IsBuiltinFunction(std::string_view word, Lang lang) {
  const Answers::Answer* answer = AnswerOf(word);
  // The first test guards against words without an answer, such as most variable names; the second
  // picks the flag of the dialect.
  return answer && answer->function[int(lang)];
}

}  // namespace lang
