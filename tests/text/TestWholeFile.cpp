#include "text/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
 protected:
  // Nothing but `names` in the directory: no temporary file stays behind.
  void ExpectOnly(std::set<std::string> names) const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      found.insert(entry.path().filename());
    EXPECT_EQ(found, names);
  }

  test::TempDir dir;
  WholeFile file;
};

TEST_F(WholeFileTest, ReadsRegularFilesUpToTheCap) {
  dir.Write("ten", "0123456789");
  EXPECT_EQ(file.ReadFrom(dir.File("ten"), 10), WholeFile::Read::kOk);
  EXPECT_EQ(file.View(), "0123456789");
  EXPECT_EQ(file.ReadFrom(dir.File("ten"), 9), WholeFile::Read::kTooBig);
  dir.Write("empty", "");
  EXPECT_EQ(file.ReadFrom(dir.File("empty"), 9), WholeFile::Read::kOk);
  EXPECT_EQ(file.View(), "");
}

// Pieces in the order of the file, none larger than asked, each followed by a NUL; the cap holds
// as for a whole read.
TEST_F(WholeFileTest, ReadsInPiecesThroughOneBuffer) {
  dir.Write("ten", "0123456789");
  std::vector<std::string> pieces;
  auto keep = [&](std::string_view piece) {
    EXPECT_EQ(piece.data()[piece.size()], '\0');
    pieces.emplace_back(piece);
  };
  EXPECT_EQ(file.ReadInParts(dir.File("ten"), 10, 4, keep), WholeFile::Read::kOk);
  EXPECT_EQ(pieces, (std::vector<std::string>{"0123", "4567", "89"}));
  pieces.clear();
  EXPECT_EQ(file.ReadInParts(dir.File("ten"), 9, 4, keep), WholeFile::Read::kTooBig);
  dir.Write("empty", "");
  EXPECT_EQ(file.ReadInParts(dir.File("empty"), 9, 4, keep), WholeFile::Read::kOk);
  EXPECT_TRUE(pieces.empty());
}

// Neither a FIFO without a writer nor a device may keep the caller waiting or fill its memory.
TEST_F(WholeFileTest, RefusesWhatIsNoRegularFileAtOnce) {
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  fs::create_directory(dir.File("folder"));
  fs::create_symlink("/dev/zero", dir.File("zero"));
  for (const char* name : {"fifo", "folder", "zero"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(file.ReadFrom(dir.File(name), 1 << 20), WholeFile::Read::kCannotOpen);
    EXPECT_EQ(file.ReadInParts(dir.File(name), 1 << 20, 4096, [](std::string_view) { FAIL(); }),
              WholeFile::Read::kCannotOpen);
  }
  EXPECT_EQ(file.ReadFrom(dir.File("missing"), 1 << 20), WholeFile::Read::kCannotOpen);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(WholeFileTest, ReplaceKeepsThePermissionsAndLeavesNoTemporaryFile) {
  dir.Write("kept", "old");
  fs::permissions(dir.File("kept"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WholeFile::Replace(dir.File("kept"), "new"), WholeFile::Write::kOk);
  EXPECT_EQ(dir.Read("kept"), "new");
  EXPECT_EQ(fs::status(dir.File("kept")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WholeFile::Replace(dir.File("fresh"), "made"), WholeFile::Write::kOk);
  EXPECT_EQ(dir.Read("fresh"), "made");

  // A read-only file and a directory in the way are refused before anything is written.
  dir.Write("readonly", "stays");
  fs::permissions(dir.File("readonly"), fs::perms::owner_read);
  EXPECT_EQ(WholeFile::Replace(dir.File("readonly"), "x"), WholeFile::Write::kCannotCreate);
  EXPECT_EQ(dir.Read("readonly"), "stays");
  fs::create_directory(dir.File("folder"));
  EXPECT_EQ(WholeFile::Replace(dir.File("folder"), "x"), WholeFile::Write::kCannotCreate);
  ExpectOnly({"kept", "fresh", "readonly", "folder"});
}

// A file given a piece at a time holds the pieces in order, empty ones included; a piece the
// disk refuses (here a file size limit, as a full disk) leaves no file behind.
TEST_F(WholeFileTest, WritesAFileGivenInPiecesOrNothing) {
  const std::vector<std::string> pieces = {"first\r\n", "", std::string(300000, 'x'), "last"};
  auto give = [](const std::vector<std::string>& all) {
    return [&all, next = size_t{0}](std::string& piece) mutable {
      if (next >= all.size()) return false;
      piece = all[next++];
      return true;
    };
  };
  std::string temp;
  UniqueFd fd;
  ASSERT_EQ(WholeFile::WriteBesideUnflushed(dir.File("made"), give(pieces), temp, fd),
            WholeFile::Write::kOk);
  ASSERT_TRUE(fd.Close());
  EXPECT_EQ(dir.Read(fs::path(temp).filename()), pieces[0] + pieces[2] + pieces[3]);
  fs::remove(temp);

  // The limit is passed by the third piece, after two were written.
  const std::vector<std::string> tooMuch(3, std::string(40000, 'y'));
  const auto written = [&] {
    const test::FileSizeLimit limit(100000);
    return WholeFile::WriteBesideUnflushed(dir.File("made"), give(tooMuch), temp, fd);
  }();
  EXPECT_EQ(written, WholeFile::Write::kWriteError);
  EXPECT_LT(fd.get(), 0);
  ExpectOnly({});
}

// Links stay links, whether absolute, relative, chained or pointing to a file not made yet; a
// loop is refused.
TEST_F(WholeFileTest, ReplaceWritesThroughLinksAndKeepsThem) {
  fs::create_directory(dir.File("real"));
  dir.Write("real/target", "old");
  fs::create_symlink(dir.File("real/target"), dir.File("absolute"));
  fs::create_symlink("real/target", dir.File("relative"));
  fs::create_symlink("relative", dir.File("chained"));
  fs::create_symlink("real/later", dir.File("dangling"));
  fs::create_symlink("loop2", dir.File("loop1"));
  fs::create_symlink("loop1", dir.File("loop2"));
  for (const char* link : {"absolute", "relative", "chained"}) {
    SCOPED_TRACE(link);
    EXPECT_EQ(WholeFile::WriteTarget(dir.File(link)), dir.File("real/target"));
    EXPECT_EQ(WholeFile::Replace(dir.File(link), std::string("via ") + link),
              WholeFile::Write::kOk);
    EXPECT_TRUE(fs::is_symlink(dir.File(link)));
    EXPECT_EQ(dir.Read("real/target"), std::string("via ") + link);
  }
  EXPECT_EQ(WholeFile::Replace(dir.File("dangling"), "now there"), WholeFile::Write::kOk);
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling")));
  EXPECT_EQ(dir.Read("real/later"), "now there");
  EXPECT_EQ(WholeFile::WriteTarget(dir.File("loop1")), "");
  EXPECT_EQ(WholeFile::Replace(dir.File("loop1"), "x"), WholeFile::Write::kCannotCreate);
  ExpectOnly({"real", "absolute", "relative", "chained", "dangling", "loop1", "loop2"});
}

}  // namespace
}  // namespace tarvik
