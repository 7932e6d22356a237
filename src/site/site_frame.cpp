/*
 * Builds the HTML around a page's content in a string and writes it to disk. StartPage, the
 * content, then EndPage append to one buffer, which goes out through PageFile, whole by WritePage
 * or piece by piece. Both frame functions need the same `page`, as its depth gives the prefix of
 * their links.
 */
#include "site/site_frame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"
#include "site/site_facts.h"
#include "site/site_paths.h"

namespace site {

void StartPage(std::string& out, std::string_view page, std::string_view title,
               const HtmlCharset& charset) {
  const std::string up = UpToTop(page);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendHtmlText(out, title, charset);
  out += "</title>\n<link rel=\"stylesheet\" href=\"" + up + kStyleSheet + "\">\n";
  out += "</head>\n<body data-root=\"" + up + "\">\n<nav>";
  out += "<a href=\"" + up + kOverviewPage + "\">Overview</a>";
  out += "<a href=\"" + up + kRoutinesPage + "\">Procedures and functions</a>";
  out += "<a href=\"" + up + NamesPageOf("A") + "\">Names</a>";
  out += "<a href=\"" + up + kChecksPage + "\">Checks</a>";
  out += "<form class=\"search\" role=\"search\" action=\"" + up + kOverviewPage + "\">";
  out += "<input id=\"q\" name=\"q\" type=\"search\" autocomplete=\"off\" ";
  out += "placeholder=\"Search names, procedures, files\" aria-label=\"Search\">";
  out += "<ol id=\"hits\"></ol></form></nav>\n<main>\n";
}

void EndPage(std::string& out, std::string_view page) {
  const std::string up = UpToTop(page);
  // Scripts without async or defer run in the order they stand, so the index is set before the
  // search script runs.
  out += "</main>\n<script src=\"" + up + kSearchIndex + "\"></script>\n";
  out += "<script src=\"" + up + kSearchScript + "\"></script>\n</body>\n</html>\n";
}

void AppendLink(std::string& out, std::string_view href, std::string_view text,
                const HtmlCharset& charset) {
  // No href, as CallHref gives for a call that leads nowhere, leaves the text without a link.
  if (href.empty()) {
    AppendHtmlText(out, text, charset);
    return;
  }
  out += "<a href=\"";
  // Goes in as it stands, so the caller must pass it already escaped.
  out += href;
  out += "\">";
  AppendHtmlText(out, text, charset);
  out += "</a>";
}

namespace {

// Makes the subfolders of `page` within `folder`.
void MakeFoldersOf(const std::string& folder, std::string_view page) {
  // For lib/a/X.PRG.html this makes lib, then lib/a; `folder` itself must exist.
  for (size_t slash = page.find('/'); slash != std::string_view::npos;
       slash = page.find('/', slash + 1)) {
    const std::string path = folder + "/" + std::string(page.substr(0, slash));
    // Pages share subfolders, so one that is already there is no fault.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) RaiseIoError(errno, path, true);
  }
}

}  // namespace

PageFile::PageFile(const std::string& folder, std::string_view page)
    : path_(folder + "/" + std::string(page)) {
  MakeFoldersOf(folder, page);
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) RaiseIoError(errno, path_, true);
}

PageFile::~PageFile() {
  if (fd_ >= 0) ::close(fd_);
}

void PageFile::Write(std::string& buffer) {
  std::string_view bytes = buffer;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno, so it is reported as a full disk instead of
    // looping forever.
    if (n <= 0) RaiseIoError(n < 0 ? errno : ENOSPC, path_, true);
    bytes.remove_prefix(size_t(n));
  }
  buffer.clear();
}

void PageFile::Close() {
  const int fd = fd_;
  // Given up before the close, so that the destructor cannot close the same number again after a
  // fault, when it may already belong to another file.
  fd_ = -1;
  if (::close(fd) != 0) RaiseIoError(errno, path_, true);
}

void WritePage(const std::string& folder, std::string_view page, std::string& bytes) {
  PageFile file(folder, page);
  file.Write(bytes);
  file.Close();
}

}  // namespace site
