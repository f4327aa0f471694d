/*
 * Checks a new project's name and site address, then builds its folder under the list's projects
 * folder. Create runs both checks, makes a hidden temporary folder beside the target and lets Fill
 * write the project subfolder, the catalogue, one RTF file per profile field and a random id file
 * into it. It then renames that folder to the chosen name. On any failure inside, the temporary
 * folder is removed and the exception is rethrown, and only success reloads the list.
 */
#include "app/NewProject.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "profile/PasswordStore.h"
#include "profile/ProfileField.h"
#include "profile/ProfileModel.h"
#include "profile/RtfWriter.h"
#include "text/GlibPtr.h"
#include "text/Url.h"
#include "text/WholeFile.h"

namespace tarvik {

namespace fs = std::filesystem;

namespace {

std::string PathIn(const std::string& dir, const std::string& name) { return dir + "/" + name; }

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The fields copied from the owner's profile when the request carries one.
bool IsOwnerField(ProfileField field) {
  return field == ProfileField::PVName || field == ProfileField::PVSName ||
         field == ProfileField::PMail || field == ProfileField::PLogin;
}

// The message names `shown`, such as a field's file name, rather than the full path inside the
// hidden temporary folder.
void WriteFile(const std::string& path, const std::string& bytes, const std::string& shown) {
  if (WholeFile::Replace(path, bytes) != WholeFile::Write::kOk)
    throw std::runtime_error("Не удалось записать файл " + shown + ": " + std::strerror(errno));
}

// Everything the new project needs, written into `dir`.
void Fill(const std::string& dir, const NewProject::Request& request, const std::string& address) {
  // Made first, so a failure throws before any file is written, and Create then removes the whole
  // temporary folder.
  if (g_mkdir(PathIn(dir, "project").c_str(), 0700) != 0)
    throw std::runtime_error("Не удалось создать папку project: " +
                             std::string(std::strerror(errno)));
  Catalogue catalogue;
  CatalogueStore store(dir);
  store.SetupGrid(catalogue);
  if (request.catalogues) {
    const Catalogue& from = *request.catalogues;
    std::vector<std::string> urls;
    std::vector<int> rows;
    // Row 0 and the last row are never read; with RowCount 5, rows 1 to 3 are. Rows whose address
    // is blank after trimming are skipped.
    for (int row = 1; row + 1 < from.RowCount(); ++row) {
      if (Trimmed(from.Cell(Catalogue::kUrl, row)).empty()) continue;
      urls.push_back(from.Cell(Catalogue::kUrl, row));
      // `rows` keeps each taken address's source row, so index i in the lambdas below still reads
      // the same row's type and notes after skips: if row 2 is blank, i = 1 reads row 3.
      rows.push_back(row);
    }
    // The lambdas hold `from` and `rows` by reference, so they are only good during this call.
    CatalogueEntry::AddRecords(
        catalogue, std::move(urls),
        [&](int i) -> const std::string& { return from.Cell(Catalogue::kType, rows[i]); },
        [&](int i) -> const std::string& { return from.Cell(Catalogue::kNotes, rows[i]); });
  }
  // Saved even when no catalogues were asked for, leaving the new project the empty grid SetupGrid
  // made.
  store.SaveCatalogue(catalogue);
  for (const ProfileFieldInfo& info : ProfileFields()) {
    // The password stays in the keyring, under this project's own entry.
    if (info.field == ProfileField::PPassword) continue;
    std::string text;
    if (info.field == ProfileField::PURL) text = address;
    // PURL gets the normalized address, the owner fields get the owner's raw texts when asked, and
    // every other field is written as an empty RTF text.
    if (request.owner && IsOwnerField(info.field)) text = request.owner->Text(info.field).raw();
    WriteFile(PathIn(dir, info.file), RtfWriter::Write(text), info.file);
  }
  // Each new project gets a fresh random id, ending with a newline, so it never shares the current
  // project's id file.
  GCharPtr id(g_uuid_string_random());
  WriteFile(PathIn(dir, PasswordStore::kIdFile), std::string(id.get()) + "\n",
            PasswordStore::kIdFile);
}

}  // namespace

// The checks run in order and the first failure wins. For example, " a" is refused for its leading
// space before any clash with an existing project is looked for.
std::string NewProject::NameProblem(const ProjectList& list, const std::string& name) {
  if (Trimmed(name).empty()) return "Введите название проекта";
  if (!g_utf8_validate(name.c_str(), static_cast<gssize>(name.size()), nullptr))
    return "Название проекта содержит недопустимые символы";
  if (Trimmed(name) != name) return "Название проекта не может начинаться или кончаться пробелом";
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    return "Название проекта не может содержать косую черту";
  if (name[0] == '.') return "Название проекта не может начинаться с точки";
  // Runs only after the UTF-8 check above, so g_utf8_next_char steps over whole characters.
  for (const char* p = name.c_str(); *p; p = g_utf8_next_char(p)) {
    if (g_unichar_iscntrl(g_utf8_get_char(p)))
      return "Название проекта не может содержать управляющие символы";
  }
  // size() counts bytes, so a Cyrillic name reaches the limit at 100 letters.
  if (name.size() > 200) return "Название проекта слишком длинное";
  // Any file or folder already under the projects folder blocks the name even if the list does not
  // know it, since the final rename would meet it.
  if (list.FindName(name) || fs::exists(fs::path(list.ProjectsFolder()) / name))
    return "Проект «" + name + "» уже есть: выберите другое название";
  return {};
}

std::string NewProject::Address(const std::string& address) {
  std::string text = Trimmed(address);
  if (!text.empty() && text.find("://") == std::string::npos) text = "http://" + text;
  return text;
}

std::string NewProject::AddressProblem(const std::string& address) {
  const std::string text = Address(address);
  if (text.empty() || text == "http://" || text == "http://www.") return "Введите адрес сайта";
  // The message quotes the user's trimmed input, not the form with the added scheme.
  if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr) ||
      text.find_first_of(" \t\r\n") != std::string::npos || !Url(text).IsWeb())
    return "Адрес сайта «" + Trimmed(address) +
           "» не годится: нужен адрес вида http://сайт.ru или https://сайт.ru";
  return {};
}

std::string NewProject::Create(ProjectList& list, const Request& request) {
  if (const std::string problem = NameProblem(list, request.name); !problem.empty())
    throw std::runtime_error(problem);
  if (const std::string problem = AddressProblem(request.address); !problem.empty())
    throw std::runtime_error(problem);
  const std::string parent = list.ProjectsFolder();
  const std::string target = PathIn(parent, request.name);
  // Makes the projects folder when it is missing, readable only by its owner.
  if (g_mkdir_with_parents(parent.c_str(), 0700) != 0)
    throw std::runtime_error("Не удалось создать папку " + parent + ": " + std::strerror(errno));
  // g_mkdtemp_full fills in the XXXXXX inside the string's own buffer, so `building` then holds
  // the real path. NameProblem refuses a leading dot, so this name never clashes with a project's.
  std::string building = PathIn(parent, ".new-XXXXXX");
  if (!g_mkdtemp_full(building.data(), 0700))
    throw std::runtime_error("Не удалось создать папку проекта в " + parent + ": " +
                             std::strerror(errno));
  try {
    Fill(building, request, Address(request.address));
    // The finished folder appears under its name in one step.
    if (g_rename(building.c_str(), target.c_str()) != 0)
      throw std::runtime_error("Не удалось создать папку " + target + ": " + std::strerror(errno));
  } catch (...) {
    std::error_code ignored;
    // Errors of the removal are ignored, so the original exception is the one rethrown.
    fs::remove_all(building, ignored);
    throw;
  }
  // Reloaded only after the rename, so the list finds the new folder.
  list.Reload();
  return target;
}

}  // namespace tarvik
