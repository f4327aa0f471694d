/*
 * Makes a uniquely named folder under TMPDIR or /tmp for each object and removes it with its
 * contents in the destructor. Write, Read and Exists take names relative to it through File.
 * ScopedChdir switches the working directory and switches back when destroyed.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace tarvik::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvik-test-XXXXXX";
  // mkdtemp writes into its argument, so it gets a mutable NUL-terminated copy of the pattern.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests make files read-only on purpose; give the owner write access back before removing.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  // Parent folders of a nested name such as "a/b/c.ini" are created first.
  fs::create_directories(fs::path(File(name)).parent_path());
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked only after writing, so a failure to open and a failure to write both
  // throw here.
  if (!out) throw std::runtime_error("cannot write " + File(name));
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + File(name));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(const std::string& name) const { return fs::exists(File(name)); }

ScopedChdir::ScopedChdir(const std::string& dir) {
  old_ = fs::current_path().string();
  fs::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  // The error_code overload means a vanished old directory cannot make the destructor throw.
  std::error_code ec;
  fs::current_path(old_, ec);
}

}  // namespace tarvik::test
