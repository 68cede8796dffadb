// SPDX-License-Identifier: MIT
// volutrix-render on removable media, FAT as on a USB stick, and on an ordinary folder beside it:
// the same files, where FAT has no hard links and no rename that refuses to replace.
#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "render/render_folder.h"
#include "volutrix/render/staged_file.h"

namespace volutrix::render {
namespace {

using testing::Names;
using testing::ReadAll;
namespace fs = std::filesystem;

// Checks how staged names are cut to a folder's limit, then runs the same tests in an ordinary
// folder and in a FAT image mounted over it. The fixture mounts once the base class has made the
// folder and unmounts before the base class removes it, so the tests themselves need not know
// which file system they are on. Where the image cannot be made or mounted, the FAT cases are
// skipped.
struct StagedName {
  const char* name;
  std::string base;
  // The longest name the folder takes, in bytes; without a value the name is not cut.
  std::optional<std::size_t> limit;
  std::string staged;
};

class StagedNames : public ::testing::TestWithParam<StagedName> {};

TEST_P(StagedNames, FitTheFolder) {
  EXPECT_EQ(StagedNameOf(GetParam().base, GetParam().limit), GetParam().staged);
}

const std::string kE = "\xC3\xA9";  // é, two bytes of UTF-8

std::string Times(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i)
    repeated += text;
  return repeated;
}

// The leading dot and ".XXXXXX" take 8 bytes, which leaves 247 of 255 for the name. The 125
// two-byte characters with ".png" make 254 bytes, and since 247 is odd the cut falls at 123
// characters, 246 bytes, rather than through the middle of one. With a limit of 6 nothing of the
// name is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, StagedNames,
    ::testing::Values(StagedName{"Short", "a.png", 255, ".a.png.XXXXXX"},
                      StagedName{"NoLimitKnown", std::string(300, 'a'), std::nullopt,
                                 "." + std::string(300, 'a') + ".XXXXXX"},
                      StagedName{"JustFits", std::string(247, 'a'), 255,
                                 "." + std::string(247, 'a') + ".XXXXXX"},
                      StagedName{"LongestName", std::string(251, 'a') + ".png", 255,
                                 "." + std::string(247, 'a') + ".XXXXXX"},
                      StagedName{"CutBetweenCharacters", Times(kE, 125) + ".png", 255,
                                 "." + Times(kE, 123) + ".XXXXXX"},
                      StagedName{"NoRoomForTheName", "a.png", 6, "..XXXXXX"}),
    [](const auto& test) { return test.param.name; });

enum class FileSystem { Ordinary, Fat };

// A FAT file system mounted through FUSE, as a desktop mounts a USB stick, in place of the test's
// folder.
class RenderOnEveryFileSystem : public testing::RenderFolder,
                                public ::testing::WithParamInterface<FileSystem> {
 protected:
  void SetUp() override {
    RenderFolder::SetUp();
    if (GetParam() == FileSystem::Ordinary)
      return;
    // The image lies beside the folder, because the mount hides whatever the folder itself holds.
    image_ = folder.string() + ".fat";
    constexpr std::uintmax_t kImageBytes = std::uintmax_t{16} << 20;
    std::ofstream(image_).close();
    fs::resize_file(image_, kImageBytes);
    const std::string quiet = " >/dev/null 2>&1";
    // mkfs.vfat often lives in an sbin folder that an ordinary user's PATH leaves out.
    if (std::system(("PATH=\"$PATH:/usr/sbin:/sbin\" mkfs.vfat '" + image_.string() + "'" + quiet)
                        .c_str()) != 0) {
      GTEST_SKIP() << "mkfs.vfat (Debian's dosfstools) cannot make a FAT image here";
    }
    // The exit status is not used: statfs below asks the folder itself whether a FUSE file system
    // now covers it.
    std::system(
        ("fusefat -o rw+ '" + image_.string() + "' '" + folder.string() + "'" + quiet).c_str());
    constexpr long kFuseMagic = 0x65735546;
    struct statfs mounted {};
    if (statfs(folder.c_str(), &mounted) != 0 || mounted.f_type != kFuseMagic) {
      GTEST_SKIP() << "a FAT file system cannot be mounted here: it takes fusefat (Debian's "
                      "package) and /dev/fuse";
    }
    // Set only once the mount is proven. TearDown runs after a skip too, and must not unmount a
    // folder that was never mounted.
    mounted_ = true;
  }

  // The order matters: while the folder is still a mount point, the image is in use and the base
  // class cannot remove the folder.
  void TearDown() override {
    if (mounted_)
      std::system(("fusermount -u '" + folder.string() + "'").c_str());
    if (!image_.empty())
      fs::remove(image_);
    RenderFolder::TearDown();
  }

 private:
  fs::path image_;
  bool mounted_ = false;
};

TEST_P(RenderOnEveryFileSystem, WritesANewFileAndReplacesOneOnlyWithForce) {
  const std::vector<std::string> picture = {"--size", "64x48", "--output", "a.png"};
  auto seeded = [&](const char* seed) {
    std::vector<std::string> arguments = {"--seed", seed};
    arguments.insert(arguments.end(), picture.begin(), picture.end());
    return arguments;
  };
  ASSERT_EQ(Render(seeded("1")).status, 0);
  const std::string first = ReadAll(folder / "a.png");
  // A PNG begins with one byte that is not a letter, then these three.
  EXPECT_EQ(first.substr(1, 3), "PNG");
  EXPECT_EQ(Render(seeded("2")).status, 2);
  EXPECT_EQ(ReadAll(folder / "a.png"), first);
  std::vector<std::string> forced = seeded("2");
  forced.push_back("--force");
  ASSERT_EQ(Render(forced).status, 0);
  EXPECT_NE(ReadAll(folder / "a.png"), first);
  // The list is exact, so a staged file left behind by the refused run or the forced one would
  // fail here.
  EXPECT_EQ(Names(folder), std::vector<std::string>{"a.png"});
}

// Another program may make the target while the picture is drawn, after it was checked.
TEST_P(RenderOnEveryFileSystem, KeepsAFileMadeWhileThePictureWasDrawn) {
  const std::string target = (folder / "late.png").string();
  {
    // The target does not exist yet when the staged file is made, so it is Commit that has to
    // notice the file written below. The block ends before the folder is listed, so that the
    // staged file's destructor has run by then.
    StagedFile staged(target);
    ASSERT_EQ(staged.failure(), "");
    std::fputs("a picture", staged.file());
    std::ofstream(target) << "someone's picture";
    EXPECT_EQ(staged.Commit(false), target + " exists (--force replaces it)");
  }
  EXPECT_EQ(ReadAll(target), "someone's picture");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"late.png"});
}

// The name is 255 bytes long, so the 8 bytes that staging adds would pass the limit if the staged
// name were not cut; the finished file must still get its full name.
TEST_P(RenderOnEveryFileSystem, TakesTheLongestNameTheFolderTakes) {
  const std::string longest = std::string(251, 'a') + ".png";
  ASSERT_EQ(Render({"--seed", "1", "--size", "64x48", "--output", longest}).status, 0);
  EXPECT_EQ(Names(folder), std::vector<std::string>{longest});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RenderOnEveryFileSystem,
                         ::testing::Values(FileSystem::Ordinary, FileSystem::Fat),
                         [](const auto& test) {
                           return test.param == FileSystem::Fat ? "Fat" : "Ordinary";
                         });

}  // namespace
}  // namespace volutrix::render
