// SPDX-License-Identifier: MIT
// What a script expects of a command-line tool: bad usage named as typed,
// help as a subcommand, an exit status per kind of failure, the defaults
// documented where they apply, and the same in the manual page.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using testing::rfdesk;

// The loops that check unknown options, help, the list after a usage error, exit statuses and
// --version all run over this table, so a subcommand left out of it escapes those checks. Entries
// are spelled as typed, since each is both passed as an argument and searched for in the output.
// The help subcommand is not here; it has its own checks below.
const char* const kSubcommands[] = {"wideband", "atten", "triode", "y2s",    "touchstone",
                                    "match",    "convert", "cascade", "device", "batch"};

// For failure messages only. Each argument is followed by a blank, so the error text can be
// streamed straight after it; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += a + " ";
  return s;
}

// Runs of blanks and line ends as one blank, for texts wrapped differently.
std::string one_line(const std::string& text) {
  std::string s;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    // A blank is dropped only when the result already ends in one, so "a \n  b" becomes "a b". The
    // empty() test keeps back() off an empty string, and a text that starts with blanks keeps one
    // of them.
    if (!(blank && !s.empty() && s.back() == ' ')) s += blank ? ' ' : c;
  }
  return s;
}

// A help text without its Needs and Excludes lists, which CLI11 writes in
// the order of the options' addresses.
std::string without_relations(const std::string& help) {
  // Each option name must follow a single blank, so " Needs: --a --b" goes as a whole. Both texts
  // of a comparison have to pass through here, as the order can differ from one run to the next.
  return std::regex_replace(help, std::regex(" (Needs|Excludes):( --[a-z0-9-]+)+"), "");
}

std::string manual_page() {
  // The path starts from the tests' source directory, not the working directory. A page that
  // cannot be opened gives an empty string, so the searches for its phrases fail.
  std::ifstream f(std::string(RFDESK_SOURCE_TESTS) + "/../../man/rfdesk.1.scd");
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The manual page's text as read: without scdoc's emphasis, on one line.
std::string manual_text() {
  std::string s = manual_page();
  // The asterisks go first, so that blanks left on either side of one are then merged: "a * b"
  // becomes "a b". A phrase with emphasised words can then be searched for as the help text prints
  // it.
  std::erase(s, '*');
  return one_line(s);
}

TEST(BadUsage, UnknownOptionIsNamedBeforeAMissingOne) {
  // Every subcommand has required options or values; a misspelt option is
  // the mistake to name, not what it left missing.
  for (const char* sub : kSubcommands) {
    // Compared as std::string, because == on two char pointers would compare addresses.
    if (std::string(sub) == "atten") continue;  // nothing required: below
    const auto r = rfdesk({sub, "--bogus"});
    EXPECT_EQ(r.status, 2) << sub << ": " << r.err;
    EXPECT_NE(r.err.find("not expected: --bogus"), std::string::npos) << sub << ": " << r.err;
    // The complaint about missing options must not appear at all, not even after the right one.
    EXPECT_EQ(r.err.find("required"), std::string::npos) << sub << ": " << r.err;
    EXPECT_EQ(r.out, "") << sub;
  }
  const std::vector<std::string> cases[] = {
      {"atten", "--bogus"},
      {"atten", "--db", "ten", "--bogus"},           // before a value that does not parse
      {"atten", "--db", "3", "--pin", "2", "--bogus"},  // and before options that exclude each other
      {"wideband", "--f1", "10", "--bogsu", "20"},
      {"triode", "--tube", "x.TUB", "--bogus"},
  };
  for (const auto& args : cases) {
    const auto r = rfdesk(args);
    EXPECT_EQ(r.status, 2) << joined(args) << r.err;
    // The wideband case alone is misspelt as --bogsu; a new case with another misspelling needs
    // its own choice here.
    EXPECT_NE(r.err.find(args[0] == "wideband" ? "--bogsu" : "--bogus"), std::string::npos) << joined(args) << r.err;
    EXPECT_EQ(r.out, "") << joined(args);
  }
}

TEST(BadUsage, WordsAreNamedAsTypedAndSubcommandsListed) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The message holds the leftover words in sequence. In "atten --db 10 wideband --f1 3" the first
  // subcommand takes its own option, and the second one is left over together with its option and
  // value.
  const Case cases[] = {
      {{"bogus"}, "not expected: bogus"},
      {{"--bogus", "atten", "--db", "10"}, "not expected: --bogus"},
      // What follows "--" is no option, and is named in the order typed.
      {{"atten", "--", "--db", "10"}, "not expected: --db 10"},
      {{"atten", "--db", "10", "wideband", "--f1", "3"}, "not expected: wideband --f1 3"},
      {{"--", "atten"}, "not expected: -- atten"},
      {{}, "a subcommand is required"},
  };
  for (const Case& c : cases) {
    const auto r = rfdesk(c.args);
    EXPECT_EQ(r.status, 2) << joined(c.args) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << joined(c.args) << r.err;
    EXPECT_EQ(r.out, "") << joined(c.args);
  }
  // An unknown word and a missing subcommand are met with every subcommand.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"bogus"}, std::vector<std::string>{}}) {
    const std::string err = rfdesk(args).err;
    for (const char* sub : kSubcommands) EXPECT_NE(err.find(sub), std::string::npos) << sub << " in: " << err;
  }
}

TEST(BadUsage, ASlipIsMetWithTheNameMeant) {
  struct Case {
    std::vector<std::string> args;
    std::string hint;  // empty: none is offered
  };
  // Slips in subcommands and in options are both covered. In --ordr=4 the value is attached, yet
  // the hint names the option alone. The last two resemble no known name, so they must get no
  // hint, though the status is still 2.
  const Case cases[] = {
      {{"atenn"}, "Did you mean atten?"},
      {{"mach", "--fo", "10"}, "Did you mean match?"},
      {{"triode", "--plate-lod", "2300"}, "Did you mean --plate-load?"},
      {{"wideband", "--f1", "10", "--ordr=4"}, "Did you mean --order?"},
      {{"atten", "--dbb", "10"}, "Did you mean --db?"},
      {{"atten", "--zzzzzz"}, ""},
      {{"frobnicate"}, ""},
  };
  for (const Case& c : cases) {
    const auto r = rfdesk(c.args);
    EXPECT_EQ(r.status, 2) << joined(c.args);
    // The empty hint needs its own branch: find("") succeeds at position 0 in any text, so the
    // other check would pass whatever was printed.
    if (c.hint.empty()) {
      EXPECT_EQ(r.err.find("Did you mean"), std::string::npos) << joined(c.args) << r.err;
    } else {
      EXPECT_NE(r.err.find(c.hint), std::string::npos) << joined(c.args) << r.err;
    }
  }
}

TEST(Help, HelpSubcommandIsTheHelpOption) {
  for (const char* sub : kSubcommands) {
    const auto help = rfdesk({"help", sub});
    const auto option = rfdesk({sub, "--help"});
    EXPECT_EQ(help.status, 0) << sub << ": " << help.err;
    EXPECT_EQ(without_relations(help.out), without_relations(option.out)) << sub;
    // Equality alone would also hold if both forms printed the same general help; the usage line
    // shows that it is this subcommand's.
    EXPECT_NE(help.out.find("Usage: rfdesk " + std::string(sub)), std::string::npos) << sub;
  }
  const auto top = rfdesk({"help"});
  EXPECT_EQ(top.status, 0) << top.err;
  EXPECT_EQ(top.out, rfdesk({"--help"}).out);
  EXPECT_EQ(rfdesk({"-h"}).out, top.out);
  EXPECT_NE(top.out.find("help "), std::string::npos) << "the help subcommand is listed:\n" << top.out;
  for (const char* sub : kSubcommands) EXPECT_NE(top.out.find(sub), std::string::npos) << sub;

  const std::vector<std::string> bad[] = {{"help", "bogus"}, {"help", "atten", "wideband"}};
  for (const auto& args : bad) {
    const auto r = rfdesk(args);
    EXPECT_EQ(r.status, 2) << joined(args);
    EXPECT_EQ(r.out, "") << joined(args);
    // The two bad forms are told apart by length: two arguments hold an unknown name, which must
    // be quoted back, and three ask for help on more than one subcommand.
    EXPECT_NE(r.err.find(args.size() == 2 ? "bogus" : "one subcommand"), std::string::npos) << r.err;
  }
}

TEST(Help, EveryHelpGivesTheExitStatuses) {
  std::vector<std::vector<std::string>> helps = {{"--help"}};
  for (const char* sub : kSubcommands) helps.push_back({sub, "--help"});
  for (const auto& args : helps) {
    // The sentence is longer than a help line may be, so it is searched for with the line breaks
    // folded into blanks.
    const std::string out = one_line(rfdesk(args).out);
    EXPECT_NE(out.find("Exit status: 0 done, 1 the design was refused (error number and text), 2 bad usage, 3 a file "
                       "that could not be read or written"),
              std::string::npos)
        << joined(args) << "\n"
        << out;
  }
  // The manual page words the statuses differently, so its own phrase for a file failure is looked
  // for.
  EXPECT_NE(manual_text().find("A file could not be read or written"), std::string::npos);
}

TEST(Version, AlsoAfterASubcommand) {
  const auto top = rfdesk({"--version"});
  ASSERT_EQ(top.status, 0);
  for (const char* sub : kSubcommands) {
    // Required options are missing here, so --version has to take effect before they are asked
    // for.
    const auto r = rfdesk({sub, "--version"});
    EXPECT_EQ(r.status, 0) << sub << ": " << r.err;
    EXPECT_EQ(r.out, top.out) << sub;
  }
}

TEST(FileStatus, AFileThatCannotBeReadIsThree) {
  const auto dir = testing::scratch("unreadable");
  // A folder with a data file's name exists but cannot be read as a file, which gives error 75
  // where a missing file gives 53.
  std::filesystem::create_directories(dir / "FOLDER.DAT");
  // Nothing is created under this name. Each case adds the extension, as the wording depends on
  // it: device reports error 53 for .DAT and "cannot read" for .s2p.
  const std::string missing = (dir / "none").string();
  // Otherwise complete arguments for a design, so that the missing tube file is what stops the run
  // and not bad usage, which would give status 2.
  const std::string tube_args[] = {"--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "800",
                                   "--class", "ab2", "--tubes", "1", "--fo", "14"};
  std::vector<std::string> triode = {"triode", "--tube", missing + ".TUB"};
  triode.insert(triode.end(), std::begin(tube_args), std::end(tube_args));
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the text as before
  };
  // The table copies triode, so the arguments have to be appended to it before this point.
  const Case cases[] = {
      {{"touchstone", missing + ".DAT"}, "error 53: File Not Found (" + missing + ".DAT)"},
      {{"device", missing + ".DAT"}, "error 53: File Not Found"},
      {{"device", (dir / "FOLDER.DAT").string()}, "error 75"},
      {{"device", missing + ".s2p"}, "cannot read " + missing + ".s2p"},
      {{"convert", missing + ".s2p", "--to", "y"}, "cannot read"},
      {{"cascade", missing + ".s2p", missing + ".s2p"}, "cannot read"},
      {triode, "error 53: File Not Found (" + missing + ".TUB)"},
      {{"batch", missing + ".csv"}, "error 53: File Not Found"},
      {{"batch", "--command", "atten", dir.string()}, "not a regular file"},
  };
  for (const Case& c : cases) {
    const auto r = rfdesk(c.args);
    EXPECT_EQ(r.status, 3) << joined(c.args) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << joined(c.args) << r.err;
    EXPECT_EQ(r.out, "") << joined(c.args);
  }
  // A file that is there but is no file of its kind is still a refusal.
  std::ofstream(dir / "bad.s2p") << "# MHZ S MA R 50\n10 not numbers\n";
  // The temporary stream above closes the file at the end of its statement, so the data is on disk
  // before this run. The file opens but its row does not parse, hence 1 and not 3.
  EXPECT_EQ(rfdesk({"convert", (dir / "bad.s2p").string(), "--to", "y"}).status, 1);
  std::filesystem::remove_all(dir);
}

TEST(FileStatus, AFileNameIsMadeSafeInTheMessage) {
  // The file's name goes to a terminal as typed only where it is harmless.
  for (const char* sub : {"cascade", "touchstone", "device"}) {
    // The name carries an escape sequence that clears a terminal. The first letter picks the
    // extension: .s2p for cascade, .DAT for the other two.
    const auto r = rfdesk({sub, std::string("/nonexistent/\x1b[2J") + (sub[0] == 'c' ? ".s2p" : ".DAT")});
    EXPECT_EQ(r.status, 3) << sub << ": " << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << sub << ": " << r.err;
    // The escape character must come out as the four characters \x1b, with the rest of the name
    // unchanged.
    EXPECT_NE(r.err.find("/nonexistent/\\x1b[2J"), std::string::npos) << sub << ": " << r.err;
  }
}

TEST(DefaultSweep, DocumentedAsTheExportsUseIt) {
  // The netlist's .ac line is the sweep the network is exported over; the
  // --help footer and the manual page give the same range.
  const auto dir = testing::scratch("default_sweep");
  const std::string tube = testing::examples() + "/3-500Z.TUB";
  struct Case {
    std::vector<std::string> args;
    std::string file;       // the netlist written, of the network checked
    std::string documented;  // in --help and in the manual page
    int points;
    double f1_Hz, f2_Hz;
  };
  // The frequencies follow from the arguments: F1 10 and F2 20 MHz give 5 to 40 MHz, FO 14.2 gives
  // 7.1 to 28.4 or 56.8, and the band 8:12 gives 4 to 24. The triode arguments appear twice
  // because one run writes both an input and an output netlist, each with its own range.
  const Case cases[] = {
      {{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4"}, "n.cir",
       "F1/2 to 2 F2 in 301 points", 301, 5e6, 40e6},
      {{"atten", "--db", "10"}, "n-t.cir", "1 to 1000 MHz in 4 points", 4, 1e6, 1e9},
      {{"triode", "--tube", tube, "--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "800", "--class", "ab2",
        "--tubes", "1", "--fo", "14.2"},
       "n-input.cir", "FO/2 to 2 FO in 151 points for the input network", 151, 7.1e6, 28.4e6},
      {{"triode", "--tube", tube, "--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "800", "--class", "ab2",
        "--tubes", "1", "--fo", "14.2"},
       "n-output.cir", "FO/2 to 4 FO in 351 points for the output network", 351, 7.1e6, 56.8e6},
      {{"match", "--fo", "10", "--source", "50", "--load", "12.5-30j", "--topology", "pi"}, "n-pi-ll.cir",
       "FO/2 to 2 FO in 301 points", 301, 5e6, 20e6},
      {{"match", "--fo", "10", "--source", "50", "--load", "12.5", "--band", "8:12"}, "n-ladder.cir",
       "F1/2 to 2 F2 in 301 points for a --band ladder", 301, 4e6, 24e6},
  };
  const std::string man = manual_text();
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The same name is asked for in every case; the tool adds a suffix for the network, such as
    // n-t.cir for atten, which is why the file to open is given separately.
    args.insert(args.end(), {"--spice", (dir / "n.cir").string()});
    const auto r = rfdesk(args);
    ASSERT_EQ(r.status, 0) << joined(args) << r.err;
    std::ifstream f(dir / c.file);
    std::ostringstream netlist;
    netlist << f.rdbuf();
    std::smatch m;
    const std::string text = netlist.str();
    // The matches point into text, so it must be a named string that outlives their use below. The
    // groups are the number of points, the start and the stop.
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(\.ac lin (\d+) (\S+) (\S+))"))) << c.file << "\n" << text;
    EXPECT_EQ(std::stoi(m[1]), c.points) << c.file;
    // Within 1 Hz, which leaves room for rounding in the printed number.
    EXPECT_NEAR(std::stod(m[2]), c.f1_Hz, 1) << c.file;
    EXPECT_NEAR(std::stod(m[3]), c.f2_Hz, 1) << c.file;

    const std::string help = one_line(rfdesk({c.args[0], "--help"}).out);
    EXPECT_NE(help.find("Without --sweep"), std::string::npos) << help;
    EXPECT_NE(help.find(c.documented), std::string::npos) << c.args[0] << ": " << help;
    EXPECT_NE(man.find(c.documented), std::string::npos) << c.args[0] << " in the manual page: " << c.documented;
  }
  std::filesystem::remove_all(dir);
}

TEST(OptionNames, LongNamesGiveTheSameDesignAsTheShortOnes) {
  const std::string tube = testing::examples() + "/8877.TUB";
  struct Case {
    std::vector<std::string> old_names, new_names;
  };
  const std::vector<std::string> triode = {"triode", "--tube", tube, "--mode", "y", "--vdc", "3000", "--vmin", "250",
                                           "--class", "ab2", "--tubes", "1", "--fo", "21.2", "--format", "json"};
  // The list is taken by value, so the shared triode arguments stay unchanged for the next call.
  auto with = [](std::vector<std::string> a, std::initializer_list<std::string> more) {
    a.insert(a.end(), more);
    return a;
  };
  // The short name --rl stands for --plate-load in triode but for --low-port in wideband, so each
  // subcommand needs its own pair.
  const Case cases[] = {
      {with(triode, {"--rl", "2300", "--rload", "75"}), with(triode, {"--plate-load", "2300", "--load-resistance", "75"})},
      {{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--format", "json"},
       {"wideband", "--f1", "10", "--f2", "20", "--high-port", "50", "--low-port", "12.5", "--order", "4", "--format",
        "json"}},
  };
  for (const Case& c : cases) {
    const auto a = rfdesk(c.old_names);
    const auto b = rfdesk(c.new_names);
    // Checked first, because two failed runs could have equal output and pass the comparison.
    ASSERT_EQ(a.status, 0) << joined(c.old_names) << a.err;
    EXPECT_EQ(b.status, 0) << joined(c.new_names) << b.err;
    EXPECT_EQ(a.out, b.out) << joined(c.new_names);
  }
  // The load resistance reaches the design: another value, another network.
  EXPECT_NE(rfdesk(with(triode, {"--rl", "2300", "--load-resistance", "200"})).out,
            rfdesk(with(triode, {"--rl", "2300"})).out);
  // The raw page is needed here, as manual_text() removes the asterisks that the search relies on.
  const std::string man = manual_page();
  for (const char* name : {"--plate-load", "--load-resistance", "--high-port", "--low-port"}) {
    // The asterisks on both sides make the name match whole, not as the start of a longer one.
    EXPECT_NE(man.find(std::string("*") + name + "*"), std::string::npos) << name << " in the manual page";
  }
}

}  // namespace
}  // namespace rfdesk
