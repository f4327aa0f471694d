/*
 * Keeps the further variants of the title and both descriptions, plus the rotate flag, and moves
 * them to and from a tab-separated text file. Escaped and Unescaped handle backslash and tab in
 * values, and OneLine keeps line breaks out of them. Load resets the object, reads and parses, and
 * sets a damaged file aside before throwing. Save replaces the file whole.
 */
#include "profile/ProfileVariants.h"

#include <glib.h>
#include <sys/stat.h>

#include <stdexcept>

#include "text/WholeFile.h"

namespace tarvik {
namespace {

// A few short texts; anything bigger is no such file.
constexpr std::size_t kMaxFileSize = 1u << 20;

// The order in which Format writes the variants; Parse accepts keys naming only these fields.
constexpr ProfileField kFields[] = {ProfileField::PName, ProfileField::PDescription,
                                    ProfileField::PsmallDiscription};

// Only backslash and tab are escaped: "a\b<TAB>c" becomes "a\\b\tc". No newline needs escaping,
// because SetFurther and Parse never keep one.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

// Rejects anything Escaped could not have written: a trailing backslash, or a backslash before
// anything but a backslash or "t", gives nothing, and Parse then treats the file as damaged.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\') {
      out += '\\';
    } else if (text[i] == 't') {
      out += '\t';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Turns each CR and LF into a space, so "a\r\nb" becomes "a  b" with two spaces.
std::string OneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

}  // namespace

bool ProfileVariants::Takes(ProfileField field) {
  return field == ProfileField::PName || field == ProfileField::PDescription ||
         field == ProfileField::PsmallDiscription;
}

std::size_t ProfileVariants::Slot(ProfileField field) {
  switch (field) {
    case ProfileField::PName:
      return 0;
    case ProfileField::PDescription:
      return 1;
    default:
      return 2;
  }
}

std::vector<std::string> ProfileVariants::All(ProfileField field, const std::string& first) const {
  std::vector<std::string> all;
  // An empty first variant is left out and takes no place under kMaxVariants.
  if (!first.empty()) all.push_back(first);
  if (!Takes(field)) return all;
  for (const std::string& v : further_[Slot(field)]) {
    if (all.size() == kMaxVariants) break;
    if (!v.empty()) all.push_back(v);
  }
  return all;
}

const std::vector<std::string>& ProfileVariants::Further(ProfileField field) const {
  static const std::vector<std::string> none;
  return Takes(field) ? further_[Slot(field)] : none;
}

void ProfileVariants::SetFurther(ProfileField field, const std::vector<std::string>& further) {
  if (!Takes(field)) return;
  std::vector<std::string>& kept = further_[Slot(field)];
  kept.clear();
  for (const std::string& v : further) {
    // Only kept lines count toward the cap, and lines of spaces only are dropped, so of six texts
    // with a blank first one, the next four are kept.
    if (kept.size() == kMaxVariants - 1) break;
    const std::string line = OneLine(v);
    if (line.find_first_not_of(' ') != std::string::npos) kept.push_back(line);
  }
}

std::string ProfileVariants::Format() const {
  std::string out = std::string(kHeader) + "\n";
  // The rotate line is written even when false; Parse also accepts a file without it, reading
  // false.
  out += std::string("rotate\t") + (rotate_ ? "1" : "0") + "\n";
  for (const ProfileField field : kFields) {
    for (const std::string& v : further_[Slot(field)]) {
      out += std::string(InfoOf(field).name) + "\t" + Escaped(v) + "\n";
    }
  }
  return out;
}

std::optional<ProfileVariants> ProfileVariants::Parse(std::string_view bytes) {
  if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
    return std::nullopt;
  }
  ProfileVariants v;
  std::size_t at = 0;
  int line = 0;
  bool rotateSeen = false;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(at, end - at);
    at = end + 1;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // A CR before each LF is dropped first, so CRLF endings still parse; the first line must be
    // exactly kHeader.
    if (line++ == 0) {
      if (text != kHeader) return std::nullopt;
      continue;
    }
    // Blank lines are skipped. Any other line needs a tab, and an unknown key, a second rotate
    // line, or a rotate other than 0 or 1 rejects the whole file.
    if (text.empty()) continue;
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    const std::string_view key = text.substr(0, tab);
    const std::string_view value = text.substr(tab + 1);
    if (key == "rotate") {
      if (rotateSeen || (value != "0" && value != "1")) return std::nullopt;
      rotateSeen = true;
      v.rotate_ = value == "1";
      continue;
    }
    bool known = false;
    for (const ProfileField field : kFields) {
      if (key != InfoOf(field).name) continue;
      known = true;
      auto unescaped = Unescaped(value);
      std::vector<std::string>& kept = v.further_[Slot(field)];
      // A fifth further variant for one field rejects the file, since SetFurther never keeps that
      // many.
      if (!unescaped || kept.size() == kMaxVariants - 1) return std::nullopt;
      kept.push_back(std::move(*unescaped));
    }
    if (!known) return std::nullopt;
  }
  // Empty input has no header and is not a variants file.
  if (line == 0) return std::nullopt;
  return v;
}

void ProfileVariants::Load(const std::string& dataDir) {
  *this = ProfileVariants();
  const std::string path = dataDir + "/" + kFileName;
  WholeFile file;
  switch (file.ReadFrom(path, kMaxFileSize)) {
    case WholeFile::Read::kOk:
      break;
    case WholeFile::Read::kCannotOpen: {
      struct stat st;
      // Only a path that does not exist means no variants; one that exists but cannot be opened
      // throws.
      if (::stat(path.c_str(), &st) != 0) return;  // no variants yet
      throw std::runtime_error(std::string("Не удалось прочитать варианты текстов ") + kFileName);
    }
    case WholeFile::Read::kReadError:
    case WholeFile::Read::kTooBig:
      throw std::runtime_error(std::string("Не удалось прочитать варианты текстов ") + kFileName);
  }
  if (auto parsed = Parse(file.View())) {
    *this = std::move(*parsed);
    return;
  }
  // The damaged bytes are copied aside before the throw, so a later Save of the now-empty variants
  // cannot lose them.
  const std::string aside = path + ".damaged";
  if (WholeFile::Replace(aside, file.View()) != WholeFile::Write::kOk) {
    throw std::runtime_error(std::string("Файл вариантов текстов ") + kFileName +
                             " повреждён, и его не удалось сохранить в сторону; варианты не "
                             "загружены");
  }
  throw std::runtime_error(std::string("Файл вариантов текстов ") + kFileName +
                           " повреждён; его копия сохранена в " + kFileName +
                           ".damaged, варианты не загружены");
}

void ProfileVariants::Save(const std::string& dataDir) const {
  const std::string path = dataDir + "/" + kFileName;
  struct stat st;
  // Writing is skipped only with no variants and no file; an existing file is rewritten even when
  // empty, so cleared variants stay cleared.
  if (*this == ProfileVariants() && ::stat(path.c_str(), &st) != 0) return;
  if (WholeFile::Replace(path, Format()) != WholeFile::Write::kOk) {
    throw std::runtime_error(std::string("Не удалось сохранить варианты текстов ") + kFileName);
  }
}

}  // namespace tarvik
