// SPDX-License-Identifier: MIT
#include "rf/files/files.h"
#include "rf/files/file_names.h"
#include "rf/files/listing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "rf/model/cp437.h"
#include "rf/headless/headless.h"

namespace fs = std::filesystem;

namespace {

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const rf::RunError& e) {
    return e.number();
  }
  return 0;
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rf-files-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_, old_;
};

TEST_F(Files, ReadsItemsAcrossCommasAndLines) {
  write("A.TUB", "\"3-500Z, Eimac\" ,  4000 ,.5\r\n-1.25E+02\r\n  text item  ,7x\r\n,\n\r\nlast\r\n");
  rf::TextReader r("A.TUB");
  EXPECT_EQ(r.read_text(), "3-500Z, Eimac");
  EXPECT_EQ(r.read_number().value(), 4000.0f);
  EXPECT_EQ(r.read_number().value(), 0.5f);
  EXPECT_EQ(r.read_number().value(), -125.0f);
  EXPECT_EQ(r.read_text(), "text item");
  EXPECT_EQ(r.read_number().value(), 7.0f);  // up to the first character that does not fit
  EXPECT_EQ(r.read_number().value(), 0.0f);  // an empty item
  EXPECT_EQ(r.read_text(), "");              // and the one after the comma
  EXPECT_EQ(r.read_text(), "");              // an empty line is an empty item
  EXPECT_EQ(r.read_text(), "last");
  EXPECT_EQ(error_of([&] { r.read_number(); }), rf::err::input_past_end);
}

TEST_F(Files, MissingFileAndCaseOfNames) {
  EXPECT_EQ(error_of([] { rf::TextReader r("NONE.TUB"); }), rf::err::file_not_found);
  EXPECT_EQ(error_of([] { rf::TextReader r("NODIR/NONE.TUB"); }), rf::err::path_not_found);
  write("tube.tub", "1\n");
  rf::TextReader r("TUBE.TUB");
  EXPECT_EQ(r.read_number().value(), 1.0f);
  EXPECT_EQ(error_of([] { rf::TextReader r2("TUBE.TUB.TUB"); }), rf::err::file_not_found);
  // Nothing before the extension is a bad name, even when such a file exists.
  write(".TUB", "1\n");
  EXPECT_EQ(error_of([] { rf::TextReader r3(".TUB"); }), rf::err::bad_file_name);
  EXPECT_EQ(error_of([] { rf::TextReader r3(""); }), rf::err::bad_file_name);
  EXPECT_EQ(error_of([] { rf::TextReader r3("DATA/.DAT"); }), rf::err::bad_file_name);
}

TEST_F(Files, GarbageNeverCrashes) {
  std::string junk(10'000'000, 'x');
  junk += std::string("\0\xff\x1a more", 8);
  write("BIG.TUB", junk);
  rf::TextReader r("BIG.TUB", 16 << 20);
  EXPECT_EQ(r.read_number().value(), 0.0f);
  // Ctrl-Z is the end of the file.
  EXPECT_EQ(error_of([&] { r.read_text(); }), rf::err::input_past_end);
  write("BIN.TUB", std::string("\x01\x02\"\x03", 4));
  rf::TextReader b("BIN.TUB");
  // A quote inside an unquoted item is an ordinary character.
  EXPECT_EQ(b.read_text(), std::string("\x01\x02\"\x03", 4));
  EXPECT_EQ(error_of([&] { b.read_text(); }), rf::err::input_past_end);
  write("Q.TUB", "\"unclosed, quote\r\n5\r\n");
  rf::TextReader q("Q.TUB");
  EXPECT_EQ(q.read_text(), "unclosed, quote");  // an unclosed quote ends with its line
  EXPECT_EQ(q.read_number().value(), 5.0f);
}

// Only a regular file of the reader's size is read: a FIFO is not waited
// on, a device not read for ever; a file too large is refused whole.
TEST_F(Files, ReadsOnlyRegularFilesOfTheirSize) {
  ASSERT_EQ(::mkfifo("FIFO.TUB", 0600), 0);
  fs::create_symlink("/dev/zero", "ZERO.TUB");
  fs::create_symlink("/dev/null", "NULL.TUB");
  fs::create_directory("DIR.TUB");
  write("SMALL.TUB", "1,2\r\n");
  write("LARGE.TUB", std::string(101, '1'));
  fs::create_symlink("SMALL.TUB", "LINK.TUB");
  const struct {
    const char* name;
    int error;  // 0: read
  } cases[] = {
      {"FIFO.TUB", rf::err::path_file_access_error}, {"ZERO.TUB", rf::err::path_file_access_error},
      {"NULL.TUB", rf::err::path_file_access_error}, {"DIR.TUB", rf::err::path_file_access_error},
      {"LARGE.TUB", rf::err::path_file_access_error}, {"SMALL.TUB", 0},
      {"LINK.TUB", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { rf::TextReader r(c.name, 100); }), c.error) << c.name;
  }
  rf::TextReader r("LINK.TUB", 100);
  EXPECT_EQ(r.read_number().value(), 1.0f);
}

// The atomic replacement keeps what the user set: a new file gets the mode
// the umask allows, a replaced file keeps its own, and a name that is a link
// stays a link while the file it points to is replaced.
TEST_F(Files, WriterKeepsModesAndLinks) {
  auto write_one = [](const std::string& name) {
    rf::TextWriter w(name);
    w.write_fields({std::string("NEW")});
    w.commit();
  };
  auto mode_of = [](const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_mode & 07777;
  };
  const struct {
    const char* what;
    mode_t umask;
    int old_mode;  // -1: no file before
    mode_t expected;
  } cases[] = {
      {"new, umask 022", 022, -1, 0644},
      {"new, umask 002", 002, -1, 0664},
      {"new, umask 077", 077, -1, 0600},
      {"replaced 0664 under umask 077", 077, 0664, 0664},
      {"replaced 0600 under umask 000", 000, 0600, 0600},
      {"replaced 0444", 022, 0444, 0444},
  };
  const mode_t saved = ::umask(022);
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "M" + std::to_string(n++) + ".DAT";
    if (c.old_mode >= 0) {
      write(name, "old\r\n");
      ::chmod(name.c_str(), static_cast<mode_t>(c.old_mode));
    }
    ::umask(c.umask);
    write_one(name);
    ::umask(022);
    EXPECT_EQ(mode_of(name), c.expected) << c.what;
    EXPECT_EQ(read(name), "\"NEW\"\r\n") << c.what;
  }

  fs::create_directory("data");
  write("data/TARGET.DAT", "old\r\n");
  ::chmod("data/TARGET.DAT", 0664);
  fs::create_symlink("data/TARGET.DAT", "LINKED.DAT");
  fs::create_symlink("NOWHERE.DAT", "data/DANGLING.DAT");
  write_one("LINKED.DAT");
  write_one("data/DANGLING.DAT");
  ::umask(saved);
  EXPECT_TRUE(fs::is_symlink("LINKED.DAT"));
  EXPECT_EQ(read("data/TARGET.DAT"), "\"NEW\"\r\n");
  EXPECT_EQ(mode_of("data/TARGET.DAT"), 0664u);
  EXPECT_TRUE(fs::is_symlink("data/DANGLING.DAT"));
  EXPECT_EQ(read("data/NOWHERE.DAT"), "\"NEW\"\r\n") << "the link's file is created beside it";
  // No temporary file is left anywhere.
  for (const auto& dir : {fs::path("."), fs::path("data")})
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(Files, ReaderFromText) {
  rf::TextReader r = rf::TextReader::from_text("\"DATA/\",x\r\n");
  EXPECT_EQ(r.read_text(), "DATA/");
  EXPECT_EQ(r.read_text(), "x");
  EXPECT_EQ(error_of([&] { r.read_text(); }), rf::err::input_past_end);
}

TEST_F(Files, WritesFieldFormAndReplacesAtomically) {
  write("DEV.DAT", "old contents\r\n");
  {
    rf::TextWriter w("DEV.DAT");
    w.write_fields({std::string("MRF901"), rf::Single(0.5), rf::Single(-12), rf::Single(1e7)});
    // Not yet committed: the old file is still whole.
    EXPECT_EQ(read("DEV.DAT"), "old contents\r\n");
    w.commit();
  }
  EXPECT_EQ(read("DEV.DAT"), "\"MRF901\",.5,-12,1E+07\r\n");
  {
    rf::TextWriter abandoned("DEV.DAT");
    abandoned.write_fields({rf::Single(1)});
  }
  EXPECT_EQ(read("DEV.DAT"), "\"MRF901\",.5,-12,1E+07\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  EXPECT_EQ(error_of([] { rf::TextWriter w("NOSUCHDIR/X.DAT"); }), rf::err::path_not_found);
  EXPECT_EQ(error_of([] { rf::TextWriter w(".DAT"); }), rf::err::bad_file_name);
  EXPECT_EQ(error_of([] { rf::TextWriter w("DATA/.DAT"); }), rf::err::bad_file_name);
}

TEST_F(Files, WildcardsIgnoreCase) {
  EXPECT_TRUE(rf::wildcard_match("*.TUB", "3-500z.tub"));
  EXPECT_TRUE(rf::wildcard_match("*.TUB", ".TUB"));
  EXPECT_FALSE(rf::wildcard_match("*.TUB", "A.TUBE"));
  EXPECT_TRUE(rf::wildcard_match("A?C*", "abcdef"));
  EXPECT_FALSE(rf::wildcard_match("*.DAT", "DAT"));
  // A star in the name is no reason for the pattern's star to stop being one.
  EXPECT_TRUE(rf::wildcard_match("*", "*z"));
  EXPECT_TRUE(rf::wildcard_match("*.TUB", "*x.tub"));
}

TEST_F(Files, ListingEntries) {
  EXPECT_EQ(rf::listing_entry("A.TUB", false), "A       .TUB      ");
  EXPECT_EQ(rf::listing_entry("3-500Z.TUB", false), "3-500Z  .TUB      ");
  EXPECT_EQ(rf::listing_entry("OLD.TUB", true), "OLD     .TUB<DIR> ");
  EXPECT_EQ(rf::listing_entry("README", false), "README            ");
  EXPECT_EQ(rf::listing_entry("A.TUB", false).size(), 18u);
  // Longer than 8.3: cut to the cell, the cut marked.
  EXPECT_EQ(rf::listing_entry("EIGHTCHR.TUB", false), "EIGHTCHR.TUB      ");
  EXPECT_EQ(rf::listing_entry("LONGERNAME1.DAT", false), "LONGERN~.DAT      ");
  EXPECT_EQ(rf::listing_entry("A.JSON", false), "A       .JS~      ");
  EXPECT_EQ(rf::listing_entry("VERY-LONG-FOLDER.D", true), "VERY-LO~.D  <DIR> ");
  EXPECT_EQ(rf::listing_entry("NINECHARS", false), "NINECHA~          ");
}

TEST_F(Files, DirectoryListingLayout) {
  for (const char* n : {"A.TUB", "B.TUB", "C.TUB", "D.TUB", "E.tub", "X.DAT"}) write(n, "1\n");
  rf::HeadlessBackend b;
  rf::Console con(b);
  con.locate(1, 1);
  rf::directory_listing(con, "*.TUB");
  const auto& s = con.screen();
  EXPECT_EQ(s.row_text(1, 1, static_cast<int>(dir_.string().size())), fs::current_path().string());
  EXPECT_EQ(s.row_text(2), "A       .TUB      B       .TUB      C       .TUB      D       .TUB              ");
  EXPECT_EQ(s.row_text(3, 1, 18), "E       .tub      ");
  EXPECT_NE(s.row_text(4).find(" Bytes free"), std::string::npos);
  EXPECT_EQ(s.row_text(4, 1, 1), " ");
  EXPECT_EQ(s.row, 5);
}

TEST_F(Files, LongNamesKeepTheirCells) {
  for (const char* n : {"LONGERNAME1.DAT", "LONGERNAME2.DAT", "SHORT.DAT", "X.LONGEXT", "Y.DAT"}) write(n, "1\n");
  rf::HeadlessBackend b;
  rf::Console con(b);
  rf::directory_listing(con, "*");
  const auto& s = con.screen();
  EXPECT_EQ(s.row_text(2), "LONGERN~.DAT      LONGERN~.DAT      SHORT   .DAT      X       .LO~              ");
  EXPECT_EQ(s.row_text(3, 1, 18), "Y       .DAT      ");
}

TEST_F(Files, ListingErrors) {
  rf::HeadlessBackend b;
  rf::Console con(b);
  EXPECT_EQ(error_of([&] { rf::directory_listing(con, "*.TUB"); }), rf::err::file_not_found);
  EXPECT_EQ(error_of([&] { rf::directory_listing(con, "MISSING/*.DAT"); }), rf::err::path_not_found);
  fs::create_directory("DATA");
  EXPECT_EQ(error_of([&] { rf::directory_listing(con, "DATA/*.DAT", {.allow_empty = true}); }), 0);
}

}  // namespace

namespace {

// Names cross to the file system as UTF-8 and come back as the code page 437
// text the programs hold; what the code page cannot show is escaped.
TEST_F(Files, NamesAreUtf8OnTheFileSystem) {
  // Typed as code page 437: A-umlaut 0x8E, u-umlaut 0x81.
  {
    rf::TextWriter w("\x8E\x81" "1.DAT");
    w.write_fields({std::string("X")});
    w.commit();
  }
  EXPECT_TRUE(fs::exists("\xC3\x84\xC3\xBC" "1.DAT")) << "the name as UTF-8";
  EXPECT_FALSE(fs::exists("\x8E\x81" "1.DAT")) << "not the code page bytes";
  rf::TextReader r("\x8E\x81" "1.DAT");
  EXPECT_EQ(r.read_text(), "X");

  write("\xC3\x84" "2.DAT", "1\n");     // A-umlaut, made by another tool
  write("\xE6\x97\xA5" "3.DAT", "1\n"); // a character code page 437 lacks
  write("\xFF" "4.DAT", "1\n");         // no UTF-8 at all
  write("\xCE\xA9" "5.DAT", "1\n");     // Greek omega: 234 in the code page
  rf::HeadlessBackend b;
  rf::Console con(b);
  con.locate(1, 1);
  rf::directory_listing(con, "?*.DAT");
  const auto& s = con.screen();
  EXPECT_EQ(s.row_text(2, 1, 72),
            "\x8E\x81" "1     .DAT      \x8E" "2      .DAT      \xEA" "5      .DAT      \\65E53  .DAT      ");
  EXPECT_EQ(s.row_text(3, 1, 18), "\\xFF4   .DAT      ");
  // A wildcard "?" stands for one character, however many bytes it takes.
  con.cls();
  rf::directory_listing(con, "\x8E?.DAT");
  EXPECT_EQ(con.screen().row_text(2, 1, 18), "\x8E" "2      .DAT      ");
}

// Each name has one shown form, that form leads back to it, and its listing
// entry keeps the 18-character cell.
TEST(FileNames, ShownFormsAndBack) {
  struct Case {
    const char* what;
    std::string fs, shown, entry;
  };
  const Case cases[] = {
      {"plain", "AMP1.DAT", "AMP1.DAT", "AMP1    .DAT      "},
      {"e-acute, in the code page", "\xC3\xA9t\xC3\xA9.DAT", "\x82t\x82.DAT", "\x82t\x82     .DAT      "},
      {"two CJK characters", "\xE6\x97\xA5\xE6\x9C\xAC.DAT", "\\65E5\\672C.DAT", "\\65E5\\672C.DAT    "},
      {"... and a digit", "\xE6\x97\xA5\xE6\x9C\xAC" "2.DAT", "\\65E5\\672C2.DAT", "\\65E5\\672C2.DAT   "},
      {"euro sign", "\xE2\x82\xAC" "x.DAT", "\\20ACx.DAT", "\\20ACx  .DAT      "},
      {"a literal name that looks escaped", "\\65E5.DAT", "\\\\65E5.DAT", "\\\\65E5  .DAT      "},
      {"above U+FFFF", "\xF0\x9F\x98\x80.DAT", "\\+01F600.DAT", "\\+01F600.DAT      "},
      {"a byte that is no UTF-8", "\xFF" "X.DAT", "\\xFFX.DAT", "\\xFFX   .DAT      "},
      {"cut-short UTF-8", "a\xC3", "a\\xC3", "a\\xC3             "},
      {"omega is the code page's 234", "\xCE\xA9.DAT", "\xEA.DAT", "\xEA       .DAT      "},
      {"the ohm sign shares its glyph", "\xE2\x84\xA6.DAT", "\\2126.DAT", "\\2126   .DAT      "},
      {"a control picture", "\xE2\x98\xBA.DAT", "\\263A.DAT", "\\263A   .DAT      "},
      {"a line feed", "a\nb.DAT", "a\\000Ab.DAT", "a\\000Ab .DAT      "},
      {"too long even for the cell", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" "2.DAT", "\\65E5\\672C\\8A9E2.DAT",
       "\\65E5\\6~.DAT      "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rf::shown_file_name(c.fs), c.shown) << c.what;
    EXPECT_EQ(rf::file_system_name(c.shown), c.fs) << c.what;
    EXPECT_EQ(rf::listing_entry(c.shown, false), c.entry) << c.what;
  }
  EXPECT_EQ(rf::listing_entry("\\65E5\\672C", true), "\\65E5\\672C <DIR>  ");
  // Typed hex digits may be small letters.
  EXPECT_EQ(rf::file_system_name("\\65e5\\x" "ff.dat"), "\xE6\x97\xA5\xFF.dat");
}

// A text that is not the shown form of any name reaches no file, so that no
// name can stand for another one.
TEST(FileNames, OnlyShownFormsAreNames) {
  const char* const refused[] = {
      "\\0041.DAT",              // "A" spelled out
      "\\00E9",                  // e-acute, which the code page shows
      "\\002F",                  // a slash would leave the folder
      "\\xE6\\x97\\xA5",         // the bytes of a character shown as \65E5
      "\\65E", "\\65EG", "\\zz", "a\\", "\\x", "\\xF",  // incomplete
      "\\D800", "\\+110000", "\\0000", "\\+00FFFF",  // no character, or a shorter form
  };
  for (const char* t : refused) EXPECT_EQ(rf::file_system_name(t), std::nullopt) << t;
}

TEST_F(Files, EscapedNamesAreListedApartAndOpened) {
  const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
  write(nihon + ".DAT", "\"one\"\r\n");
  write(nihon + "2.DAT", "\"two\"\r\n");
  write("\\65E5.DAT", "\"literal\"\r\n");
  write("A.DAT", "\"a\"\r\n");
  rf::HeadlessBackend b;
  rf::Console con(b);
  con.locate(1, 1);
  rf::directory_listing(con, "*.DAT");
  EXPECT_EQ(con.screen().row_text(2, 1, 72),
            "\\65E5\\672C.DAT    \\65E5\\672C2.DAT   \\\\65E5  .DAT      A       .DAT      ");

  const auto text_of = [](const std::string& typed) { return rf::TextReader(typed).read_text(); };
  EXPECT_EQ(text_of("\\65E5\\672C.DAT"), "one");
  EXPECT_EQ(text_of("\\65e5\\672c2.dat"), "two");
  EXPECT_EQ(text_of("\\\\65E5.DAT"), "literal");
  EXPECT_EQ(error_of([&] { text_of("\\65E5.DAT"); }), rf::err::file_not_found) << "no file is named 日";
  EXPECT_EQ(error_of([&] { text_of("\\0041.DAT"); }), rf::err::bad_file_name);

  // Written by the typed form: the escaped name is made, the literal one kept.
  const auto write_one = [](const std::string& typed, const std::string& text) {
    rf::TextWriter w(typed);
    w.write_fields({text});
    w.commit();
  };
  write_one("\\65E5.DAT", "new");
  EXPECT_EQ(read("\xE6\x97\xA5.DAT"), "\"new\"\r\n");
  EXPECT_EQ(read("\\65E5.DAT"), "\"literal\"\r\n");
  write_one("\\20ACx.DAT", "euro");
  EXPECT_EQ(read("\xE2\x82\xAC" "x.DAT"), "\"euro\"\r\n");
  EXPECT_EQ(error_of([&] { write_one("\\0041.DAT", "lost"); }), rf::err::bad_file_name);
  EXPECT_EQ(read("A.DAT"), "\"a\"\r\n");

  // A folder is named the same way.
  fs::create_directory(nihon);
  write(nihon + "/X.DAT", "\"in\"\r\n");
  con.cls();
  rf::directory_listing(con, "\\65E5\\672C/*.DAT");
  EXPECT_EQ(con.screen().row_text(2, 1, 18), "X       .DAT      ");
  EXPECT_EQ(text_of("\\65E5\\672C/X.DAT"), "in");
}

TEST(Cp437Names, Utf8ToCp437) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "AMP1.DAT", "AMP1.DAT"},
      {"umlauts", "\xC3\x84\xC3\xBC" "1", "\x8E\x81" "1"},
      {"ohm and omega", "\xE2\x84\xA6\xCE\xA9", "\xEA\xEA"},
      {"no such character", "\xE6\x97\xA5\xE6\x9C\xAC", "??"},
      {"a stray byte", "a\xFF" "b", "a?b"},
      {"cut short", "a\xC3", "a?"},
      {"overlong", "\xC0\xAF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"a control picture is no name character", "\xE2\x98\xBA", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(rf::utf8_to_cp437(c.in), c.out) << c.what;
}

}  // namespace
