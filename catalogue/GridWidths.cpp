#include "catalogue/GridWidths.h"

#include <glib.h>

#include <memory>
#include <stdexcept>

#include "text/GlibPtr.h"

namespace tarvik {
namespace {

constexpr const char* kGroup = "grid";
constexpr const char* kKey = "column_widths";

using GKeyFilePtr = std::unique_ptr<GKeyFile, GlibFree<g_key_file_unref>>;

}  // namespace

std::optional<GridWidths::Widths> GridWidths::Load(std::string* problem) const {
  if (!g_file_test(file_.c_str(), G_FILE_TEST_EXISTS)) return std::nullopt;
  GKeyFilePtr keys(g_key_file_new());
  GError* raw = nullptr;
  if (!g_key_file_load_from_file(keys.get(), file_.c_str(), G_KEY_FILE_KEEP_COMMENTS, &raw)) {
    GErrorPtr error(raw);
    if (problem) {
      *problem = "Файл настроек " + file_ + " не прочитан (" + error->message +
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
  GKeyFilePtr keys(g_key_file_new());
  if (g_file_test(file_.c_str(), G_FILE_TEST_EXISTS) &&
      !g_key_file_load_from_file(keys.get(), file_.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr)) {
    throw std::runtime_error("Файл настроек " + file_ +
                             " испорчен; ширина столбцов не сохранена. Исправьте или удалите "
                             "этот файл");
  }
  gint list[Catalogue::kColumnCount];
  for (size_t c = 0; c < widths.size(); ++c) list[c] = widths[c];
  g_key_file_set_integer_list(keys.get(), kGroup, kKey, list, widths.size());
  gsize length = 0;
  GCharPtr data(g_key_file_to_data(keys.get(), &length, nullptr));
  GCharPtr directory(g_path_get_dirname(file_.c_str()));
  GError* raw = nullptr;
  const bool written =
      g_mkdir_with_parents(directory.get(), 0700) == 0 &&
      g_file_set_contents_full(file_.c_str(), data.get(), static_cast<gssize>(length),
                               G_FILE_SET_CONTENTS_CONSISTENT, 0600, &raw);
  GErrorPtr error(raw);
  if (!written) {
    throw std::runtime_error("Ширина столбцов не сохранена: файл " + file_ + " не записан" +
                             (error ? std::string(": ") + error->message : ""));
  }
}

}  // namespace tarvik
