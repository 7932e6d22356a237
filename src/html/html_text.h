// Program bytes as HTML: decoded from code page 437 and escaped, so that no byte of a program
// can become markup; and names as they stand in ids and fragments.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct CodePage;

// What each byte of program text becomes in a page.
struct HtmlCharset {
  std::array<std::string, 256> text;
};

// The bytes of `page` as UTF-8, with "<", ">", "&", '"' and "'" escaped and the control bytes
// shown as the Unicode pictures of them.
HtmlCharset MakeHtmlCharset(const CodePage& page);
// Code page 437, the default.
const HtmlCharset& Cp437Charset();

// Appends the bytes as text of a page.
void AppendHtmlText(std::string& out, std::string_view bytes,
                    const HtmlCharset& charset = Cp437Charset());
std::string HtmlText(std::string_view bytes, const HtmlCharset& charset = Cp437Charset());
// A name for an id or a fragment: letters, digits, "_", "-" and "." as they are, any other
// byte as "~" and two hex digits, so that the same name always gives the same id.
std::string IdText(std::string_view name);
