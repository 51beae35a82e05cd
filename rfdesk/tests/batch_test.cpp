// SPDX-License-Identifier: MIT
// The batch engine: rows read as the same options on the command line,
// streaming, order and sameness across --jobs, JSON Lines, the column
// layout and the exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "rfdesk/batch.h"
#include "rfdesk/commands.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using nlohmann::json;
using testing::rfdesk;

// A CSV text's records, quotes undone (the test's own small reader).
std::vector<std::vector<std::string>> records(const std::string& text) {
  std::istringstream in(text);
  CsvReader csv(in);
  std::vector<std::vector<std::string>> all;
  // The next call refills f for each record and returns false at the end of the text. Empty output
  // therefore gives an empty vector, and row_of's at(0) throws on it instead of reading past the
  // end.
  for (std::vector<std::string> f; csv.next(f);) all.push_back(f);
  return all;
}

// Row k (1 = the first after the header) as column -> text.
std::map<std::string, std::string> row_of(const std::vector<std::vector<std::string>>& r, std::size_t k) {
  std::map<std::string, std::string> m;
  // The loop stops at the shorter of header and row, so a short row leaves its last columns out of
  // the map and a later at(name) on them throws. A name that stands twice in the header keeps its
  // last cell.
  for (std::size_t i = 0; i < r.at(0).size() && i < r.at(k).size(); ++i) m[r[0][i]] = r[k][i];
  return m;
}

std::vector<json> json_lines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  // Each line is parsed by itself, so a record spread over two lines, or a blank line between
  // records, throws and fails the test.
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));  // throws when not JSON
  return lines;
}

class BatchFiles : public ::testing::Test {
 protected:
  // The directory is named after the running test, which keeps the files of different tests apart;
  // TearDown deletes it with all that file() put there.
  void SetUp() override { dir_ = testing::scratch(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // Binary mode keeps the line ends as the test spelled them. The temporary stream is closed at
    // the end of this statement, so the text is on disk before the path is handed to a child
    // process. A name used twice is overwritten.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

// Each row against the same options given to the subcommand itself: the
// same figures, or the same error and exit status.
TEST_F(BatchFiles, RowsReadAsTheSameOptionsOnTheCommandLine) {
  const std::string tube = testing::examples() + "/3-500Z.TUB";
  struct Case {
    const char* command;
    std::vector<std::pair<std::string, std::string>> options;  // column, value ("values": positional words)
  };
  // Each entry is spelled twice below, once as a CSV row and once as command-line words. Successes
  // and errors share the list because the expected outcome is not written here: it is whatever the
  // single command does.
  const std::vector<Case> cases = {
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "16"}, {"load", "shunt-c:100"}}},
      {"wideband", {{"f1", "1e1"}, {"f2", "20.0"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "5"}, {"form", "lp-first"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "8"}, {"e-series", "E24"},
                    {"q-inductor", "80"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "50"}, {"order", "4"}}},        // refused
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}}},                      // --order missing
      {"wideband", {{"f1", "ten"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}}},     // not a number
      {"wideband", {{"f1", "nan"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}}},
      {"wideband", {{"f1", "10"}, {"f2", "1e999"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "-12.5"}, {"order", "4"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}, {"load", "-x"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}, {"terminating", "odd"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}, {"load", "series-l:0"}}},
      // Numbers read without the parser, and those beside them that are not.
      {"wideband", {{"f1", "+10."}, {"f2", "020.000"}, {"rh", "50.125"}, {"rl", "12.5001"}, {"order", "4."}}},
      {"wideband", {{"f1", ".5"}, {"f2", "1.5"}, {"rh", "999999999999999"}, {"rl", "1234567890123456"}, {"order", "8"}}},
      {"wideband", {{"f1", "-0"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "."}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}, {"load", "inf"}}},
      {"wideband", {{"f1", "10"}, {"f2", "20"}, {"rh", "50"}, {"rl", "12.5"}, {"order", "4"}, {"load", "-l:1"}}},
      {"atten", {{"db", "10"}}},
      {"atten", {{"db", "20"}, {"zi", "75"}, {"--zo", "50"}, {"power", "5"}}},
      {"atten", {{"pin", "10"}, {"pout", "1"}}},
      {"atten", {{"db", "10"}, {"pin", "10"}}},                 // --db excludes --pin
      {"atten", {{"pin", "10"}}},                               // --pin needs --pout
      {"atten", {{"db", "3"}, {"zi", "300"}}},                  // refused: ratio
      {"y2s", {{"values", "0.01 0 0.1 0 0 0 0.01 0"}}},
      {"y2s", {{"values", "0.01 0 0.1 0 0 0 0.01"}}},  // seven values
      {"triode", {{"tube", tube}, {"mode", "z"}, {"vdc", "3000"}, {"vmin", "250"}, {"po", "800"}, {"class", "ab2"},
                  {"tubes", "1"}, {"fo", "14.2"}}},
      {"triode", {{"tube", tube}, {"mode", "z"}, {"vdc", "3000"}, {"vmin", "250"}, {"po", "8000"}, {"class", "ab2"},
                  {"tubes", "1"}, {"fo", "14.2"}}},
      {"triode", {{"tube", tube}, {"mode", "q"}, {"vdc", "3000"}, {"class", "ab2"}, {"tubes", "1"}, {"fo", "14.2"}}},
  };
  for (const Case& c : cases) {
    // The atten case with db 20, zi 75, --zo 50 and power 5 gives the header
    // command,db,zi,--zo,power and the row atten,20,75,50,5, beside the words atten --db 20 --zi
    // 75 --zo 50 --power 5. Cells are joined without quoting, so a case's values must hold no
    // comma, quote or line end.
    std::string head = "command", row = c.command;
    std::vector<std::string> args{c.command};
    std::vector<std::string> words;
    for (const auto& [column, value] : c.options) {
      head += "," + column;
      row += "," + value;
      if (column == "values") {
        // One cell carries all positional values, parted by spaces; the command line needs them as
        // separate words.
        std::istringstream w(value);
        for (std::string x; w >> x;) words.push_back(x);
      } else {
        // A column may carry its dashes or not. The command line needs them, so they are added
        // only where they are absent.
        args.push_back(column.starts_with("-") ? column : "--" + column);
        args.push_back(value);
      }
    }
    args.insert(args.end(), words.begin(), words.end());
    const std::string csv = file("row.csv", head + "\n" + row + "\n");
    const std::string what = head + " / " + row;

    const auto single = rfdesk([&] {
      // The format is added to a copy, because args is used again further down for the JSON run.
      auto a = args;
      a.insert(a.end(), {"--format", "csv"});
      return a;
    }());
    const auto batch = rfdesk({"batch", csv});
    const auto lines = json_lines(rfdesk({"batch", "--format", "json", csv}).out);
    // This stops the test before lines[0] is read when the batch wrote nothing or more than one
    // record.
    ASSERT_EQ(lines.size(), 1u) << what;
    const json& line = lines[0];
    if (single.status == 0) {
      EXPECT_EQ(batch.status, 0) << what << ": " << batch.out;
      const auto want = records(single.out), got = records(batch.out);
      ASSERT_EQ(want.size(), 2u) << what;
      const auto one = row_of(want, 1), b = row_of(got, 1);
      for (const auto& [k, v] : one) {
        // A result named like an input column comes out with _out after its name, since the plain
        // name already holds the typed cell. With a zi column, zi is the text that was typed and
        // zi_out is the figure, so the figure is looked up under the longer name whenever the
        // header has it.
        const bool clash = std::find(got[0].begin(), got[0].end(), k + "_out") != got[0].end();
        EXPECT_EQ(b.at(clash ? k + "_out" : k), v) << what << ": " << k;
      }
      EXPECT_EQ(b.at("error"), "") << what;
      // The only row also sets the columns, so no figure of it can be left over for other_results.
      EXPECT_EQ(b.at("other_results"), "") << what;
      const json alone = json::parse(rfdesk([&] {
                                       auto a = args;
                                       a.insert(a.end(), {"--format", "json"});
                                       return a;
                                     }())
                                         .out);
      // The comparison is between parsed values, so spacing and the order of keys do not count,
      // but a missing, extra or different figure does.
      EXPECT_EQ(line.at("result"), alone) << what;
    } else {
      // The batch exits with 1 for a failed row of either kind. Whether the single command would
      // have ended with 1 or 2 is told by the status inside the JSON record, checked below.
      EXPECT_EQ(batch.status, 1) << what;
      const std::string error = row_of(records(batch.out), 1).at("error");
      ASSERT_FALSE(error.empty()) << what;
      // The single command's message, the batch's without its "bad usage: ".
      const std::string text = error.starts_with("bad usage: ") ? error.substr(11) : error;
      // The single command may print more around its message, so the row's text need only occur
      // somewhere in its error output.
      EXPECT_NE(single.err.find(text), std::string::npos) << what << "\nbatch: " << error << "\nsingle: " << single.err;
      EXPECT_EQ(line.at("error").at("status"), single.status) << what;
      EXPECT_EQ(line.at("error").at("text"), error) << what;
      EXPECT_FALSE(line.contains("result")) << what;
    }
  }
}

TEST_F(BatchFiles, ColumnsNoOptionKnowsAreRowErrors) {
  // One header serves rows of several commands, so an empty cell counts as not given. A cell with
  // text must belong to an option of its own row's command. The header ends in a comma, which
  // makes a fifth column with an empty name.
  const std::string csv = file("rows.csv",
                               "command,db,f1,note,\n"
                               "atten,10,,,\n"
                               "atten,10,5,,\n"      // f1 is wideband's
                               "atten,10,,hello,\n"  // note is nobody's
                               "atten,10,,,x\n"      // a column without a name
                               "atten,10,,,,extra\n"
                               "atten,10,,,,\n");    // empty cells beyond: nothing given
  const auto r = rfdesk({"batch", csv});
  EXPECT_EQ(r.status, 1);
  const auto rows = records(r.out);
  // Seven is the header and six rows: a row with an error keeps its place in the output.
  ASSERT_EQ(rows.size(), 7u) << r.out;
  EXPECT_EQ(row_of(rows, 1).at("error"), "");
  EXPECT_EQ(row_of(rows, 2).at("error"), "bad usage: column 'f1' names no option of 'rfdesk atten'");
  EXPECT_EQ(row_of(rows, 3).at("error"), "bad usage: column 'note' names no option of 'rfdesk atten'");
  // Columns are counted from 1 with command as the first, so the x under the empty name is in
  // column 5. The next row's sixth cell has no header cell at all and gets a different message.
  EXPECT_EQ(row_of(rows, 4).at("error"), "bad usage: a value in column 5, which has no name");
  EXPECT_EQ(row_of(rows, 5).at("error"), "bad usage: a value beyond the header's last column");
  EXPECT_EQ(row_of(rows, 6).at("error"), "");
  // The lookup throws if the column is absent, so this also shows that the good rows' columns
  // stand in the header while this row's cell is blank.
  EXPECT_EQ(row_of(rows, 2).at("t.1.ohm"), "");  // no figures beside an error
}

TEST_F(BatchFiles, ExitStatuses) {
  const std::string good = file("good.csv", "command,db\natten,10\natten,20\n");
  const std::string bad = file("bad.csv", "command,db\natten,10\natten,nan\n");
  const std::string none = file("none.csv", "db\n10\n");
  const std::string empty = file("empty.csv", "");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // 0 means that every row succeeded, 1 that some row failed, 2 that the batch was called wrongly
  // or its input names no command, and 3 that the input could not be read. The file without a
  // command column appears twice, because --command alone turns its 2 into a 0.
  const Case cases[] = {
      {{"batch", good}, 0},
      {{"batch", "--jobs", "4", good}, 0},
      {{"batch", "--format", "json", good}, 0},
      {{"batch", bad}, 1},  // the good row is written too
      {{"batch", "--format", "json", bad}, 1},
      {{"batch", none}, 2},  // no command column, no --command
      {{"batch", "--command", "atten", none}, 0},
      {{"batch", empty}, 2},
      {{"batch", "--format", "xml", good}, 2},
      {{"batch", "--jobs", "-1", good}, 2},
      {{"batch", (dir_ / "missing.csv").string()}, 3},
      {{"batch", dir_.string()}, 3},
  };
  for (const Case& c : cases) {
    const auto r = rfdesk(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, c.status) << shown << r.err;
  }
  // The status alone does not show that a bad row leaves its neighbours intact, so the output is
  // read here: the first row has its figure and the second its error.
  const auto b = rfdesk({"batch", bad});
  ASSERT_EQ(records(b.out).size(), 3u);
  EXPECT_EQ(row_of(records(b.out), 1).at("t.3.ohm"), "35.136417");
  // The C library's number parsing accepts nan as a number, so the refusal has to come from the
  // program's own check.
  EXPECT_EQ(row_of(records(b.out), 2).at("error"), "--db: nan is not a number");
  EXPECT_NE(rfdesk({"batch", (dir_ / "missing.csv").string()}).err.find("error 53: File Not Found"), std::string::npos);
}

// A file of every subcommand, errors among them, over many chunks.
std::string mixed_rows(int n, const std::string& tube) {
  // The commas in the rows below place their values under these 18 columns. A column added or
  // moved here means changing the comma runs in the cases too.
  std::string s = "command,f1,f2,rh,rl,order,load,db,zi,values,tube,mode,vdc,vmin,po,class,tubes,fo\n";
  for (int i = 0; i < n; ++i) {
    // The remainder fixes the kind of each row, so row i is of the same kind as row i + 9. The
    // test that indexes lines[4] to lines[8] depends on this.
    switch (i % 9) {
      case 0:
      case 1:
      case 2:
        // The order goes through 4, 8, 12 and 16, one step for each nine rows, and odd rows get a
        // load. Row 10 is wideband,8,30,50,12.5,8,series-l:120. f1 stays within 5 to 11 and f2
        // within 20 to 32, so the band is never empty or reversed.
        s += "wideband," + std::to_string(5 + i % 7) + "," + std::to_string(20 + i % 13) + ",50,12.5," +
             std::to_string(4 * (1 + (i / 9) % 4)) + "," + (i % 2 ? "series-l:120" : "") + ",,,,,,,,,,,\n";
        break;
      case 3:
        // Row 3 asks for 4 dB with zi left blank; row 12, divisible by four, asks for 13 dB with
        // zi 75.
        s += "atten,,,,,,," + std::to_string(1 + i % 40) + "," + (i % 4 ? "" : "75") + ",,,,,,,,,\n";
        break;
      case 4:
        // i % 9 is 4 in this case, so the third value is 0.5 in each of these rows; the checks on
        // lines[4] spell out that same value.
        s += "y2s,,,,,,,,,0.01 0 0." + std::to_string(1 + i % 9) + " 0 0 0 0.01 0,,,,,,,,\n";
        break;
      case 5:
        // One in ten of these rows is a triode, at i = 5, 95, 185 and so on. Row 5 has a po of 400
        // + 5 = 405, the figure that the single triode command repeats below.
        s += i % 90 == 5 ? "triode,,,,,,,,,," + tube + ",z,3000,250," + std::to_string(400 + i % 500) + ",ab2,1,14.2\n"
                         : "atten,,,,,,,3,300,,,,,,,,,\n";  // refused
        break;
      case 6:
        s += "wideband,10,20,50,50,4,,,,,,,,,,,,\n";  // refused: precision
        break;
      case 7:
        s += "wideband,10,x,50,12.5,4,,,,,,,,,,,,\n";  // bad usage
        break;
      default:
        s += "frob,,,,,,,,,,,,,,,,,\n";
    }
  }
  return s;
}

TEST_F(BatchFiles, JobsKeepTheInputOrderAndTheSameOutput) {
  const int n = 3000;
  const std::string csv = file("mixed.csv", mixed_rows(n, testing::examples() + "/3-500Z.TUB"));
  for (const char* format : {"csv", "json"}) {
    // The run without --jobs is the reference. The other runs must match it byte for byte, which
    // covers the order of rows, the choice of columns and the error texts at once.
    const auto one = rfdesk({"batch", "--format", format, csv});
    EXPECT_EQ(one.status, 1) << one.err;
    for (const char* jobs : {"2", "4", "0"}) {
      const auto many = rfdesk({"batch", "--format", format, "--jobs", jobs, csv});
      EXPECT_EQ(many.status, 1) << many.err;
      // Comparing inside EXPECT_TRUE keeps a failure from printing both outputs, thousands of
      // lines each.
      EXPECT_TRUE(many.out == one.out) << format << " --jobs " << jobs;
    }
    if (std::string(format) == "json") {
      const auto lines = json_lines(one.out);
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        // Row numbers start at 1 with the first record after the header, so lines[0] is row 1.
        EXPECT_EQ(lines[i].at("row"), i + 1);
        // The two flags must differ: a record has a result or an error, never both and never
        // neither.
        EXPECT_NE(lines[i].contains("result"), lines[i].contains("error")) << i;
      }
      EXPECT_EQ(lines[0].at("input").at("command"), "wideband");
      EXPECT_EQ(lines[4].at("input").at("values"), "0.01 0 0.5 0 0 0 0.01 0");
      EXPECT_EQ(lines[4].at("result").at("s21_mag"), json::parse(rfdesk({"y2s", "0.01", "0", "0.5", "0", "0", "0",
                                                                          "0.01", "0", "--format", "json"})
                                                                      .out)
                                                         .at("s21_mag"));
      EXPECT_EQ(lines[5].at("result").at("heading"), json::parse(rfdesk({"triode", "--tube",
                                                                          testing::examples() + "/3-500Z.TUB", "--mode",
                                                                          "z", "--vdc", "3000", "--vmin", "250", "--po",
                                                                          "405", "--class", "ab2", "--tubes", "1",
                                                                          "--fo", "14.2", "--format", "json"})
                                                                      .out)
                                                         .at("heading"));
      EXPECT_EQ(lines[8].at("error").at("text"), "unknown command 'frob'");
      // Row 6 is a design refused for its equal resistances and row 7 has an x for a number. Their
      // records keep the statuses 1 and 2 apart although the whole run ends with 1.
      EXPECT_EQ(lines[6].at("error").at("status"), 1);
      EXPECT_EQ(lines[7].at("error").at("status"), 2);
    } else {
      // The inputs come back in their order.
      const auto rows = records(one.out);
      const auto in = records(mixed_rows(n, testing::examples() + "/3-500Z.TUB"));
      ASSERT_EQ(rows.size(), in.size());
      // Output rows begin with the input cells as typed and the results follow, so comparing the
      // length of the input row is enough. The header at index 0 is left out.
      for (std::size_t k = 1; k < rows.size(); ++k)
        ASSERT_TRUE(std::equal(in[k].begin(), in[k].end(), rows[k].begin())) << k;
    }
  }
}

// A row whose report has figures the first rows did not: kept, by name.
TEST_F(BatchFiles, FiguresBeyondTheFirstRowsColumnsAreKept) {
  std::string text = "command,f1,f2,rh,rl,order\n";
  // These rows use up the number from which the CSV columns are fixed. The order-16 row after them
  // comes too late to add columns for its longer ladder.
  for (std::size_t i = 0; i < kBatchLayoutRows; ++i) text += "wideband,10,20,50,12.5,4\n";
  text += "wideband,10,20,50,12.5,16\n";
  text += "atten,,,,,\n";  // bad usage, and atten's columns are not there
  const auto r = rfdesk({"batch", file("rows.csv", text)});
  const auto rows = records(r.out);
  // The header, the layout rows, the order-16 row and the failed atten row make kBatchLayoutRows +
  // 3. The order-16 row is therefore at index kBatchLayoutRows + 1.
  ASSERT_EQ(rows.size(), kBatchLayoutRows + 3);
  const auto last = row_of(rows, kBatchLayoutRows + 1);
  const auto single = row_of(records(rfdesk({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5",
                                             "--order", "16", "--format", "csv"})
                                         .out),
                             1);
  std::map<std::string, std::string> other;
  std::istringstream pairs(last.at("other_results"));
  // The cell holds name=value pairs parted by semicolons. Each pair is cut at its first equals
  // sign, so a value may contain another one.
  for (std::string p; std::getline(pairs, p, ';');) other[p.substr(0, p.find('='))] = p.substr(p.find('=') + 1);
  EXPECT_FALSE(other.empty());
  for (const auto& [k, v] : single) {
    const bool in_columns = last.count(k) > 0;
    // Each figure of the single command must be in exactly one place, a column or other_results,
    // so none is lost and none is written twice.
    EXPECT_NE(in_columns, other.count(k) > 0) << k;
    EXPECT_EQ(in_columns ? last.at(k) : other.at(k), v) << k;
  }
  EXPECT_EQ(row_of(rows, 1).at("other_results"), "");
}

// The real program on a pipe: a row's output comes before the input ends.
class Stream {
 public:
  explicit Stream(const std::vector<std::string>& args) {
    int in[2], out[2];
    // On failure the members keep their -1: the destructor then closes and kills nothing, and the
    // first send fails its assertion.
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      // Descriptors 0 and 1 now stand for the pipe ends, so the four originals go. If the child
      // kept in[1], it would hold its own input open and never see the end of it, even after the
      // parent closed its side.
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      std::vector<char*> argv{const_cast<char*>(RFDESK_BINARY)};
      // The pointers refer to the strings in args, which the forked child has its own copy of
      // until execv replaces it. execv takes the end of the list from the null pointer.
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(RFDESK_BINARY, argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  // A failed assertion can leave the test while the program still waits for input, so it is killed
  // and reaped here. After wait() pid_ is -1 and this step is skipped, since that process number
  // may by then belong to another process.
  ~Stream() {
    close_input();
    if (from_ >= 0) ::close(from_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // ASSERT_EQ needs a function that returns void, and a failure leaves only send, not the calling
  // test. The text goes out in one write, and a short count is a failure.
  void send(const std::string& s) { ASSERT_EQ(::write(to_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // This gives the program its end of input. Setting to_ to -1 makes a second call harmless, which
  // matters because the destructor calls it again.
  void close_input() {
    if (to_ >= 0) ::close(to_);
    to_ = -1;
  }
  // What the program wrote until `lines` lines came, or 20 s passed.
  std::string read_lines(std::size_t lines) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The count covers everything read since the start, because got_ is kept between calls. After
    // read_lines(1), asking for 2 waits for one more line and returns both.
    while (static_cast<std::size_t>(std::count(got_.begin(), got_.end(), '\n')) < lines &&
           std::chrono::steady_clock::now() < until) {
      // Waiting at most 200 ms at a time lets the loop look at the deadline again; a plain read
      // would block for as long as the program stays silent.
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::read(from_, buf, sizeof buf);
      // At the end of the output or on a read error the loop gives up early and returns what there
      // is, so callers must count the lines themselves.
      if (n <= 0) break;
      got_.append(buf, static_cast<std::size_t>(n));
    }
    return got_;
  }
  // Call close_input first: a program still reading its input does not end, and waitpid would
  // block. An end by signal gives -1, which cannot be mistaken for an exit status.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string got_;
};

// The reader's records: RFC 4180 quoting, quotes that open in mid-field, a
// line's CR, line ends inside quotes, a last line without its end, and a
// byte-order mark only where the whole mark stands.
// The result columns come in the order the first rows give them, whatever
// made each row: a flat row or a report (a check, another subcommand), and
// rows of every shape among them.
TEST_F(BatchFiles, ColumnsInTheOrderTheRowsFirstGiveThem) {
  struct Row {
    std::string line;               // under the header below
    std::vector<std::string> args;  // the same as a command line
  };
  // The list stops at --order, so whatever is passed to with() must begin with the order's value.
  const std::vector<std::string> wide = {"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = wide;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  // The kinds are mixed so that new columns appear in several later rows, and the last row repeats
  // an earlier shape that must add none. The rows must stay within the layout rows, or their new
  // figures would go to other_results.
  const std::vector<Row> rows = {
      {"y2s,,,,,,,,,0.01 0 0.1 0 0 0 0.01 0", {"y2s", "0.01", "0", "0.1", "0", "0", "0", "0.01", "0"}},
      {"wideband,10,20,50,12.5,4,,,,", with({"4"})},
      {"atten,,,,,,,,10,", {"atten", "--db", "10"}},
      {"wideband,10,20,50,12.5,8,,E24,,", with({"8", "--e-series", "E24"})},
      {"wideband,10,20,50,12.5,12,shunt-c:100,,,", with({"12", "--load", "shunt-c:100"})},
      {"wideband,10,20,50,12.5,4,,,,", with({"4"})},
  };
  // These names must match the header text on the next line, as the expected header starts from
  // them.
  const std::vector<std::string> inputs = {"command", "f1", "f2", "rh", "rl", "order", "load", "e-series", "db", "values"};
  std::string text = "command,f1,f2,rh,rl,order,load,e-series,db,values\n";
  std::vector<std::string> want = inputs, seen;
  for (const Row& row : rows) {
    text += row.line + "\n";
    auto a = row.args;
    a.insert(a.end(), {"--format", "csv"});
    const auto single = rfdesk(a);
    ASSERT_EQ(single.status, 0) << row.line << single.err;
    const auto lines = records(single.out);
    ASSERT_FALSE(lines.empty()) << row.line;
    for (const std::string& c : lines[0]) {
      // A result column is placed by the first row that has it. The y2s columns therefore come
      // first, then those of wideband, then those of atten, and later rows add only names not seen
      // before.
      if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
      seen.push_back(c);
      // seen holds the plain result name while want holds the name as the batch writes it, with
      // _out where an input column has taken the plain one.
      want.push_back(std::find(inputs.begin(), inputs.end(), c) != inputs.end() ? c + "_out" : c);
    }
  }
  want.insert(want.end(), {"other_results", "error"});
  const std::string csv = file("order.csv", text);
  for (const char* jobs : {"1", "3"}) {
    const auto batch = rfdesk({"batch", "--jobs", jobs, csv});
    ASSERT_EQ(batch.status, 0) << batch.err;
    const auto got = records(batch.out);
    ASSERT_EQ(got.size(), rows.size() + 1);
    EXPECT_EQ(got[0], want) << "--jobs " << jobs;
    for (std::size_t k = 1; k < got.size(); ++k) {
      EXPECT_EQ(row_of(got, k).at("error"), "") << k;
      EXPECT_EQ(row_of(got, k).at("other_results"), "") << k;
    }
  }
}

TEST(BatchCsv, RecordsAsWritten) {
  using Records = std::vector<std::vector<std::string>>;
  // A comma at the end of a line makes one more empty field, and a blank line is a record of one
  // empty field, not a skipped line. An opened quote that is never closed runs to the end of the
  // text and still gives its record.
  const std::vector<std::pair<std::string, Records>> cases = {
      {"", {}},
      {"a,b,c\n", {{"a", "b", "c"}}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b", {{"a", "b"}}},
      {"\"x,y\",z\n", {{"x,y", "z"}}},
      {"\"say \"\"hi\"\"\",2\n", {{"say \"hi\"", "2"}}},
      {"ab\"c,d\"e,f\n", {{"abc,de", "f"}}},
      {"\"two\nlines\",x\nnext\n", {{"two\nlines", "x"}, {"next"}}},
      {"a,,\n,\n", {{"a", "", ""}, {"", ""}}},
      {"\n\nx\n", {{""}, {""}, {"x"}}},
      {"\xEF\xBB\xBFh,i\n", {{"h", "i"}}},
      {"\xEF\xBBh\n", {{"\xEF\xBBh"}}},
      {"\"open", {{"open"}}},
      {std::string(5000, 'x') + "," + std::string(3, 'y') + "\n", {{std::string(5000, 'x'), "yyy"}}},
  };
  for (const auto& [text, want] : cases) {
    std::istringstream in(text);
    CsvReader csv(in);
    Records got;
    std::vector<std::size_t> lines;
    for (std::vector<std::string> f; csv.next(f);) {
      got.push_back(f);
      lines.push_back(csv.start_line());
    }
    EXPECT_EQ(got, want) << text.substr(0, 40);
    if (text.starts_with("\"two")) {
      EXPECT_EQ(lines, (std::vector<std::size_t>{1, 3}));
    }
  }
}

// Plain decimals read to the same double as strtold gives, and every other
// text left to it.
TEST(BatchNumbers, PlainDecimalsReadAsStrtold) {
  // The limit is 15 digits without counting leading zeros: 999999999999999 is read, and so is the
  // sixteen-character 0000000000000001, while 1234567890123456 is in the refused list below.
  std::vector<std::string> texts = {"0", "-0", "+0", "0.5", "12.5", "0.001", "999.999", "123456789012.345",
                                    "999999999999999", "5.", ".5", "-.125", "+7.250", "0000000000000001"};
  // Decimals of up to three places near doubles' midpoints, and random ones.
  std::uint64_t x = 88172645463325252u;
  for (int i = 0; i < 200000; ++i) {
    // The generator starts from a fixed value, so each run tests the same texts and a failure can
    // be repeated.
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const int places = static_cast<int>(x % 4);
    // Odd rounds give up to 15 digits and even rounds stay below 100000, so both long and short
    // decimals occur. The shift drops the low bits that have just chosen the number of places.
    const std::uint64_t m = (x >> 8) % (i % 2 ? 1000000000000000u : 100000u);
    std::string t = std::to_string(m);
    if (places) {
      // Zeros are added until a digit stands before the point. With m = 7 and three places, 7
      // becomes 0007 and then 0.007; with m = 12345 and two places nothing is added and the text
      // is 123.45.
      if (t.size() <= static_cast<std::size_t>(places)) t.insert(0, static_cast<std::size_t>(places) - t.size() + 1, '0');
      t.insert(t.size() - static_cast<std::size_t>(places), ".");
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    double v = -1;
    ASSERT_TRUE(plain_decimal(t, v)) << t;
    const double want = static_cast<double>(std::strtold(t.c_str(), nullptr));
    // The bytes are compared because == takes -0 and 0 for equal, and the sign of -0 must survive.
    ASSERT_EQ(std::memcmp(&v, &want, sizeof v), 0) << t << ": " << v << " against " << want;
  }
  for (const char* t : {"", "-", "+", ".", "1.2345", "1e3", "0x10", "inf", "nan", "1.2.3", "1,5", " 1", "1 ",
                        "--1", "1234567890123456", "12345678901234.56", "1_0", "١"}) {
    double v = 42;
    EXPECT_FALSE(plain_decimal(t, v)) << t;
    // A refused text must leave the caller's number as it was, so the 42 set beforehand has to be
    // there still.
    EXPECT_EQ(v, 42) << t;
  }
}

// A batch row made without the report: the report's own flat row, for rows
// of every shape written one after another into the same place, as a batch
// does; its shape changes exactly when its columns do.
TEST(BatchRows, AFlatRowIsTheReportFlattened) {
  struct Case {
    double f1, f2, rh, rl, order;
    const char* load;
    const char* terminating;
    const char* form;
  };
  const std::vector<Case> cases = {
      {10, 20, 50, 12.5, 4, "", "", ""},
      {10, 20, 50, 12.5, 16, "", "", ""},
      {10, 20, 50, 12.5, 16, "", "", ""},             // the same shape again
      {10, 20, 50, 12.5, 5, "", "", ""},              // rounded: a warning
      {5, 30, 75, 12.5, 8, "series-l:120", "", ""},
      {10, 20, 50, 50, 4, "", "", ""},                // refused: no ratio
      {7, 14, 60, 12.5, 12, "shunt-c:100", "", ""},
      {10, 20, 50, 12.5, 4, "", "parallel", "lp-first"},
      {3, 9, 300, 5, 7, "series-c:1500", "", ""},
      {10, 20, 50, 12.5, 4, "", "", ""},
  };
  // One FlatRow serves all the cases, so a name or value left from a longer row shows up as a
  // difference in a shorter one. The order of the cases is part of the test.
  FlatRow flat;
  std::vector<std::string> before;
  std::uint64_t shape_before = flat.shape;
  for (const Case& c : cases) {
    WidebandOptions o;
    o.f1 = c.f1, o.f2 = c.f2, o.rh = c.rh, o.rl = c.rl, o.order = c.order;
    o.load = c.load, o.terminating = c.terminating, o.form = c.form;
    const std::string what = std::to_string(c.f1) + " " + std::to_string(c.order) + " " + c.load;
    std::optional<DesignError> refused;
    Report report;
    std::optional<DesignError> thrown;
    // run_wideband reports a refusal by throwing and flat_wideband by filling refused. Both are
    // kept as optionals so that the two outcomes can be compared.
    try {
      report = run_wideband(o);
    } catch (const DesignError& e) {
      thrown.emplace(e);
    }
    // The return value only says whether the flat path handled the options. It is true for a
    // refused design too, so refused must be looked at before flat is used.
    ASSERT_TRUE(flat_wideband(o, flat, refused)) << what;
    ASSERT_EQ(refused.has_value(), thrown.has_value()) << what;
    if (refused) {
      EXPECT_STREQ(refused->what(), thrown->what());
      EXPECT_EQ(refused->number(), thrown->number());
      // before and shape_before stay as they were, so the next row is compared with the last one
      // that was made: the shunt-c:100 case with the series-l:120 case, across the refusal between
      // them.
      continue;
    }
    const FlatRow expected = flatten(report);
    EXPECT_EQ(flat.column_names(), expected.column_names()) << what;
    EXPECT_EQ(flat.values(), expected.values()) << what;
    // The test holds in both directions: equal columns must keep the shape number and different
    // ones must change it. For the first case before is empty, so the shape must also differ from
    // that of a new FlatRow.
    EXPECT_EQ(flat.shape != shape_before, flat.column_names() != before) << what;
    before = flat.column_names();
    shape_before = flat.shape;
  }
  // Reports of other subcommands flattened into the same place between them
  // (names of the same length at the same columns) come out as they would
  // into a new row.
  for (const double db : {10.0, 6.0, 20.0}) {
    AttenOptions a;
    a.db = db, a.zi = 75, a.zo = 50, a.power = 1;
    const Report r = run_atten(a);
    flatten(r, flat);
    const FlatRow fresh = flatten(r);
    EXPECT_EQ(flat.column_names(), fresh.column_names()) << db;
    EXPECT_EQ(flat.values(), fresh.values()) << db;
    WidebandOptions w;
    // The loop's number serves as the order here, giving ladders of order 10, 6 and 20, so the
    // wideband rows change in length between the atten rows.
    w.f1 = 10, w.f2 = 20, w.rh = 50, w.rl = 12.5, w.order = db;
    const Report wr = run_wideband(w);
    flatten(wr, flat);
    EXPECT_EQ(flat.column_names(), flatten(wr).column_names()) << db;
    std::optional<DesignError> refused;
    // flat now holds the flattened report of the same design, and writing the flat row over it
    // must give the same column names.
    ASSERT_TRUE(flat_wideband(w, flat, refused));
    EXPECT_EQ(flat.column_names(), flatten(wr).column_names()) << db;
  }
  // A check asks for the report: the flat row is not made.
  WidebandOptions o;
  o.f1 = 10, o.f2 = 20, o.rh = 50, o.rl = 12.5, o.order = 4;
  o.net.e_series = "E12";
  std::optional<DesignError> refused;
  // False tells the caller to make the report instead; it is not a refusal of the design.
  EXPECT_FALSE(flat_wideband(o, flat, refused));
}

TEST(BatchStream, RowsComeOutWhileTheInputIsOpen) {
  {
    // JSON Lines: each row as soon as it is done.
    Stream s({"batch", "--format", "json", "-"});
    s.send("command,db\natten,10\n");
    const std::string first = s.read_lines(1);
    // Input is still open at this point, so a line here shows that the row was not held back until
    // the end. The assertion also keeps json::parse from being given empty text.
    ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    EXPECT_EQ(json::parse(first).at("result").at("attenuation_db"), 10.0);
    s.send("atten,20\n");
    const std::string both = s.read_lines(2);
    EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 2);
    s.close_input();
    EXPECT_EQ(s.wait(), 0);
  }
  {
    // CSV: once the first rows have fixed the columns.
    Stream s({"batch", "--jobs", "2", "-"});
    std::string rows = "command,db\n";
    // Ten rows more than the layout needs are sent, so the test sees both the rows held back until
    // the columns are known and those written after them.
    for (std::size_t i = 0; i < kBatchLayoutRows + 10; ++i) rows += "atten," + std::to_string(1 + i % 30) + "\n";
    s.send(rows);
    // The count is the header and kBatchLayoutRows + 10 rows. All of them must arrive before
    // close_input, so rows left in a buffer until the end would make this run into its time limit.
    const std::string out = s.read_lines(kBatchLayoutRows + 11);
    EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')), kBatchLayoutRows + 11);
    s.close_input();
    EXPECT_EQ(s.wait(), 0);
  }
}

}  // namespace
}  // namespace rfdesk
