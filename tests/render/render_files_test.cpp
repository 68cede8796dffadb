// SPDX-License-Identifier: MIT
// The real volutrix-render program, run as a user runs it, and the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/picture_runs.h"
#include "render/png_rows.h"
#include "render/render_folder.h"
#include "volutrix/render/picture_source.h"
#include "volutrix/render/render_options.h"
#include "volutrix/render/render_program.h"

namespace volutrix::render {
namespace {

using testing::Names;
using testing::Outcome;
using testing::ReadAll;
namespace fs = std::filesystem;

// Runs the program as a child process in a fresh folder and judges it by its status, its standard
// error and the files it leaves. Other readers check the files: xmllint the SVG, pdfinfo the PDF,
// and StoredRows the PNG's chunks and rows. The child's standard error is a file, so the tests of
// the progress line call RunRender in this process instead and tell it that it writes to a
// terminal.
class RenderFiles : public testing::RenderFolder {};

// Whole files are compared, so anything in them that changes from run to run, such as a time of
// creation, would fail here as surely as a changed picture.
TEST_F(RenderFiles, TheSameSeedTwiceGivesTheSameBytesAndAnotherSeedAnotherPicture) {
  for (const char* kind : {"png", "svg"}) {
    SCOPED_TRACE(kind);
    const std::string first = std::string("first.") + kind;
    const std::string again = std::string("again.") + kind;
    const std::string other = std::string("other.") + kind;
    ASSERT_EQ(Render({"--seed", "42", "--size", "320x200", "--output", first}).status, 0);
    ASSERT_EQ(Render({"--seed", "42", "--size", "320x200", "--output", again}).status, 0);
    ASSERT_EQ(Render({"--seed", "43", "--size", "320x200", "--output", other}).status, 0);
    const std::string bytes = ReadAll(folder / first);
    // ReadAll gives an empty string for a file it cannot open, and two of those would compare
    // equal.
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes, ReadAll(folder / again));
    EXPECT_NE(bytes, ReadAll(folder / other));
  }
}

// Picture 2 is reached in three ways, alone, inside a count from 1 and as the start of a count
// from 2, and must give the same bytes each time.
TEST_F(RenderFiles, TheSecondPictureOfASeedIsAnotherPictureAndACountMakesThemInTurn) {
  ASSERT_EQ(
      Render({"--seed", "5", "--size", "160x120", "--picture", "2", "--output", "two.png"}).status,
      0);
  const Outcome series =
      Render({"--seed", "5", "--size", "160x120", "--count", "3", "--output", "s-%02d.png"});
  ASSERT_EQ(series.status, 0);
  EXPECT_EQ(series.errors, "");  // no progress line where standard error is not a terminal
  // Names sorts its list and leaves nothing out, so a stray or staged file would show here too.
  EXPECT_EQ(Names(folder),
            (std::vector<std::string>{"s-01.png", "s-02.png", "s-03.png", "two.png"}));
  EXPECT_EQ(ReadAll(folder / "s-02.png"), ReadAll(folder / "two.png"));
  EXPECT_NE(ReadAll(folder / "s-01.png"), ReadAll(folder / "s-02.png"));
  // A count from picture K numbers its files from K, each the picture of its number.
  ASSERT_EQ(Render({"--seed", "5", "--size", "160x120", "--picture", "2", "--count", "2",
                    "--output", "k-%d.png"})
                .status,
            0);
  // Two pictures from number 2 are 2 and 3, so there is a k-3 and no k-1.
  EXPECT_TRUE(fs::exists(folder / "k-3.png"));
  EXPECT_FALSE(fs::exists(folder / "k-1.png"));
  EXPECT_EQ(ReadAll(folder / "k-2.png"), ReadAll(folder / "two.png"));
  EXPECT_EQ(ReadAll(folder / "k-3.png"), ReadAll(folder / "s-03.png"));
}

// Each search starts one character after the last hit, so overlapping matches count: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

TEST_F(RenderFiles, AnSvgIsWellFormedXmlWithOnePathPerRunOfSegments) {
  for (const auto edition : {PictureEdition::Console, PictureEdition::Window}) {
    // These settings must repeat the arguments given to the program below: the expected runs are
    // computed in this process from the settings, while the file comes from the child.
    PictureSettings settings;
    settings.edition = edition;
    settings.seed = 99;
    settings.width = 400;
    settings.height = 300;
    const bool console = edition == PictureEdition::Console;
    const std::string name = console ? "console.svg" : "window.svg";
    ASSERT_EQ(Render({"--seed", "99", "--edition", console ? "console" : "window", "--size",
                      "400x300", "--output", name})
                  .status,
              0);
    const std::string path = (folder / name).string();
    // The shell's status is nonzero when xmllint is not installed as well, so the test then fails
    // rather than passing unchecked.
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
    const std::string svg = ReadAll(path);
    // One path per arm and turn.
    EXPECT_EQ(Count(svg, "<path "), testing::RunsOf(settings).size()) << name;
    EXPECT_NE(svg.find("width=\"400px\""), std::string::npos);
  }
}

// pdfinfo's lines with each run of spaces made one.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (const char c : text) {
    // pdfinfo pads its values into a column, and the width of that padding should not matter to
    // the searches. The test for an empty string keeps back() from being called on one.
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ')
      squeezed += c;
  }
  return squeezed;
}

// A PNG's width and height, from its header.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes) {
  // The cast to unsigned char comes before the widening: 32768 is stored as 00 00 80 00, and where
  // char is signed the 80 would otherwise fill the upper bits with ones. at() throws on a file too
  // short to have a header, instead of reading past its end.
  const auto word = [&](std::size_t at) {
    return unsigned(static_cast<unsigned char>(bytes.at(at))) << 24 |
           unsigned(static_cast<unsigned char>(bytes.at(at + 1))) << 16 |
           unsigned(static_cast<unsigned char>(bytes.at(at + 2))) << 8 |
           unsigned(static_cast<unsigned char>(bytes.at(at + 3)));
  };
  // The signature takes 8 bytes and the first chunk's length and type 4 each, so its data starts
  // at 16 with the width, and the height follows 4 bytes later.
  constexpr std::size_t kWidthAt = 16, kHeightAt = 20;
  return {word(kWidthAt), word(kHeightAt)};
}

// Without --size the picture is the 640 by 480 screen itself; 1280x960 is that screen at a factor
// of 2.
TEST_F(RenderFiles, AnExactPictureIsTheConsolesScreenTimesAWholeFactorInEveryKind) {
  ASSERT_EQ(Render({"--seed", "42", "--style", "exact", "--output", "one.png"}).status, 0);
  ASSERT_EQ(
      Render({"--seed", "42", "--style", "exact", "--size", "1280x960", "--output", "two.png"})
          .status,
      0);
  EXPECT_EQ(PngSize(ReadAll(folder / "one.png")), std::make_pair(640u, 480u));
  EXPECT_EQ(PngSize(ReadAll(folder / "two.png")), std::make_pair(1280u, 960u));
  ASSERT_EQ(Render({"--seed", "42", "--style", "exact", "--output", "one.svg"}).status, 0);
  EXPECT_EQ(std::system(("xmllint --noout '" + (folder / "one.svg").string() + "'").c_str()), 0);
  ASSERT_EQ(Render({"--seed", "42", "--style", "exact", "--output", "one.pdf"}).status, 0);
  EXPECT_EQ(std::system(("pdfinfo '" + (folder / "one.pdf").string() + "' >/dev/null").c_str()), 0);
}

// Cairo's image surfaces stop one pixel short of the longest side a picture may have.
TEST_F(RenderFiles, APngOfTheLongestSidesIsPaintedToItsLastPixel) {
  constexpr std::size_t kLongest = 32768;
  constexpr std::size_t kBytesPerPixel = 3;
  const std::string background = "\x12\x34\x56";
  // One picture is as wide as allowed and the other as high, each only 2 pixels the other way,
  // which keeps the files small.
  for (const auto& [width, height] : {std::pair{kLongest, std::size_t{2}}, {2, kLongest}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    // Both rounds write long.png, so the second needs --force.
    ASSERT_EQ(Render({"--seed", "1", "--size", size, "--background", "#123456", "--output",
                      "long.png", "--force"})
                  .status,
              0);
    EXPECT_EQ(PngSize(ReadAll(folder / "long.png")),
              std::make_pair(unsigned(width), unsigned(height)));
    // Each row is a filter byte and 3 bytes a pixel: 32768 by 2 gives 2 * 98305 = 196610 bytes, 2
    // by 32768 gives 32768 * 7 = 229376.
    const auto rows =
        testing::StoredRows((folder / "long.png").string(), height * (1 + width * kBytesPerPixel));
    ASSERT_TRUE(rows);
    // The last 3 bytes are the bottom right pixel, where the drawing does not reach. They can be
    // compared with the colour directly only as long as the row's filter leaves its bytes
    // unchanged.
    EXPECT_EQ(std::string(rows->end() - kBytesPerPixel, rows->end()), background);
  }
}

TEST_F(RenderFiles, APdfOpensAsOnePageOfThePicturesSize) {
  ASSERT_EQ(Render({"--seed", "3", "--size", "800x600", "--output", "print.pdf"}).status, 0);
  // pdfinfo's output goes into the test's folder, so TearDown removes it with the rest.
  const std::string info = (folder / "info").string();
  ASSERT_EQ(
      std::system(("pdfinfo '" + (folder / "print.pdf").string() + "' >'" + info + "'").c_str()),
      0);
  const std::string text = ReadAll(info);
  // The line end belongs to the search: without it, 10 pages would match as well.
  EXPECT_NE(Squeezed(text).find("Pages: 1\n"), std::string::npos) << text;
  // One pixel of --size becomes one point of the page.
  EXPECT_NE(Squeezed(text).find("Page size: 800 x 600 pts"), std::string::npos) << text;
}

struct BadInput {
  const char* name;
  std::vector<std::string> arguments;
};

class RenderBadInput : public RenderFiles, public ::testing::WithParamInterface<BadInput> {};

// Each case runs in a folder that already holds two files and a folder, and must leave exactly
// those.
TEST_P(RenderBadInput, GetsOneLineAndStatusTwoAndWritesNothing) {
  // These stand in the way of some cases: taken.png as an output and as a parent folder, s-2.png
  // in the middle of a series whose first name is free, and folder.png as an output that is a
  // folder.
  std::ofstream(folder / "taken.png") << "someone's picture";
  std::ofstream(folder / "s-2.png") << "the second of a series";
  fs::create_directory(folder / "folder.png");
  const Outcome run = Render(GetParam().arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_EQ(run.errors.rfind("volutrix-render: ", 0), 0u) << run.errors;
  // For the series this also shows that its names are checked before the first picture is written,
  // since s-1.png must not appear.
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"folder.png", "s-2.png", "taken.png"}));
  EXPECT_EQ(ReadAll(folder / "taken.png"), "someone's picture");
}

// 40000 is beyond the longest side of 32768. The count of 2 has no %d in its output to tell the
// files apart. --force replaces files but not a folder, and /proc exists but lets no one create a
// file in it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBadInput,
    ::testing::Values(
        BadInput{"UnknownOption", {"--seed", "1", "--output", "a.png", "--wallpaper"}},
        BadInput{"ZeroSize", {"--seed", "1", "--output", "a.png", "--size", "0x0"}},
        BadInput{"ZeroHeight", {"--seed", "1", "--output", "a.png", "--size", "100x0"}},
        BadInput{"NegativeSize", {"--seed", "1", "--output", "a.png", "--size", "-640x480"}},
        BadInput{"HugeSize", {"--seed", "1", "--output", "a.png", "--size", "40000x40000"}},
        BadInput{"CountWithoutNumber", {"--seed", "1", "--output", "a.png", "--count", "2"}},
        BadInput{"OutputExists", {"--seed", "1", "--output", "taken.png"}},
        BadInput{"OneOfTheCountExists", {"--seed", "1", "--output", "s-%d.png", "--count", "3"}},
        BadInput{"OutputIsAFolder", {"--seed", "1", "--output", "folder.png", "--force"}},
        BadInput{"MissingFolder", {"--seed", "1", "--output", "nowhere/a.png"}},
        BadInput{"FolderIsAFile", {"--seed", "1", "--output", "taken.png/a.png"}},
        BadInput{"FolderWithoutRoom", {"--seed", "1", "--output", "/proc/volutrix.png"}}),
    [](const auto& test) { return test.param.name; });

TEST_F(RenderFiles, ForceReplacesAnOutputWhole) {
  std::ofstream(folder / "taken.png") << "someone's picture";
  ASSERT_EQ(Render({"--seed", "1", "--size", "64x48", "--output", "taken.png", "--force"}).status,
            0);
  EXPECT_EQ(ReadAll(folder / "taken.png").substr(1, 3), "PNG");
  // No staged file may remain beside the replaced one.
  EXPECT_EQ(Names(folder), std::vector<std::string>{"taken.png"});
}

// What a run in this process with these arguments shows on a terminal, and its status.
std::pair<std::string, int> ShownOnATerminal(std::vector<std::string> arguments) {
  // The parser gets a full argument list, in which the program's name comes first.
  arguments.insert(arguments.begin(), "volutrix-render");
  std::vector<char*> argv;
  argv.reserve(arguments.size());
  // The pointers lead into the strings themselves, so `arguments` must not grow or change after
  // this.
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  const RenderCommand command = ParseRenderCommand(static_cast<int>(argv.size()), argv.data());
  std::FILE* errors = std::tmpfile();
  if (errors == nullptr)
    return {"no temporary file", -1};
  // std::get throws if the arguments parse to anything but options to render, so this helper is
  // not for --help or for bad input. The last argument says that `errors` is a terminal, which a
  // temporary file is not.
  const int status = RunRender(std::get<RenderOptions>(command), errors, true);
  // A stream that was written must be repositioned before it is read.
  std::rewind(errors);
  // Room for 1024 bytes, cut to what was read; a longer output would lose its end here.
  std::string shown(1024, '\0');
  shown.resize(std::fread(shown.data(), 1, shown.size(), errors));
  std::fclose(errors);
  return {shown, status};
}

TEST_F(RenderFiles, ALongRunShowsItsProgressOnOneLineThatEndsWithTheRun) {
  // The path is absolute because this run stays in the test process, whose working folder is not
  // the test's folder.
  const std::string output = (folder / "p-%d.png").string();
  // Each text starts with a carriage return and so writes over the one before it; the only line
  // end comes after the last picture.
  EXPECT_EQ(
      ShownOnATerminal({"--seed", "8", "--size", "32x24", "--count", "3", "--output", output}),
      std::make_pair(
          std::string("\rvolutrix-render: picture 1 of 3\rvolutrix-render: picture 2 of 3"
                      "\rvolutrix-render: picture 3 of 3\n"),
          kRendered));
}

// The most draws a command line may skip take minutes: the line tells how far they are.
TEST_F(RenderFiles, SkippingManyDrawsShowsHowFarItIs) {
  const std::string output = (folder / "w-%d.png").string();
  // Three steps' worth of draws give three reports, at one third, two thirds and the whole, with
  // the percentages rounded down to 33 and 66.
  const std::string draws = std::to_string(3 * kDrawsPerProgressStep);
  const std::string told = "\rvolutrix-render: skipping the first " + draws + " draws: ";
  EXPECT_EQ(ShownOnATerminal({"--edition", "window", "--seed", "8", "--draws", draws, "--size",
                              "32x24", "--output", output}),
            std::make_pair(told + "33%" + told + "66%" + told + "100%\n", kRendered));
  // The pictures of a count write over it, the longer line wiped out.
  const auto [shown, status] =
      ShownOnATerminal({"--edition", "window", "--seed", "8", "--draws", draws, "--size", "32x24",
                        "--count", "2", "--output", output, "--force"});
  EXPECT_EQ(status, kRendered);
  const std::string pictures = "\rvolutrix-render: picture 1 of 2";
  // What the longer line has left over on the screen must be covered with spaces. The shared
  // beginning cancels out, which leaves 17 spaces and one more for each digit of `draws`.
  const std::size_t wiped = (told + "100%").size() - pictures.size();
  // The three skipping reports, already checked above, are passed over by their length; what
  // follows must be the two pictures, each padded to the same width.
  EXPECT_EQ(shown.substr((told + "33%" + told + "66%" + told + "100%").size()),
            pictures + std::string(wiped, ' ') + "\rvolutrix-render: picture 2 of 2" +
                std::string(wiped, ' ') + "\n");
}

TEST_F(RenderFiles, HelpAndVersionEndAtOnceWithStatusZero) {
  EXPECT_EQ(Render({"--help"}).status, 0);
  EXPECT_EQ(Render({"--version"}).status, 0);
  EXPECT_TRUE(Names(folder).empty());
}

}  // namespace
}  // namespace volutrix::render
