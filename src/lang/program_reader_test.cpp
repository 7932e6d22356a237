// Tests of ReadProgram: small programs written for each construct, read through the real
// reader, their facts checked field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lang/program_facts.h"

namespace lang {
namespace {

// The depth after each line, blank-separated.
std::string Depths(const ProgramFacts& facts) {
  std::string out;
  for (const LineFacts& line : facts.lines) {
    if (!out.empty()) out += ' ';
    out += std::to_string(line.depthAfter);
  }
  return out;
}

// The definitions as "NAME line:column-end" (methods qualified), blank-separated.
std::string Definitions(const ProgramFacts& facts) {
  std::string out;
  for (const Definition& d : facts.definitions) {
    if (!out.empty()) out += ' ';
    out += facts.QualifiedName(d) + " " + std::to_string(d.beginLine) + ":" +
           std::to_string(d.place.column) + "-" + std::to_string(d.endLine);
  }
  return out;
}

const char* CallKindName(CallKind kind) {
  switch (kind) {
    case CallKind::program:
      return "do";
    case CallKind::file:
      return "file";
    case CallKind::setProcedure:
      return "setproc";
    case CallKind::function:
      return "fn";
    case CallKind::include:
      return "include";
    case CallKind::form:
      return "form";
    case CallKind::dynamic:
      return "dynamic";
  }
  return "?";
}

// The calls as "kind:TARGET" (a builtin function marked with !), blank-separated.
std::string Calls(const ProgramFacts& facts) {
  std::string out;
  for (const Call& c : facts.calls) {
    if (!out.empty()) out += ' ';
    out += CallKindName(c.kind);
    if (c.target != kNoName) out += ":" + std::string(facts.Text(c.target));
    if (c.builtin) out += "!";
  }
  return out;
}

// The distinct names of refs (or members), sorted, blank-separated.
std::string Names(const ProgramFacts& facts, const std::vector<NameRef>& refs) {
  std::vector<std::string> names;
  for (const NameRef& r : refs) names.push_back(std::string(facts.Text(r.name)));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// Every place points at its name, in any letter case.
void ExpectPlacesPointAtNames(std::string_view text, const ProgramFacts& facts) {
  std::vector<std::string_view> lines;
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  auto at = [&](uint32_t line, uint32_t column, size_t length) {
    std::string s(lines.at(line - 1).substr(column - 1, length));
    for (char& c : s) c = UpperByte(c);
    return s;
  };
  for (const NameRef& r : facts.refs)
    EXPECT_EQ(at(r.line, r.column, facts.Text(r.name).size()), facts.Text(r.name)) << text;
  for (const NameRef& r : facts.members)
    EXPECT_EQ(at(r.line, r.column, facts.Text(r.name).size()), facts.Text(r.name)) << text;
  for (const Definition& d : facts.definitions)
    EXPECT_EQ(at(d.place.line, d.place.column, d.place.length), facts.Text(d.name)) << text;
  for (const Call& c : facts.calls)
    if (c.target != kNoName) {
      EXPECT_EQ(at(c.place.line, c.place.column, c.place.length), facts.Text(c.target)) << text;
    }
}

struct Case {
  Lang lang;
  const char* text;
  const char* depths;       // the depth after each line
  const char* definitions;  // nullptr: not checked
  const char* calls;
  const char* names;  // variables
  const char* members;
};

constexpr Lang D = Lang::dbase, F = Lang::foxpro, C = Lang::clipper;

TEST(ReadProgram, Constructs) {
  const Case cases[] = {
      // Blocks open from a statement's first word, whatever the line holds.
      {D, "IF a = \"?\"\nz = 1\nENDIF", "1 1 0", "", "", "A Z", ""},
      {D, "DO WHILE f(@x) .AND. y = '@'\nENDDO", "1 0", "", "fn:F", "X Y", ""},
      {D, "? \"IF x\", [DO WHILE]\n@ 1,1 SAY 'IF'", "0 0", "", "", "", ""},
      // Clipper's inline IF( is a function, in an expression or as a statement.
      {C, "x := IF(a, 1, 2)\nIF(b, f(), g())\nIF (c)\nENDIF", "0 0 1 0", "",
       "fn:IF! fn:IF! fn:F fn:G", "A B C X", ""},
      {F, "x = IIF(a, 1, 2)", "0", "", "fn:IIF!", "A X", ""},
      // A tab before * is a comment; its words and apostrophe are no code.
      {D, "\t* FOR example, IF you don't\nx = 'a'", "0 0", "", "", "X", ""},
      // The remark after ENDIF and ENDDO is no code.
      {D, "IF a\nENDIF it's done\nDO WHILE b\nENDDO (b)\nx = 1", "1 0 1 0 0", "", "", "A B X", ""},
      // A UTF-8 byte order mark before the first line is no name, and the line's first word
      // still begins its statement; places count the mark's bytes.
      {C, "\xEF\xBB\xBFx := 1\ny := 2", "0 0", "", "", "X Y", ""},
      {D, "\xEF\xBB\xBF* note\nPROC a\nRETU", "0 0 0", "A 2:6-3", "", "", ""},
      // [...] is a literal unless a subscript.
      {D, "? [Enter the date]\na[2] = b[1]\n@ 1,1 SAY [it's] GET c", "0 0 0", "", "", "A B C", ""},
      // #xcommand and its continuation lines are preprocessor text.
      {C, "#xcommand DEFAULT <v> TO <x> => ;\n  IF <v> == NIL ; <v> := <x> ; END\nx := 1", "0 0 0",
       "", "", "X", ""},
      // ENDF is ENDFOR in a loop, ENDFUNC elsewhere (FoxPro).
      {F, "FOR i = 1 TO 3\nENDF\nFUNCTION f\nRETURN 1\nENDF", "1 0 0 0 0", "F 3:10-5", "", "I", ""},
      {C, "FOR i := 1 TO n STEP 2\nNEXT i", "1 0", "", "", "I N", ""},
      // ; then blanks, tabs or a comment continues the statement.
      {D, "IF a .AND. ;  \t\n   b\nENDIF", "1 1 0", "", "", "A B", ""},
      {F, "IF a .AND. ; && more\n   b\nENDIF", "1 1 0", "", "", "A B", ""},
      // PROC and FUNC in any case, STATIC and INIT prefixes, names with _ or bytes above 127.
      {D, "DO Mensmeio\nPROC MENSMEIO\nRETU\nfunc _pegopcao\nreturn .T.", "0 0 0 0 0",
       "MENSMEIO 2:6-3 _PEGOPCAO 4:6-5", "do:MENSMEIO", "", ""},
      {C, "STATIC FUNCTION f(a, b)\nRETURN a\nINIT PROCEDURE \xE9t\xE9\nRETURN", "0 0 0 0",
       "F 1:17-2 \xE9T\xE9 3:16-4", "", "A B", ""},
      // Harbour classes: CLASS and CREATE CLASS up to ENDCLASS, METHOD ... CLASS bodies.
      {C,
       "CLASS TFoo FROM TBar\n  DATA nSize INIT 0\n  METHOD New() CONSTRUCTOR\nENDCLASS\n"
       "METHOD New() CLASS TFoo\n  ::nSize := 1\nRETURN Self",
       "1 1 1 0 0 0 0", "TFOO 1:7-4 TFOO:NEW 5:8-7", "", "", "NEW NSIZE"},
      {C, "FUNCTION Main()\nRETURN NIL\nCREATE CLASS TBaz\n  VAR x\nENDCLASS\nMETHOD Run\nRETURN 1",
       "0 0 1 1 0 0 0", "MAIN 1:10-2 TBAZ 3:14-5 TBAZ:RUN 6:8-7", "", "", "X"},
      // FoxPro classes: DEFINE CLASS with its methods, ENDPROC ending each.
      {F,
       "DEFINE CLASS frm AS Form\n  Caption = 'x'\n  PROCEDURE Init\n    THIS.Show()\n"
       "  ENDPROC\n  PROCEDURE cmdOk.Click\n  ENDPROC\nENDDEFINE",
       "1 1 1 1 1 1 1 0", "FRM 1:14-8 FRM.INIT 3:13-5 FRM.CMDOK.CLICK 6:13-7", "", "",
       "CAPTION SHOW"},
      {F, "FUNCTION f(a AS String) AS Integer\nRETURN a", "0 0", "F 1:10-2", "", "A", ""},
      // FoxPro EXTERNAL lists are declarations, not definitions.
      {F, "EXTERNAL PROCEDURE a, b\nx = 1", "0 0", "", "", "X", ""},
      // Abbreviations are keywords only where the statement makes them so.
      {D, "STOR 1 TO x\nDO WHIL x < LEN(y)\nENDD\nSELE 1\nREPL nome WITH x", "0 1 0 0 0", "",
       "fn:LEN!", "NOME X Y", ""},
      {D, "PARAMETERS MOD,FIL,COL\n@ 1,1 SAY col PICT '99'", "0 0", "", "", "COL FIL MOD", ""},
      {C, "col := 1\nkey := line + mod", "0 0", "", "", "COL KEY LINE MOD", ""},
      // Operators glued to names.
      {F, "IF !EMPTY(x).AND.!llok.OR.nfcli\nENDIF", "1 0", "", "fn:EMPTY!", "LLOK NFCLI X", ""},
      {F, "IF a AND NOT b OR c THEN\nENDIF\nx = 'q' $ y IN z", "1 0 0", "", "", "A B C X Y Z", ""},
      // Members and sends are no variables.
      {C, "oErr:Description := 1\n? oErr:Args[1], ::nValue, a->b, M->c, FIELD->d", "0 0", "", "",
       "C D OERR", "ARGS B DESCRIPTION NVALUE"},
      {F, "loForm.Text1.Value = m.name + !flag", "0", "", "", "FLAG LOFORM NAME", "TEXT1 VALUE"},
      // Words of comments, literals and TEXT are no code.
      {D, "TEXT\nIF it's time\nENDTEXT\nx = 1 && IF y", "1 1 0 0", "", "", "X", ""},
      {C, "/* IF a\n DO WHILE b */ x := 1 // IF c", "0 0", "", "", "X", ""},
      // _C is _C.
      {D, "_C = C + 1", "0", "", "", "C _C", ""},
      // Calls: DO name, DO name.PRG, DO ... WITH, dynamic calls, DO FORM.
      {F,
       "DO SUB.PRG\nDO pega WITH a, b\nDO (gcDir + 'X.SPR')\nDO &cProg\nDO FORM frmMain\n"
       "x = &fn.(1)",
       "0 0 0 0 0 0", "", "file:SUB.PRG do:PEGA dynamic dynamic form:FRMMAIN dynamic",
       "A B CPROG FN GCDIR X", ""},
      // DO FORM of a name expression names no program FORM.
      {F, "DO FORM (lcForm)\nDo Form (m.f) WITH x", "0 0", "", "dynamic dynamic", "F LCFORM X", ""},
      // A FoxPro DO of a function's value is dynamic; the function is still called.
      {F, "DO EVALUATE('cPrg')\nDO ALLTRIM(cScr) WITH 1", "0 0", "",
       "dynamic fn:EVALUATE! dynamic fn:ALLTRIM!", "CSCR", ""},
      {D, "SET PROCEDURE TO lib\nON ERROR DO errs WITH ERROR()", "0 0", "",
       "setproc:LIB do:ERRS fn:ERROR!", "", ""},
      // RELEASE PROCEDURE and RELEASE CLASSLIB name files, no variables; they load nothing.
      {F, "RELEASE PROCEDURE lib\nSET PROCEDURE TO a ADDITIVE\nRELEASE CLASSLIB vcx", "0 0 0", "",
       "setproc:A", "", ""},
      // A DO of a file other than a program names the file as written.
      {F, "DO a4tracking.exe\nDO tools.app WITH x", "0 0", "", "file:A4TRACKING.EXE file:TOOLS.APP",
       "X", ""},
      {D, "DO a4tracking.exe", "0", "", "file:A4TRACKING.EXE", "", ""},
      // FiveWin's DLL FUNCTION declares a function of a DLL: its name is defined, its
      // arguments are parameters, the types and the calling convention are no variables.
      {C,
       "DLL STATIC FUNCTION f(h AS WORD) AS LONG PASCAL LIB \"x.dll\"\n"
       "DLL32 FUNCTION g(n AS LONG, c AS STRING) AS BOOL PASCAL FROM \"G\" LIB \"y.dll\"",
       "0 0", "F 1:21-1 G 2:16-2", "", "C H N", ""},
      {C, "#include \"inkey.ch\"\n#ifdef __HARBOUR__\nIF a\n#else\nIF b\n#endif\nENDIF",
       "0 0 1 1 1 1 0", "", "include:INKEY.CH", "A", ""},
      // Declarations.
      {C, "LOCAL a := b, c[10]\nPRIVATE ALL LIKE m*\nFIELD d IN e", "0 0 0", "", "", "A B C D", ""},
      // Clipper blocks: SWITCH, BEGIN SEQUENCE, WHILE, END of any kind; the end of a command
      // of the program's own is none.
      {C,
       "SWITCH n\nCASE 1\nEND\nBEGIN SEQUENCE\nRECOVER USING e\nEND SEQUENCE\nWHILE .T.\n"
       "ENDDO\nDEFINE WINDOW w\nEND WINDOW",
       "1 1 0 1 1 0 1 0 0 0", "", "", "E N", ""},
      {D, "DO CASE\nCASE a\nOTHERWISE\nENDCASE", "1 1 1 0", "", "", "A", ""},
      // FoxPro's SQL: keywords, tables and aliases are no variables.
      {F, "SELECT a, c.b FROM cust c, ord WHERE a = x INTO CURSOR tmp", "0", "", "", "A X", "B"},
      // Words that end a command or stand for its object.
      {F, "CLEAR GETS\nWAIT WINDOW 'x' NOWAIT\nSUM REST a TO b\nDEFINE WINDOW w FROM 1,1 TO 2,2",
       "0 0 0 0", "", "", "A B", ""},
      // The routines of an #else branch are indexed; its other code is text.
      {C, "#ifdef X\nPROCEDURE a(x)\n#else\nPROCEDURE a()\nIF y\n#endif\nRETURN", "0 0 0 0 0 0 0",
       "A 2:11-2 A 4:11-7", "", "X", ""},
      {C,
       "#ifdef X\nMETHOD New() CLASS T\n#else\nMETHOD New( a ) CLASS T\n  METHOD Old()\n#endif\n"
       "RETURN Self",
       "0 0 0 0 0 0 0", "T:NEW 2:8-2 T:NEW 4:8-7", "", "A", ""},
      // INLINE METHOD ... ENDMETHOD holds code inside a class's body.
      {C, "CLASS T\n  INLINE METHOD New()\n    IF x\n    END IF\n  ENDMETHOD\nENDCLASS",
       "1 1 2 1 1 0", "T 1:7-6", "", "X", "NEW"},
      // Harbour's END takes any word where its block began; END DATABASE ends a command of
      // the program's own.
      {C, "IF a\n   x := 1\nend id\nIF b\n   DEFINE TABLE t\n   END DATABASE t\nENDIF",
       "1 1 0 1 1 1 0", "", "", "A B X", ""},
      // The << expressions >> a FoxPro text merges use names.
      {F,
       "TEXT TO lc TEXTMERGE NOSHOW\n<td><<m.cName>> <<THIS.nSize>> <<Upper(x)>></td>\nENDTEXT\n"
       "\\ <<y>> if z\nTEXT\n<<w>>\nENDTEXT",
       "1 1 0 0 1 1 0", "", "", "CNAME LC X Y", "NSIZE"},
      // BEGIN and END TRANSACTION are no block; a && comment ended by ; goes on (FoxPro).
      {F, "BEGIN TRANSACTION\nIF a &&;\n  ENDIF\nEND TRANSACTION\nENDIF", "0 1 1 1 0", "", "", "A",
       ""},
      // Commands a Harbour program defines: DEFAULT, and clauses of its own commands.
      {C, "DEFAULT x TO 1, y := 2\nPrint 01, 15 Get a Pict \"99\" Valid f(a)\nSET KEY 28 TO Help",
       "0 0 0", "", "fn:F do:HELP", "A X Y", ""},
      {D, "@ 1,2 CLEA TO 3,4\nUSE a EXCL", "0 0", "", "", "A", ""},
      {D, "APPE BLAN\nCOPY TO &arq TYPE SDF\nAPPEND FROM f TYPE XLS\n? type", "0 0 0 0", "", "",
       "ARQ F TYPE", ""},
      {C,
       "BEGIN SEQUENCE\nDEFINE DATABASE o\n   FIELD NAME \"A\" TYPE \"C\" LEN 2 OF o\n"
       "END DATABASE o\nRECOVER\nEND SEQUENCE",
       "1 1 1 1 1 0", "", "", "O", ""},
      {C, "SWITCH n\nCASE 1\nDEFAULT\nEND\nDEFAULT :nType := 2", "1 1 1 0 0", "", "", "N", "NTYPE"},
      {C, "FIELD NAME \"a\" TYPE \"C\" LEN 3 OF oDbf\nACTIVATE DIALOG oDlg CENTER ON INIT f(x)",
       "0 0", "", "fn:F", "ODBF X", ""},
      {C, "@ 1,1 SAY TOTAL PICT '99'\n@ 2,2 BITMAP oBmp SIZE 20, 20 NO BORDER OF oDlg", "0 0", "",
       "", "OBMP ODLG TOTAL", ""},
      {F, "REPLACE item WITH 1, size WITH 2\nSCATTER FIELDS LIKE PIK* TO laPik\nUSE a IN 0",
       "0 0 0", "", "", "A ITEM LAPIK SIZE", ""},
      {C, "REDEFINE BUTTON oBtn ;\n  ID IDOK ;\n  OF ::oDialog ;\n  ACTION ( f(x) )", "0 0 0 0", "",
       "fn:F", "OBTN X", "ODIALOG"},
      // FoxPro's window, menu and bar clauses before their operands are no names, nor the ON
      // or OFF that ends a SET; a field named like a clause stays a name.
      {F,
       "BROWSE FIELDS a WINDOW w1 ;\n  IN WINDOW w2 NOMENU\nSET MARK OF BAR nBar OF (cPop) .T.\n"
       "SET STATUS BAR ON\nDEFINE WINDOW w3 AT 0,0 SIZE 10, nCols\nBLANK\n"
       "INDEX ON order TAG order\nSORT TO window ON a",
       "0 0 0 0 0 0 0 0", "", "", "A CPOP NBAR NCOLS ORDER W1 W2 WINDOW", ""},
      // A routine ends the blocks left open before it.
      {D, "PROCEDURE a\nIF x\nPROCEDURE b\nRETURN", "0 1 0 0", "A 1:11-2 B 3:11-4", "", "X", ""},
  };
  for (const Case& c : cases) {
    ProgramFacts facts = ReadProgram(c.text, c.lang);
    EXPECT_EQ(Depths(facts), c.depths) << c.text;
    if (c.definitions) {
      EXPECT_EQ(Definitions(facts), c.definitions) << c.text;
    }
    EXPECT_EQ(Calls(facts), c.calls) << c.text;
    EXPECT_EQ(Names(facts, facts.refs), c.names) << c.text;
    EXPECT_EQ(Names(facts, facts.members), c.members) << c.text;
    ExpectPlacesPointAtNames(c.text, facts);
  }
}

TEST(ReadProgram, LineEnds) {
  struct Case {
    std::string_view text;
    size_t lines;
  } cases[] = {{"", 0},
               {"a", 1},
               {"a\n", 1},
               {"a\r\nb\rc\n", 3},
               {"a\n\nb", 3},
               {"a\r\rb", 3},
               {"a\n\x1A"
                "b\nc",
                1}};
  for (const Case& c : cases)
    EXPECT_EQ(ReadProgram(c.text, Lang::dbase).lines.size(), c.lines) << c.text;
}

TEST(ReadProgram, DefinitionsEndBeforeTheNextAndCallsKnowTheirs) {
  ProgramFacts facts = ReadProgram(
      "DO a\nPROCEDURE a\n  DO b\n  RETURN\n\n* b follows\nPROCEDURE b\nx = f()\n", Lang::dbase);
  ASSERT_EQ(facts.definitions.size(), 2u);
  EXPECT_EQ(facts.definitions[0].endLine, 4u);
  EXPECT_EQ(facts.definitions[1].beginLine, 7u);
  EXPECT_EQ(facts.definitions[1].endLine, 8u);
  ASSERT_EQ(facts.calls.size(), 3u);
  EXPECT_EQ(facts.calls[0].definition, -1);
  EXPECT_EQ(facts.calls[1].definition, 0);
  EXPECT_EQ(facts.calls[2].definition, 1);
  ASSERT_EQ(facts.refs.size(), 1u);
  EXPECT_TRUE(facts.refs[0].assigned);
  EXPECT_EQ(facts.refs[0].definition, 1);
}

TEST(ReadProgram, DeclarationsAndAssignments) {
  ProgramFacts facts = ReadProgram(
      "PARAMETERS p\nPRIVATE q\nSTORE 1 TO r\nIF s = 1\n  t = 2\nENDIF\nEXTERNAL PROCEDURE u",
      Lang::foxpro);
  struct Expected {
    const char* name;
    Declared declaration;
    bool assigned;
    bool outside;
  } expected[] = {{"P", Declared::parameter, false, true},
                  {"Q", Declared::privateVar, false, true},
                  {"R", Declared::no, true, true},
                  {"S", Declared::no, false, true},
                  {"T", Declared::no, true, false}};
  ASSERT_EQ(facts.refs.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(facts.Text(facts.refs[i].name), expected[i].name);
    EXPECT_EQ(facts.refs[i].declaration, expected[i].declaration) << expected[i].name;
    EXPECT_EQ(facts.refs[i].assigned, expected[i].assigned) << expected[i].name;
    EXPECT_EQ(facts.refs[i].outsideBlocks, expected[i].outside) << expected[i].name;
  }
  ASSERT_EQ(facts.declarations.size(), 1u);
  EXPECT_EQ(facts.Text(facts.declarations[0].name), "U");
  EXPECT_EQ(facts.declarations[0].place.line, 7u);
  EXPECT_EQ(facts.declarations[0].place.column, 20u);
}

TEST(ReadProgram, SpansAndLineFlags) {
  ProgramFacts facts = ReadProgram("IF x = 1 && note\n  ? 'a', y:z\nENDIF\n", Lang::clipper);
  auto kinds = [&](uint32_t line) {
    std::string out;
    for (const Span& s : facts.SpansOf(line))
      out += std::to_string(s.column) + ":" + std::to_string(uint32_t(s.length)) + "=" +
             std::to_string(int(s.Kind())) + " ";
    return out;
  };
  // keyword 0, name 1, comment 2, literal 3, number 4, op 5, member 7.
  EXPECT_EQ(kinds(1), "1:2=0 4:1=1 6:1=5 8:1=4 10:7=2 ");
  EXPECT_EQ(kinds(2), "5:3=3 10:1=1 12:1=7 ");
  EXPECT_EQ(kinds(3), "1:5=0 ");
  EXPECT_EQ(facts.lines[0].flags & (kLineOpens | kLineCode | kLineComment),
            kLineOpens | kLineCode | kLineComment);
  EXPECT_EQ(facts.lines[2].flags & kLineCloses, kLineCloses);
  ASSERT_EQ(facts.blocks.size(), 1u);
  EXPECT_EQ(facts.blocks[0].beginLine, 1u);
  EXPECT_EQ(facts.blocks[0].endLine, 3u);
  EXPECT_TRUE(facts.blocks[0].closed);
}

TEST(ReadProgram, NamesPastColumn255AreKeptWithTheirPlaces) {
  std::string text = "IF x\n  y = \"" + std::string(300, 'a') + "\" + zLongName\nENDIF";
  ProgramFacts facts = ReadProgram(text, Lang::dbase);
  EXPECT_EQ(Depths(facts), "1 1 0");
  ASSERT_EQ(facts.refs.size(), 3u);
  EXPECT_EQ(facts.Text(facts.refs[2].name), "ZLONGNAME");
  EXPECT_EQ(facts.refs[2].line, 2u);
  EXPECT_EQ(facts.refs[2].column, 2u + 5u + 302u + 3u);  // "  y = ", the literal, " + "
  ExpectPlacesPointAtNames(text, facts);
}

TEST(ReadProgram, FaultyBlocksShowInTheDepths) {
  ProgramFacts facts = ReadProgram("ENDIF\nIF a\nIF b\nENDIF", Lang::dbase);
  EXPECT_EQ(facts.lowestDepth, -1);
  EXPECT_EQ(facts.finalDepth, 0);
  ASSERT_EQ(facts.blocks.size(), 2u);
  EXPECT_FALSE(facts.blocks[0].closed);
  EXPECT_EQ(facts.blocks[0].endLine, 4u);
}

}  // namespace
}  // namespace lang
