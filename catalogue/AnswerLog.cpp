/*
 * Keeps a journal of answers, one tab-separated line each: local time, record number, address,
 * answer word, record id and an optional answer class. Append builds the line with Line, opens the
 * file in append mode for each call, writes the line with one write where it can, and syncs it to
 * disk. Read goes through the file line by line and gives each line to Parse, which reverses Line.
 * Lines that do not parse are skipped, each with a note that gives its line number.
 */
#include "catalogue/AnswerLog.h"

#include "catalogue/RecordIdFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tarvik {
namespace {

std::string Failure(const std::string& path, int error) {
  return "Ответ не записан в журнал " + path + ": " + std::strerror(error);
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A last byte other than '\n' means an earlier line was cut short; Append then starts with a line
// break so the new line stands alone, and Read reports only the cut line.
bool EndsInsideALine(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
  char last = '\n';
  return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
}

}  // namespace

const char* AnswerLog::Word(Kind kind) {
  switch (kind) {
    case Kind::kRegistered:
      return "да";
    case Kind::kPostponed:
      return "нет";
    case Kind::kRefused:
      return "не буду";
  }
  return "";
}

// The format gives 19 characters, which fit in the 32-byte buffer with the terminating NUL.
std::string AnswerLog::LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string AnswerLog::Line(const Entry& entry) {
  // An address has no tab or line break of its own; one that came with them must not split the
  // line.
  auto cell = [](const std::string& text) {
    std::string out;
    for (char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    return out;
  };
  std::string line = entry.when + '\t' + std::to_string(entry.number) + '\t' + cell(entry.address) +
                     '\t' + Word(entry.kind) + '\t' + std::to_string(entry.id);
  if (!entry.answerClass.empty()) line += '\t' + cell(entry.answerClass);
  return line + '\n';
}

std::optional<AnswerLog::Entry> AnswerLog::Parse(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // Four fields are an older line without an id, so the id falls back to the record number. The
  // fifth field is the id, and the sixth is the answer class.
  if (fields.size() < 4 || fields.size() > 6) return std::nullopt;
  Entry entry;
  entry.when = fields[0];
  std::tm parsed{};
  const char* end = strptime(entry.when.c_str(), "%Y-%m-%dT%H:%M:%S", &parsed);
  // The whole first field must match the time format; trailing text makes the line damaged.
  if (!end || *end != '\0') return std::nullopt;
  const std::string& number = fields[1];
  // At most nine digits keep stoi within int: 999999999 is below 2147483647.
  if (number.empty() || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  entry.number = std::stoi(number);
  if (entry.number <= 0) return std::nullopt;
  entry.id = static_cast<RecordId>(entry.number);
  if (fields.size() == 6) entry.answerClass = fields[5];
  if (fields.size() >= 5) {
    const auto id = RecordIdFile::IdFrom(fields[4]);
    if (!id) return std::nullopt;
    entry.id = *id;
  }
  entry.address = fields[2];
  // The answer word must be one of Word's three spellings exactly, or the line is refused.
  const Kind kinds[] = {Kind::kRegistered, Kind::kPostponed, Kind::kRefused};
  for (Kind kind : kinds) {
    if (fields[3] == Word(kind)) {
      entry.kind = kind;
      return entry;
    }
  }
  return std::nullopt;
}

void AnswerLog::Append(RecordId id, int number, const std::string& address, Kind kind,
                       std::time_t when, const std::string& answerClass) const {
  const std::string line = Line({LocalTime(when), number, address, kind, id, answerClass});
  const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(Failure(path_, errno));
  // One write for the line: a kill leaves it whole or cut short, never mixed with another.
  const bool written = WriteAll(fd, EndsInsideALine(fd) ? '\n' + line : line);
  // errno is saved now because fsync and close may change it; a write that returned 0 and left
  // errno at 0 is reported as EIO.
  const int error = written ? 0 : errno;
  const bool synced = written && ::fsync(fd) == 0;
  const int syncError = synced ? 0 : errno;
  ::close(fd);
  if (!written) throw std::runtime_error(Failure(path_, error ? error : EIO));
  if (!synced) throw std::runtime_error(Failure(path_, syncError));
}

AnswerLog::Reading AnswerLog::Read() const {
  Reading reading;
  std::ifstream in(path_, std::ios::binary);
  // A missing or unreadable file gives an empty reading with exists left false.
  if (!in) return reading;
  reading.exists = true;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A blank line is skipped without a note but still counted, so the numbers in the notes match
    // the file's lines.
    if (line.empty()) continue;
    if (auto entry = Parse(line)) {
      reading.entries.push_back(std::move(*entry));
    } else {
      reading.notes.push_back("Журнал ответов " + path_ + ": строка " + std::to_string(number) +
                              " повреждена и пропущена.");
    }
  }
  return reading;
}

}  // namespace tarvik
