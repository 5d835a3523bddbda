// Bands joined into one PNG: the whole picture's very bytes whatever the cut, and a join that
// cannot be made leaves nothing behind and names the file at fault.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "image/png_format.h"
#include "image/png_join.h"
#include "support/file_size_limit.h"
#include "support/view_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A w × h block, smooth on the left and noisy on the right, so that rows take different
// filters and a large picture fills several IDAT chunks.
CDibBlock Pattern(int w, int h) {
  CDibBlock block = CDibBlock::Allocate(w, h);
  std::uint32_t noise = 7;
  for (std::size_t i = 0; i < std::size_t{3} * w * h; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const std::size_t x = i / 3 % w, y = i / 3 / w;
    block.Bits()[i] = static_cast<std::uint8_t>(2 * x < std::size_t(w) ? x + y : noise >> 24);
  }
  return block;
}

// Rows top to top + count - 1 of the picture (counted from its top) as a block of their own.
CDibBlock Band(const CDibBlock& whole, int top, int count) {
  CDibBlock band = CDibBlock::Allocate(whole.Width(), count);
  const std::size_t stride = std::size_t{3} * whole.Width();
  const int bottom = whole.Height() - top - count;  // bottom-up, both of them
  std::memcpy(band.Bits(), whole.Bits() + stride * bottom, stride * count);
  return band;
}

Bytes Encoded(const CDibBlock& block) {
  Bytes bytes;
  EXPECT_TRUE(EncodePng(block, bytes));
  return bytes;
}

class PngJoin : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = MakeTestDirectory(); }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

  // The picture cut into bands of the given heights, top first, each written as its own
  // file; their paths.
  std::vector<std::string> WriteBands(const CDibBlock& whole, const std::vector<int>& heights,
                                      const std::string& prefix = "band") {
    std::vector<std::string> paths;
    int top = 0;
    for (int height : heights) {
      paths.push_back(PathOf(prefix + std::to_string(paths.size()) + ".png"));
      WriteAll(paths.back(), Encoded(Band(whole, top, height)));
      top += height;
    }
    EXPECT_EQ(top, whole.Height());
    return paths;
  }

  std::set<std::string> FilesInDir() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path m_dir;
};

TEST_F(PngJoin, JoinedBandsAreTheWholePicturesBytes) {
  const struct {
    int width, height;
    std::vector<int> bands;
  } cases[] = {
      {160, 121, {1, 50, 33, 37}},  // unequal, several IDAT chunks each
      {160, 121, {120, 1}},
      {7, 5, {5}},
      {7, 5, {1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                 std::to_string(c.bands.size()) + " bands");
    const CDibBlock whole = Pattern(c.width, c.height);
    const std::vector<std::string> bands = WriteBands(whole, c.bands);
    const std::string output = PathOf("joined.png");
    WriteAll(output, {'o', 'l', 'd'});  // replaced
    std::string why;
    ASSERT_TRUE(JoinPngBands(bands, output, why)) << why;
    EXPECT_EQ(ReadAll(output), Encoded(whole));
    EXPECT_EQ(FilesInDir().size(), bands.size() + 1);  // no temporary file left
    for (const std::string& band : bands) fs::remove(band);
  }
}

TEST_F(PngJoin, AFailedJoinLeavesNothingAndNamesTheFileAtFault) {
  const CDibBlock whole = Pattern(64, 60);
  const std::vector<std::string> bands = WriteBands(whole, {20, 25, 15});
  const Bytes middle = ReadAll(bands[1]);
  // Spoilt copies of the middle band, so that the first band's rows are already written.
  auto spoilt = [&](const std::string& name, Bytes bytes) {
    WriteAll(PathOf(name), bytes);
    return std::vector<std::string>{bands[0], PathOf(name), bands[2]};
  };
  Bytes scrambled = middle;
  scrambled[middle.size() / 2] ^= 0x5A;
  // A one-row band whose header claims 600000 rows: two of them are too tall together.
  Bytes tall = Encoded(Band(whole, 0, 1));
  const std::uint8_t height[4] = {0x00, 0x09, 0x27, 0xC0};  // 600000
  std::memcpy(&tall[20], height, 4);
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, &tall[12], 17));
  for (int i = 0; i < 4; ++i) tall[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  WriteAll(PathOf("tall.png"), tall);
  WriteAll(PathOf("narrow.png"), Encoded(Pattern(63, 25)));
  WriteAll(PathOf("text.png"), {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'});

  const std::string output = PathOf("out.png");
  const struct {
    const char* name;
    std::vector<std::string> bands;
    std::string output;
    std::string why;
  } cases[] = {
      {"missing band", {bands[0], PathOf("missing.png"), bands[2]}, output,
       PathOf("missing.png") + ": it cannot be opened (No such file or directory)"},
      {"not a PNG", {bands[0], PathOf("text.png")}, output,
       PathOf("text.png") + ": it is not a PNG file"},
      {"cut in its data", spoilt("cut.png", Bytes(middle.begin(), middle.end() - 200)), output,
       PathOf("cut.png") + ": its PNG data is damaged: the file ends too soon"},
      {"cut after its rows", spoilt("end.png", Bytes(middle.begin(), middle.end() - 12)), output,
       PathOf("end.png") + ": its PNG data is damaged: the file ends too soon"},
      {"scrambled", spoilt("scrambled.png", scrambled), output,
       PathOf("scrambled.png") + ": its PNG data is damaged: IDAT: incorrect data check"},
      {"width differs", {bands[0], PathOf("narrow.png")}, output,
       PathOf("narrow.png") + ": its width 63 differs from the first band's 64"},
      {"too tall", {PathOf("tall.png"), PathOf("tall.png")}, output,
       PathOf("tall.png") + ": with it the bands are 1200000 rows high, more than 1000000"},
      {"output is a band", bands, bands[1],
       bands[1] + ": it is one of the bands, so cannot be their join"},
      {"output is a band by another name", bands, (m_dir / "." / "band2.png").string(),
       (m_dir / "." / "band2.png").string() + ": it is one of the bands, so cannot be their join"},
      {"no bands", {}, output, output + ": there are no bands to join"},
      {"no folder for the output", bands, PathOf("no/out.png"),
       PathOf("no/out.png") + ": it cannot be created (No such file or directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(output, {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
    std::map<std::string, Bytes> before;
    for (const std::string& name : FilesInDir()) before[name] = ReadAll(PathOf(name));
    std::string why;
    EXPECT_FALSE(JoinPngBands(c.bands, c.output, why));
    EXPECT_EQ(why, c.why);
    std::map<std::string, Bytes> after;
    for (const std::string& name : FilesInDir()) after[name] = ReadAll(PathOf(name));
    EXPECT_EQ(after, before);  // nothing new, nothing changed, the bands untouched
  }
}

TEST_F(PngJoin, AFailedWriteKeepsTheEarlierOutput) {
  const std::vector<std::string> bands = WriteBands(Pattern(160, 121), {60, 61});
  const std::string output = PathOf("out.png");
  WriteAll(output, {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
  // A file-size limit makes the disk "full" after 1000 bytes, in the first band's rows.
  std::string why;
  const bool joined = [&] {
    CFileSizeLimit limit(1000);
    return JoinPngBands(bands, output, why);
  }();

  EXPECT_FALSE(joined);
  EXPECT_EQ(why, output + ": File too large");
  EXPECT_EQ(ReadAll(output), (Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  EXPECT_EQ(FilesInDir(), (std::set<std::string>{"band0.png", "band1.png", "out.png"}));
}

}  // namespace
