// The text format: each line gathered as UTF-8, then written without its trailing blanks.
#include "output/text_format.h"

#include <cstring>
#include <string>

namespace {

class PlainText final : public TextFormat {
 public:
  PlainText(const CodePage& programText, bool color) : program_(programText), color_(color) {
    ShowControlsAsPictures(program_);
  }

  void Text(TextWriter&, std::string_view bytes) override { Append(program_, bytes); }
  void Drawn(TextWriter&, std::string_view bytes) override { Append(Cp437Page(), bytes); }

  void Emphasis(TextWriter&, bool bold, bool underline) override {
    if (!color_) return;
    if (bold || underline) {
      line_ += bold && underline ? "\x1b[1;4m" : bold ? "\x1b[1m" : "\x1b[4m";
      emphasised_ = true;
    } else if (emphasised_) {
      line_ += "\x1b[0m";
      emphasised_ = false;
    }
    kept_ = line_.size();
  }

  void LineEnd(TextWriter& w) override {
    line_.resize(kept_);
    line_ += '\n';
    Flush(w);
  }

  void PageBreak(TextWriter&) override {
    line_ += '\f';
    kept_ = line_.size();
  }

  void Finish(TextWriter& w) override {
    line_.resize(kept_);
    Flush(w);
  }

 private:
  // The UTF-8 of each byte; blanks are kept only when something follows them on the line.
  void Append(const CodePage& page, std::string_view bytes) {
    size_t at = line_.size();
    line_.resize(at + bytes.size() * sizeof(CodePage::Entry::bytes));
    char* out = line_.data();
    for (char c : bytes) {
      const CodePage::Entry& entry = page.entries[uint8_t(c)];
      std::memcpy(out + at, entry.bytes, sizeof entry.bytes);
      at += entry.length;
      if (c != ' ') kept_ = at;
    }
    line_.resize(at);
  }

  void Flush(TextWriter& w) {
    TextWriteBytes(w, line_);
    line_.clear();
    kept_ = 0;
  }

  CodePage program_;
  bool color_;
  std::string line_;  // the line so far, UTF-8 and escape codes
  size_t kept_ = 0;   // its length without trailing blanks
  bool emphasised_ = false;
};

}  // namespace

std::unique_ptr<TextFormat> MakeTextFormat(const CodePage& programText, bool color) {
  return std::make_unique<PlainText>(programText, color);
}
