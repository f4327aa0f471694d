/*
 * Reads a CSV file through a python3 child process that runs the csv module, and returns its rows
 * as lists of fields. The child prints one line per row, with the fields separated by spaces, and
 * each field is an 'x' followed by the hex of its UTF-8 bytes. The parser splits that output on
 * newlines and spaces, and Unhex turns each field back into bytes.
 */
#include "tests/support/CsvFile.h"

#include <cstdio>
#include <stdexcept>

namespace tarvik::test {
namespace {

// Each pair of hex digits becomes one byte, and an odd trailing digit is dropped. An empty field
// arrives as an empty string here.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> ReadCsvWithPython(const std::string& path) {
  // Each field comes back hex-coded behind an "x", so that no byte is lost on the way.
  const std::string command =
      "python3 -c \"import csv,sys\n"
      "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
      "  for row in csv.reader(f): print(' '.join('x' + c.encode().hex() for c in row))\" '" +
      path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("python3 cannot be started");
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // pclose is nonzero when python3 exits with an error, for example when the file cannot be opened
  // or decoded.
  if (::pclose(pipe) != 0) throw std::runtime_error("python3 failed to read " + path);
  std::vector<std::vector<std::string>> rows;
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    start = end == std::string::npos ? out.size() : end + 1;
    std::vector<std::string> row;
    for (size_t at = 0; at < line.size();) {
      const size_t space = line.find(' ', at);
      const size_t stop = space == std::string::npos ? line.size() : space;
      // at + 1 skips the 'x' marker. The marker keeps an empty field from disappearing as two
      // spaces in a row.
      row.push_back(Unhex(line.substr(at + 1, stop - at - 1)));
      at = stop + 1;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace tarvik::test
