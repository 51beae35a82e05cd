// SPDX-License-Identifier: MIT
#include "rf/files/shared_block.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rf/model/notices.h"

namespace fs = std::filesystem;

namespace {

// Checks a fixed 362-byte block, the texts kept beside it, its encoded form and the file through
// which it is handed over. Reals sit in the block as little-endian singles, while a text is found
// through a 4-byte reference stored at its position. The SharedBlock tests stay in memory; the
// BlockFile tests point RFDESK_BLOCK into a folder per process, where hand_over_shared_block()
// writes the file and take_shared_block() reads and removes it, so one hand-over serves one take.
// Files that are not blocks must survive both calls.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A private folder and RFDESK_BLOCK pointing into it.
class BlockFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rf-block-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since one test counts the
    // folder's entries.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "block";
    ::setenv("RFDESK_BLOCK", path_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("RFDESK_BLOCK");
    fs::remove_all(dir_);
  }
  fs::path dir_, path_;
};

rf::SharedBlock patterned() {
  rf::SharedBlock b;
  // Neighbouring bytes differ (A5, A4, A7, ...), so a shifted or stray write shows up. The cast
  // keeps the low eight bits, so the pattern repeats after 256 bytes.
  for (std::size_t i = 0; i < rf::SharedBlock::kSize; ++i) b.bytes()[i] = static_cast<std::uint8_t>(0xA5 ^ i);
  return b;
}

}  // namespace

TEST(SharedBlock, EmptyBlockHasZeroBytesAndEmptyTexts) {
  const rf::SharedBlock b;
  for (auto byte : b.bytes()) EXPECT_EQ(byte, 0);
  EXPECT_EQ(b.text(rf::SharedBlock::mode_code), "");
  EXPECT_EQ(b.single(rf::SharedBlock::return_status).value(), 0.0f);
  EXPECT_EQ(rf::SharedBlock::kSize, 362u);
}

TEST(SharedBlock, RealsAreLittleEndianSinglesAtTheirPositions) {
  rf::SharedBlock b;
  // 1.0 as a single is 3F800000; stored low byte first it gives 00 00 80 3F at 348 to 351.
  b.set_single(rf::SharedBlock::return_status, rf::Single(1));
  EXPECT_EQ(b.bytes()[348], 0x00);
  EXPECT_EQ(b.bytes()[349], 0x00);
  EXPECT_EQ(b.bytes()[350], 0x80);
  EXPECT_EQ(b.bytes()[351], 0x3F);
  b.set_single(rf::SharedBlock::frequency, rf::Single(-2.5));
  EXPECT_EQ(b.single(132).value(), -2.5f);
  // -2.5 is -1.25 times 2, which gives the bits C0200000. Reading through the literal 132 also
  // pins the position of the frequency field.
  EXPECT_EQ(b.word(132), 0xC0200000u);
}

TEST(SharedBlock, PatternThatIsNoFiniteRealReadsAsZero) {
  rf::SharedBlock b;
  // set_word() stores raw bits, so it can plant patterns with an all-ones exponent; single() must
  // turn them into 0 when reading.
  b.set_word(rf::SharedBlock::vds, 0x7FC00000u);  // NaN
  EXPECT_EQ(b.single(rf::SharedBlock::vds).value(), 0.0f);
  b.set_word(rf::SharedBlock::vds, 0x7F800000u);  // inf
  EXPECT_EQ(b.single(rf::SharedBlock::vds).value(), 0.0f);
}

TEST(SharedBlock, SettingFieldsLeavesEveryOtherByteAndTextAlone) {
  rf::SharedBlock b = patterned();
  // A text of the main program's own, referenced from a byte it owns.
  b.set_text(200, "MAIN");
  // Copied after the text at 200 is set, so the loop below also proves that its reference does not
  // change.
  const rf::SharedBlock before = b;

  b.set_text(rf::SharedBlock::file_name, "AMP1");
  b.set_text(rf::SharedBlock::part_number, "MRF901");
  b.set_single(rf::SharedBlock::frequency, 500);
  b.set_single(rf::SharedBlock::vds, 10);
  b.set_single(rf::SharedBlock::breakdown, 12);
  b.set_single(rf::SharedBlock::return_status, 1);

  auto owned = [](std::size_t i) {
    // Start positions of the six fields set above, four bytes each: 340 covers bytes 340 to 343.
    for (std::size_t p : {12u, 28u, 132u, 136u, 340u, 348u})
      if (i >= p && i < p + 4) return true;
    return false;
  };
  for (std::size_t i = 0; i < rf::SharedBlock::kSize; ++i)
    if (!owned(i)) {
      EXPECT_EQ(b.bytes()[i], before.bytes()[i]) << "byte " << i;
    }
  EXPECT_EQ(b.text(200), "MAIN");
  EXPECT_EQ(b.text(rf::SharedBlock::file_name), "AMP1");
  EXPECT_EQ(b.text(rf::SharedBlock::part_number), "MRF901");
  // Two texts sharing a reference would overwrite each other, so each must have its own.
  EXPECT_NE(b.word(12), b.word(28));
  EXPECT_NE(b.word(12), b.word(200));
}

TEST(SharedBlock, RewritingATextKeepsItsReference) {
  rf::SharedBlock b;
  b.set_text(rf::SharedBlock::file_name, "ONE");
  const auto ref = b.word(rf::SharedBlock::file_name);
  b.set_text(rf::SharedBlock::file_name, "TWO");
  EXPECT_EQ(b.word(rf::SharedBlock::file_name), ref);
  // Reusing the reference keeps the table at one entry; a new one for each rewrite would leave the
  // old text behind.
  EXPECT_EQ(b.texts().size(), 1u);
  EXPECT_EQ(b.text(rf::SharedBlock::file_name), "TWO");
}

TEST(SharedBlock, EncodeDecodeRoundTrip) {
  rf::SharedBlock b = patterned();
  b.set_text(rf::SharedBlock::mode_code, "N5");
  // The explicit length 7 keeps the characters after the embedded NUL, which would otherwise end
  // the literal. Quote, comma and line end must survive as plain data.
  b.set_text(rf::SharedBlock::part_number, std::string("A\0\"B,\r\n", 7));
  const auto back = rf::decode_shared_block(rf::encode_shared_block(b));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, b);
  EXPECT_EQ(back->text(rf::SharedBlock::mode_code), "N5");
}

TEST(SharedBlock, DecodeRefusesDamagedForms) {
  rf::SharedBlock b;
  b.set_text(rf::SharedBlock::part_number, "X");
  const std::string good = rf::encode_shared_block(b);
  // The undamaged form must decode, or the refusals below would prove nothing.
  ASSERT_TRUE(rf::decode_shared_block(good));

  std::string bad_magic = good;
  bad_magic[0] = 'X';
  std::string zero_ref = good;
  // Encoded layout: 8 bytes of header, the 362-byte block, a 4-byte text count at 370, then for
  // each text a 4-byte reference, a 4-byte length and its characters. The first reference
  // therefore starts at 374.
  zero_ref[8 + 362 + 4] = 0;  // the only text's reference
  std::string huge_count = good;
  // The top byte of the little-endian count: 1 becomes 7F000001, over two billion texts in a file
  // that holds one.
  huge_count[8 + 362 + 3] = '\x7F';
  std::string long_text = good;
  // Offset 380 is the third byte of the length, worth 65536, which is added to the real length of
  // 1.
  long_text[8 + 362 + 4 + 4 + 2] = '\x01';  // length 65537
  std::string dup = rf::encode_shared_block(b);
  dup[8 + 362] = 2;  // claims two texts ...
  // Appends the reference, length and character again, so the count of 2 matches the data and only
  // the repeated reference is wrong.
  dup += good.substr(8 + 362 + 4);  // ... with the same reference

  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"magic", bad_magic},
      {"truncated block", good.substr(0, 100)},
      {"truncated text", good.substr(0, good.size() - 1)},
      {"trailing bytes", good + "x"},
      {"zero reference", zero_ref},
      {"text count", huge_count},
      {"text length", long_text},
      {"duplicate reference", dup},
  };
  for (const auto& c : cases) EXPECT_FALSE(rf::decode_shared_block(c.data)) << c.what;
}

TEST(SharedBlockPath, DefaultsToTheWorkingFolder) {
  ::unsetenv("RFDESK_BLOCK");
  EXPECT_EQ(rf::shared_block_path(), ".rfdesk-block");
  ::setenv("RFDESK_BLOCK", "/somewhere/blk", 1);
  EXPECT_EQ(rf::shared_block_path(), "/somewhere/blk");
  ::unsetenv("RFDESK_BLOCK");
}

TEST_F(BlockFile, HandOverThenTakeGivesTheSameBlockAndRemovesTheFile) {
  rf::SharedBlock b = patterned();
  b.set_text(rf::SharedBlock::mode_code, "N6");
  rf::hand_over_shared_block(b);
  ASSERT_TRUE(fs::exists(path_));
  // The file holds exactly the encoded form, with nothing added around it.
  EXPECT_EQ(slurp(path_), rf::encode_shared_block(b));
  // Only the block file is left: the temporary one was renamed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  const auto taken = rf::take_shared_block();
  EXPECT_EQ(taken.block, b);
  EXPECT_TRUE(taken.handed_over);
  EXPECT_FALSE(fs::exists(path_));
  // Started again without a hand-over: an empty block.
  const auto again = rf::take_shared_block();
  // The first take removed the file, so handed_over is what tells this empty block from one that
  // was really handed over.
  EXPECT_EQ(again.block, rf::SharedBlock());
  EXPECT_FALSE(again.handed_over);
}

TEST_F(BlockFile, DamagedFileGivesAnEmptyBlockAndIsRemoved) {
  // Starts like a block file but ends far short of 362 bytes. Unlike the plain notes in the next
  // test, such a file is removed.
  std::ofstream(path_, std::ios::binary) << "RFBLOCK1 not really";
  const auto taken = rf::take_shared_block();
  EXPECT_EQ(taken.block, rf::SharedBlock());
  EXPECT_FALSE(taken.handed_over);
  EXPECT_FALSE(fs::exists(path_));
}

// RFDESK_BLOCK naming a file of the user's: it is neither taken nor
// removed nor replaced, and a line says so.
TEST_F(BlockFile, FilesThatAreNoBlockAreLeftAlone) {
  const std::string notes = "my notes\n";
  struct Case {
    const char* what;
    void (*make)(const fs::path&, const std::string&);
  };
  const Case cases[] = {
      {"notes", [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }},
      {"fifo", [](const fs::path& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& p, const std::string&) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const auto& c : cases) {
    // The previous case's file is still there, as the test demands, and mkfifo and create_symlink
    // fail on an existing name.
    fs::remove(path_);
    c.make(path_, notes);
    // Also a check against hanging: a FIFO without a writer can block its reader, and /dev/zero
    // never ends.
    EXPECT_EQ(rf::take_shared_block().block, rf::SharedBlock()) << c.what;
    // symlink_status() looks at the link itself; following it would only show that /dev/zero
    // exists.
    EXPECT_TRUE(fs::exists(fs::symlink_status(path_))) << c.what << ": still there";
    // Fatal on failure, because back() on an empty list is undefined.
    ASSERT_FALSE(rf::notices().empty());
    EXPECT_NE(rf::notices().back().find("left alone"), std::string::npos) << c.what;
    try {
      rf::hand_over_shared_block(patterned());
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": replaced";
    } catch (const rf::RunError& e) {
      EXPECT_EQ(e.number(), rf::err::path_file_access_error) << c.what;
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(path_))) << c.what;
    EXPECT_NE(rf::notices().back().find("not replaced"), std::string::npos) << c.what;
  }
  // The last case left a link to /dev/zero here; without removing it the notes would be written to
  // the device.
  fs::remove(path_);
  std::ofstream(path_, std::ios::binary) << notes;
  rf::take_shared_block().block;
  // The loop checks only that the file still exists; this checks that its contents are unchanged
  // too.
  EXPECT_EQ(slurp(path_), notes);
}

TEST_F(BlockFile, HandOverReplacesAnOlderFile) {
  rf::SharedBlock a, b;
  a.set_text(rf::SharedBlock::part_number, "OLD");
  b.set_text(rf::SharedBlock::part_number, "NEW");
  rf::hand_over_shared_block(a);
  // An existing block file may be replaced, unlike the foreign files in the test above.
  rf::hand_over_shared_block(b);
  EXPECT_EQ(rf::take_shared_block().block.text(rf::SharedBlock::part_number), "NEW");
}

TEST_F(BlockFile, HandOverIntoAMissingFolderIsPathNotFound) {
  ::setenv("RFDESK_BLOCK", (dir_ / "missing" / "block").c_str(), 1);
  try {
    rf::hand_over_shared_block(rf::SharedBlock());
    FAIL() << "no error";
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), rf::err::path_not_found);
  }
}
