// Program bytes as HTML: decoded from code page 437 and escaped, so that no byte of a program
// can become markup; and names as they stand in ids and fragments.
#pragma once

#include <string>
#include <string_view>

// Appends the bytes as text: CP437 decoded to UTF-8, "<", ">", "&", '"' and "'" escaped, byte
// 0 as a blank and the other control bytes as their CP437 glyphs.
void AppendHtmlText(std::string& out, std::string_view bytes);
std::string HtmlText(std::string_view bytes);
// A name for an id or a fragment: letters, digits, "_", "-" and "." as they are, any other
// byte as "~" and two hex digits, so that the same name always gives the same id.
std::string IdText(std::string_view name);
