#pragma once

#include <string>
#include <vector>

namespace tarvik::test {

// A CSV file as Python's csv module reads it (UTF-8, a byte-order mark allowed), as a
// spreadsheet's import would: the rows and their fields, every byte as read.
std::vector<std::vector<std::string>> ReadCsvWithPython(const std::string& path);

}  // namespace tarvik::test
