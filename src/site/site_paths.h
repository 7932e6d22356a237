// Where each page of the application's site stands and how one page links another. A program
// file's page is named after the file as it is on disk, in the same subfolders
// (lib/SHARED.PRG gives lib/SHARED.PRG.html); the site's own pages stand at its top. Links are
// relative, so that the folder works where it is copied and from file://.
#pragma once

#include <string>
#include <string_view>

namespace site {

// The page of a program file, from its path relative to the application's folder. A file whose
// page would take the name of one of the site's own pages (a program named "index" with no
// extension) has ".file" before the ".html".
std::string PageOfFile(std::string_view path);
// What leads from a page back to the site's top: "" at the top, "../" per subfolder.
std::string UpToTop(std::string_view page);
// A path as it stands in an href: the bytes of a name that a URL would read otherwise
// (blanks, "#", "?", "%", quotes, bytes above 127, ...) as %XX; "/" stays.
std::string UrlPath(std::string_view path);
// The href from page `from` to `to`#`fragment` (both relative to the top; no fragment when
// empty).
std::string Href(std::string_view from, std::string_view to, std::string_view fragment = {});
// The fragment of a source line: "L12".
std::string LineId(long line);

}  // namespace site
