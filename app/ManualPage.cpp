#include "app/ManualPage.h"

#include <sstream>
#include <vector>

namespace tarvik {
namespace {

const char* const kUsage = "Использование:";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

size_t Indent(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

// A word of capital Cyrillic letters, as the help names what an option takes ("ПАПКА").
bool IsPlaceholder(const std::string& word) {
  size_t letters = 0;
  for (size_t i = 0; i + 1 < word.size(); i += 2) {
    const unsigned char lead = static_cast<unsigned char>(word[i]);
    const unsigned char next = static_cast<unsigned char>(word[i + 1]);
    const bool capital = lead == 0xD0 && ((next >= 0x90 && next <= 0xAF) || next == 0x81);
    if (!capital) return false;
    ++letters;
  }
  return word.size() % 2 == 0 && letters >= 2;
}

// Backslashes written so that roff prints them; inside an option name every '-' is a minus sign,
// which is what a user types, elsewhere it stays a hyphen.
std::string Escaped(const std::string& text, bool minus) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && minus) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// One line of running text: option names in bold, placeholders in italics.
std::string Marked(const std::string& text) {
  std::string out;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (!out.empty()) out += ' ';
    const size_t start = word.find_first_not_of("[(");
    if (start == std::string::npos) {
      out += Escaped(word, false);
      continue;
    }
    size_t end = word.find_last_not_of("])|,;:.");
    if (end == std::string::npos || end < start) end = start;
    const std::string before = word.substr(0, start);
    const std::string core = word.substr(start, end - start + 1);
    const std::string after = word.substr(end + 1);
    out += Escaped(before, false);
    if (core[0] == '-') {
      out += "\\fB" + Escaped(core, true) + "\\fR";
    } else if (IsPlaceholder(core)) {
      out += "\\fI" + core + "\\fR";
    } else {
      out += Escaped(core, false);
    }
    out += Escaped(after, false);
  }
  // A line starting with a dot or an apostrophe would be read as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The first letter in lower case and no full stop at the end, as a page's one-line name has it.
std::string NameLine(std::string summary) {
  if (!summary.empty() && summary.back() == '.') summary.pop_back();
  if (summary.size() >= 2 && static_cast<unsigned char>(summary[0]) == 0xD0) {
    const unsigned char next = static_cast<unsigned char>(summary[1]);
    if (next >= 0x90 && next <= 0x9F) {
      summary[1] = static_cast<char>(next + 0x20);
    } else if (next >= 0xA0 && next <= 0xAF) {
      summary[0] = static_cast<char>(0xD1);
      summary[1] = static_cast<char>(next - 0x20);
    }
  }
  return summary;
}

}  // namespace

std::string ManualPage::FromHelp(const std::string& help, const std::string& version,
                                 const std::string& date) {
  std::vector<std::string> lines;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  std::string synopsis, summary;
  size_t next = 0;
  if (next < lines.size() && lines[next].rfind(kUsage, 0) == 0) {
    synopsis = Trimmed(lines[next++].substr(std::string(kUsage).size()));
    if (synopsis.rfind("tarvik", 0) == 0) synopsis = Trimmed(synopsis.substr(6));
  }
  if (next < lines.size()) summary = Trimmed(lines[next++]);

  std::string page = ".TH TARVIK 1 " + date + " \"tarvik " + version +
                     "\" \"Пользовательские команды\"\n"
                     // Paths and addresses are never broken at a hyphen, nor the lines stretched.
                     ".nh\n"
                     ".ad l\n"
                     ".SH НАЗВАНИЕ\n"
                     "tarvik \\- " +
                     Escaped(NameLine(summary), false) +
                     "\n"
                     ".SH ОБЗОР\n"
                     ".B tarvik\n";
  if (!synopsis.empty()) page += Marked(synopsis) + "\n";
  page += ".SH ОПИСАНИЕ\n" + Marked(summary) + "\n";

  bool inOptions = false;  // the options' section has begun
  bool inOption = false;   // the last line was an option or its continuation
  bool paragraph = true;   // the next line of running text begins a paragraph
  for (; next < lines.size(); ++next) {
    const std::string& line = lines[next];
    const std::string text = Trimmed(line);
    if (text.empty()) {
      paragraph = true;
      inOption = false;
      continue;
    }
    const size_t indent = Indent(line);
    if (indent > 0 && text[0] == '-') {
      if (!inOptions) page += ".SH ПАРАМЕТРЫ\n";
      inOptions = inOption = true;
      paragraph = false;
      // The option and what it takes, then two spaces or more, then what it does.
      const size_t gap = text.find("  ");
      const std::string term = text.substr(0, gap);
      page += ".TP\n" + Marked(term) + "\n";
      if (gap != std::string::npos) page += Marked(Trimmed(text.substr(gap))) + "\n";
      continue;
    }
    if (inOption && indent > 2) {
      page += Marked(text) + "\n";  // an option's text goes on
      continue;
    }
    if (inOption || paragraph) page += ".PP\n";
    inOption = paragraph = false;
    page += Marked(text) + "\n";
  }
  return page;
}

}  // namespace tarvik
