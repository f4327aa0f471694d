#pragma once

#include <array>
#include <optional>
#include <string>

#include "catalogue/Catalogue.h"

namespace tarvik {

// The grid's column widths, kept between runs in the program's key file (group "grid" of
// settings.ini). The file is replaced whole and keeps its other groups; a file that cannot be
// read is never written over, so nothing in it is lost.
class GridWidths {
 public:
  using Widths = std::array<int, Catalogue::kColumnCount>;
  static constexpr int kMinWidth = 8;
  static constexpr int kMaxWidth = 4000;

  explicit GridWidths(std::string file) : file_(std::move(file)) {}
  const std::string& File() const { return file_; }

  // The widths kept; nothing when there are none or they make no sense (the grid keeps its own
  // then). `problem` gets the reason when the file is there but cannot be read.
  std::optional<Widths> Load(std::string* problem = nullptr) const;

  // Throws std::runtime_error with a message the user can act on when the file cannot be
  // written or is one that cannot be read.
  void Save(const Widths& widths) const;

 private:
  std::string file_;
};

}  // namespace tarvik
