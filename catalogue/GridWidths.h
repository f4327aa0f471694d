#pragma once

#include <array>
#include <optional>

#include "catalogue/Catalogue.h"
#include "text/ProgramSettings.h"

namespace tarvik {

// The grid's column widths, kept between runs in the program's settings (group "grid"). A copy
// keeps the same group.
class GridWidths {
 public:
  using Widths = std::array<int, Catalogue::kColumnCount>;
  static constexpr int kMinWidth = 8;
  static constexpr int kMaxWidth = 4000;

  explicit GridWidths(const ProgramSettings& settings);

  // The widths kept; nothing when there are none or they make no sense (the grid keeps its own
  // then), or the file does not read (its owner tells why).
  std::optional<Widths> Load() const;

  // Throws std::runtime_error with a message the user can act on when they cannot be kept.
  void Save(const Widths& widths) const;

 private:
  SettingsGroup group_;
};

}  // namespace tarvik
