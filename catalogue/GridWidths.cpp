#include "catalogue/GridWidths.h"

#include <glib.h>

#include <memory>
#include <stdexcept>

#include "text/SettingsFile.h"

namespace tarvik {
namespace {

constexpr const char* kGroup = "grid";
constexpr const char* kKey = "column_widths";

}  // namespace

std::optional<GridWidths::Widths> GridWidths::Load(std::string* problem) const {
  GKeyFilePtr keys;
  std::string reason;
  const SettingsFile::State state = SettingsFile(file_).Load(keys, &reason);
  if (state == SettingsFile::State::kMissing) return std::nullopt;
  if (state == SettingsFile::State::kUnreadable) {
    if (problem) {
      *problem = "Файл настроек " + file_ + " не прочитан (" + reason +
                 "); ширина столбцов — по умолчанию, файл оставлен как есть";
    }
    return std::nullopt;
  }
  gsize count = 0;
  GError* rawList = nullptr;
  gint* list = g_key_file_get_integer_list(keys.get(), kGroup, kKey, &count, &rawList);
  GErrorPtr listError(rawList);
  std::unique_ptr<gint, GlibFree<g_free>> owned(list);
  if (listError || !list || count != Widths().size()) return std::nullopt;
  Widths widths{};
  for (size_t c = 0; c < widths.size(); ++c) {
    if (list[c] < kMinWidth || list[c] > kMaxWidth) return std::nullopt;
    widths[c] = list[c];
  }
  return widths;
}

void GridWidths::Save(const Widths& widths) const {
  const SettingsFile settings(file_);
  GKeyFilePtr keys;
  if (settings.Load(keys) == SettingsFile::State::kUnreadable) {
    throw std::runtime_error("Файл настроек " + file_ +
                             " испорчен; ширина столбцов не сохранена. Исправьте или удалите "
                             "этот файл");
  }
  gint list[Catalogue::kColumnCount];
  for (size_t c = 0; c < widths.size(); ++c) list[c] = widths[c];
  g_key_file_set_integer_list(keys.get(), kGroup, kKey, list, widths.size());
  settings.Save(keys.get(), "Ширина столбцов не сохранена: файл " + file_ + " не записан");
}

}  // namespace tarvik
