/*
 * Resolves the command line's place into a data folder. The current directory is used as it is;
 * the desktop folder or a given folder is created together with its project subfolder. Glib
 * strings are held in GChars, so g_free runs on every exit, thrown errors included.
 */
#include "app/DataDirectory.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tarvik {

namespace {

using GChars = std::unique_ptr<gchar, void (*)(gpointer)>;

void MakeFolder(const std::string& dir) {
  // 0700 keeps the folder to its user. Parents are made as needed, and a folder that already
  // exists is not an error.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
    // errno is copied at once, before building the message can change it.
    const int error = errno;
    throw std::runtime_error("Не удалось создать папку данных " + dir + ": " +
                             std::strerror(error));
  }
}

}  // namespace

std::string DataDirectory::DesktopFolder() {
  GChars path(g_build_filename(g_get_user_data_dir(), "tarvik", nullptr), g_free);
  return path.get();
}

std::string DataDirectory::Prepare(const CommandLine& line) {
  std::string dir;
  switch (line.place) {
    case CommandLine::Place::CurrentDirectory:
      // Returns before MakeFolder, so the current directory is neither created nor given a project
      // subfolder.
      return ".";
    case CommandLine::Place::Desktop:
      dir = DesktopFolder();
      break;
    case CommandLine::Place::Given:
      dir = line.dataDir;
      break;
    case CommandLine::Place::Project:
      // ProjectList::Choose turns a project's name into its folder first.
      throw std::runtime_error("Проект «" + line.project + "» не найден");
  }
  MakeFolder(dir);
  GChars project(g_build_filename(dir.c_str(), "project", nullptr), g_free);
  MakeFolder(project.get());
  return dir;
}

std::string DataDirectory::Shown(const std::string& dir) {
  // A relative path such as "." becomes absolute against the working directory;
  // g_filename_display_name then turns the file-system encoding into valid UTF-8.
  GChars absolute(g_canonicalize_filename(dir.c_str(), nullptr), g_free);
  GChars utf8(g_filename_display_name(absolute.get()), g_free);
  return utf8.get();
}

}  // namespace tarvik
