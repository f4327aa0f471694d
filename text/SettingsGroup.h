#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

class SettingsKeys;

// One group of the program's settings file, as the part of the program that keeps its settings
// there sees it: its keys read from the file as this run knows it, and changes written through the
// file's owner, every other group and key staying as it is. A copy is the same group.
class SettingsGroup {
 public:
  SettingsGroup(std::shared_ptr<SettingsKeys> keys, std::string name);

  const std::string& Name() const { return name_; }
  // The settings file, for messages.
  const std::string& File() const;

  // Nothing when the key is not there or holds no value of that type.
  std::optional<bool> Bool(const char* key) const;
  std::optional<std::vector<int>> Integers(const char* key) const;
  std::optional<std::vector<std::string>> Strings(const char* key) const;

  // Keep the value in the file. Throw std::runtime_error beginning with `unsaved` ("Выбор не
  // сохранён") and saying why when it cannot be kept; the file and the value read are then as
  // they were.
  void SetBool(const char* key, bool value, const std::string& unsaved) const;
  void SetIntegers(const char* key, const std::vector<int>& values,
                   const std::string& unsaved) const;
  void SetStrings(const char* key, const std::vector<std::string>& values,
                  const std::string& unsaved) const;

 private:
  std::shared_ptr<SettingsKeys> keys_;
  std::string name_;
};

}  // namespace tarvik
