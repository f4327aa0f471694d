/*
 * Reads a group's keys straight from the shared GKeyFile and writes them through
 * SettingsKeys::Change, which saves the whole file. Each reader turns a GLib error into an empty
 * optional. Each setter first builds the value in the form GLib takes, then passes Change a lambda
 * that sets the one key on the copy Change edits.
 */
#include "text/SettingsGroup.h"

#include <glib.h>

#include <utility>

#include "text/GlibPtr.h"
#include "text/SettingsKeys.h"

namespace tarvik {

SettingsGroup::SettingsGroup(std::shared_ptr<SettingsKeys> keys, std::string name)
    : keys_(std::move(keys)), name_(std::move(name)) {}

const std::string& SettingsGroup::File() const { return keys_->Path(); }

std::optional<bool> SettingsGroup::Bool(const char* key) const {
  GError* raw = nullptr;
  const gboolean value = g_key_file_get_boolean(keys_->Keys(), name_.c_str(), key, &raw);
  GErrorPtr error(raw);
  // A missing group, a missing key and a value that is not a boolean all set the error. The FALSE
  // returned alongside would not tell them apart from a stored false.
  if (error) return std::nullopt;
  return value != FALSE;
}

std::optional<std::vector<int>> SettingsGroup::Integers(const char* key) const {
  gsize count = 0;
  GError* raw = nullptr;
  std::unique_ptr<gint, GlibFree<g_free>> list(
      g_key_file_get_integer_list(keys_->Keys(), name_.c_str(), key, &count, &raw));
  GErrorPtr error(raw);
  if (error) return std::nullopt;
  // The count GLib gives sizes the copy; the vector is filled before unique_ptr frees the array
  // with g_free.
  return std::vector<int>(list.get(), list.get() + count);
}

std::optional<std::vector<std::string>> SettingsGroup::Strings(const char* key) const {
  gsize count = 0;
  std::unique_ptr<gchar*, GlibFree<g_strfreev>> list(
      g_key_file_get_string_list(keys_->Keys(), name_.c_str(), key, &count, nullptr));
  if (!list) return std::nullopt;
  return std::vector<std::string>(list.get(), list.get() + count);
}

void SettingsGroup::SetBool(const char* key, bool value, const std::string& unsaved) const {
  // The lambda captures by reference, which holds only because Change runs it before returning.
  keys_->Change([&](GKeyFile* keys) { g_key_file_set_boolean(keys, name_.c_str(), key, value); },
                unsaved);
}

void SettingsGroup::SetIntegers(const char* key, const std::vector<int>& values,
                                const std::string& unsaved) const {
  // gint is the element type GLib's list setter takes.
  std::vector<gint> list(values.begin(), values.end());
  keys_->Change(
      [&](GKeyFile* keys) {
        g_key_file_set_integer_list(keys, name_.c_str(), key, list.data(), list.size());
      },
      unsaved);
}

void SettingsGroup::SetStrings(const char* key, const std::vector<std::string>& values,
                               const std::string& unsaved) const {
  // The pointers borrow from `values`, which stays alive until Change has run the lambda.
  std::vector<const gchar*> list;
  for (const std::string& value : values) list.push_back(value.c_str());
  keys_->Change(
      [&](GKeyFile* keys) {
        g_key_file_set_string_list(keys, name_.c_str(), key, list.data(), list.size());
      },
      unsaved);
}

}  // namespace tarvik
