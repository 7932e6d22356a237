// Program bytes as HTML text and names as ids.
#include "html/html_text.h"

#include <gtest/gtest.h>

#include "output/code_page.h"

// These rows use HtmlText's default charset, where byte 0x82 is e acute and comes out as the UTF-8
// pair C3 A9. Text that already looks like an entity is escaped again, so its ampersand is not
// lost.
TEST(HtmlText, EscapesMarkupAndDecodesTheCodePage) {
  struct Case {
    std::string bytes, html;
  } cases[] = {
      {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
      {"\"x\" + 'y'", "&quot;x&quot; + &#39;y&#39;"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"&amp;", "&amp;amp;"},
      {"caf\x82", "caf\xC3\xA9"},                                // 130 is e acute
      {"\xB3\xC4\xDA", "\xE2\x94\x82\xE2\x94\x80\xE2\x94\x8C"},  // box lines
      {"\xE1\xFF", "\xC3\x9F\xC2\xA0"},                          // sharp s, no-break space
      {std::string("a\0b", 3),
       "a\xE2\x90\x80"
       "b"},  // control bytes as their pictures
      {"\x01\x7F", "\xE2\x90\x81\xE2\x90\xA1"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlText(c.bytes), c.html) << c.bytes;
  // The same letter is byte 0xE9 here, so the result depends on the charset passed in, while the
  // markup is still escaped.
  CodePage latin1;
  ASSERT_TRUE(LoadCodePage("iso-8859-1", latin1));
  EXPECT_EQ(HtmlText("caf\xE9 <", MakeHtmlCharset(latin1)), "caf\xC3\xA9 &lt;");
}

TEST(HtmlText, IdsKeepNamesAndEncodeOtherBytes) {
  EXPECT_EQ(IdText("CUST_NO"), "CUST_NO");
  EXPECT_EQ(IdText("M.TOTAL"), "M.TOTAL");
  // A byte that cannot stay becomes a tilde and its two hex digits: the quote is 0x22, the
  // less-than sign 0x3C.
  EXPECT_EQ(IdText("A\"B<"), "A~22B~3C");
  EXPECT_EQ(IdText("\xFE"
                   "X"),
            "~FEX");
}

// A block given room keeps what it holds, and takes that much more without moving: a page's
// block does not double past the room it was given.
TEST(HtmlOut, RoomReservedIsRoomKept) {
  HtmlOut out;
  out += "<pre>";
  out.Reserve(1000);
  EXPECT_EQ(out.str(), "<pre>");
  const char* const at = out.data();
  for (int i = 0; i < 99; ++i) out += "0123456789";
  EXPECT_EQ(out.data(), at);
  EXPECT_EQ(out.size(), 995u);
  out.Reserve(10);  // less than it has: nothing changes
  EXPECT_EQ(out.data(), at);
  EXPECT_EQ(out.str().substr(0, 15), "<pre>0123456789");
}
