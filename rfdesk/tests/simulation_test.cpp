// SPDX-License-Identifier: MIT
// The exports against a real simulator and a real Touchstone reader: the
// netlist run by `ngspice -b` must give the loss rfdesk's own sweep gives, the
// sweep must give the result screen's MAX/MIN LOSS, and scikit-rf must read
// the .s2p back to the same response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "external_tools.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using testing::csv_row;
using testing::rfdesk;

std::string run_command(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int s = ::pclose(p);
    if (status) *status = s;
  }
  return out;
}

bool have(const std::string& probe) {
  int status = -1;
  run_command(probe + " >/dev/null 2>&1", &status);
  return status == 0;
}

// The sweep rows of a CSV output: column -> values.
std::map<std::string, std::vector<std::string>> sweep_columns(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> head;
  {
    std::istringstream l(line);
    for (std::string c; std::getline(l, c, ',');) head.push_back(c);
  }
  std::map<std::string, std::vector<std::string>> cols;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::size_t i = 0;
    for (std::string c; std::getline(l, c, ',') && i < head.size(); ++i) cols[head[i]].push_back(c);
  }
  return cols;
}

std::vector<double> numbers(const std::vector<std::string>& v) {
  std::vector<double> d;
  for (const auto& s : v) d.push_back(std::stod(s));
  return d;
}

// vdb(out) of every point that ngspice printed: frequency -> dB.
std::vector<std::pair<double, double>> ngspice_vdb(const std::string& cir) {
  std::istringstream in(run_command("ngspice -b '" + cir + "' 2>/dev/null"));
  std::vector<std::pair<double, double>> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    int index;
    double f, vdb;
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    if (l >> index >> f >> vdb) rows.emplace_back(f, vdb);
  }
  return rows;
}

struct Design {
  const char* name;
  std::vector<std::string> args;  // the design, without outputs
  const char* sweep;
  std::vector<std::string> networks;  // export tags; one untagged network when empty
};

void PrintTo(const Design& d, std::ostream* os) { *os << d.name; }

class Simulation : public ::testing::TestWithParam<Design> {};

TEST_P(Simulation, NgspiceAndTouchstoneAgreeWithTheSweep) {
  if (!have("ngspice --version")) GTEST_SKIP() << "ngspice is not installed";
  const Design& d = GetParam();
  const auto dir = testing::scratch(std::string("sim_") + d.name);
  std::vector<std::string> args = d.args;
  args.insert(args.end(), {"--sweep", d.sweep, "--spice", (dir / "net.cir").string(), "--s2p",
                           (dir / "net.s2p").string(), "--format", "csv"});
  const auto r = testing::rfdesk_sweep(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto sweep = sweep_columns(r.out);
  const std::vector<std::string> tags = d.networks.empty() ? std::vector<std::string>{""} : d.networks;
  const bool python = have("/usr/bin/python3 -c 'import skrf, numpy'");

  std::size_t row = 0;
  for (const std::string& tag : tags) {
    const std::string suffix = tag.empty() ? "" : "-" + tag;
    const std::string cir = (dir / ("net" + suffix + ".cir")).string();
    const std::string s2p = (dir / ("net" + suffix + ".s2p")).string();
    const auto sim = ngspice_vdb(cir);
    ASSERT_FALSE(sim.empty()) << "ngspice printed nothing for " << cir;
    const auto f = numbers(sweep.at("f_mhz"));
    const auto loss = numbers(sweep.at("insertion_loss_db"));
    ASSERT_GE(f.size(), row + sim.size());
    double worst = 0;
    for (std::size_t i = 0; i < sim.size(); ++i) {
      EXPECT_NEAR(sim[i].first, f[row + i] * 1e6, 1e-3 * f[row + i]);
      worst = std::max(worst, std::fabs(-sim[i].second - loss[row + i]));
    }
    EXPECT_LE(worst, 1e-4) << tag << ": ngspice and the sweep differ by " << worst << " dB";

    if (python) {
      // scikit-rf reads the file; the script refers it from 50 ohm to the
      // terminations its comment line names, and prints the loss.
      std::ofstream(dir / "check.py") << R"(
import re, sys, warnings
warnings.filterwarnings('ignore')
import numpy as np, skrf
n = skrf.Network(sys.argv[1])
text = open(sys.argv[1]).read()
m = re.search(r'designed for (\S+) ohm at port 1 and (\S+) ohm at port 2', text)
R = np.diag([float(m.group(1)), float(m.group(2))])
I = np.eye(2)
Rh = np.sqrt(R)
for k in range(len(n.f)):
    Z = 50 * (I + n.s[k]) @ np.linalg.inv(I - n.s[k])
    Sn = np.linalg.inv(Rh) @ (Z - R) @ np.linalg.inv(Z + R) @ Rh
    print('%.9f %.9f' % (n.f[k] / 1e6, -20 * np.log10(abs(Sn[1, 0]))))
)";
      std::istringstream read(run_command("/usr/bin/python3 '" + (dir / "check.py").string() + "' '" + s2p + "' 2>&1"));
      std::size_t i = 0;
      double worst_read = 0;
      for (std::string line; std::getline(read, line);) {
        double rf_MHz, rl;
        if (std::sscanf(line.c_str(), "%lf %lf", &rf_MHz, &rl) != 2) continue;  // the library's own notices
        ++i;
        ASSERT_LE(row + i, f.size());
        EXPECT_NEAR(rf_MHz, f[row + i - 1], 1e-6 * f[row + i - 1]);
        worst_read = std::max(worst_read, std::fabs(rl - loss[row + i - 1]));
      }
      EXPECT_EQ(i, sim.size()) << "scikit-rf read " << i << " points of " << s2p;
      EXPECT_LE(worst_read, 1e-5) << tag << ": the .s2p read back differs by " << worst_read << " dB";
    }
    row += sim.size();
  }
  std::filesystem::remove_all(dir);
}


std::vector<std::string> wideband(const char* f1, const char* f2, const char* rh, const char* rl, const char* order,
                                  const char* load = "") {
  std::vector<std::string> a = {"wideband", "--f1", f1, "--f2", f2, "--rh", rh, "--rl", rl, "--order", order};
  if (*load) a.insert(a.end(), {"--load", load});
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Designs, Simulation,
    ::testing::Values(Design{"resistive_4", wideband("10", "20", "50", "12.5", "4"), "5:40:141", {}},
                      Design{"series_L_4", wideband("10", "20", "50", "12.5", "4", "series-l:120"), "10:20:101", {}},
                      Design{"resistive_8", wideband("10", "20", "50", "12.5", "8"), "2:60:117", {}},
                      Design{"shunt_C_16", wideband("10", "20", "50", "12.5", "16", "shunt-c:100"), "8:25:69", {}},
                      Design{"narrow_12", wideband("3.5", "4", "200", "50", "12"), "3:4.5:151", {}},
                      // Swept downwards: every file and the sweep list ascend.
                      Design{"descending_8", wideband("5", "30", "50", "12.5", "8"), "30:5:6", {}},
                      Design{"descending_attenuators", {"atten", "--db", "10"}, "1000:1:5", {"t", "pi"}},
                      Design{"attenuators_10dB", {"atten", "--db", "10"}, "1:1000:5", {"t", "pi"}},
                      Design{"attenuators_75_to_50", {"atten", "--db", "20", "--zi", "75", "--zo", "50"}, "1:100:3",
                             {"t", "pi"}},
                      Design{"triode_3_500Z_t",
                             {"triode", "--tube", testing::examples() + "/3-500Z.TUB", "--mode", "z", "--vdc", "3000",
                              "--vmin", "250", "--po", "800", "--class", "ab2", "--tubes", "1", "--fo", "14.2"},
                             "3:50:95",
                             {"input", "output"}},
                      Design{"triode_8877_pi_edited",
                             {"triode", "--tube", testing::examples() + "/8877.TUB", "--mode", "y", "--vdc", "3000",
                              "--vmin", "250", "--rl", "2300", "--class", "ab2", "--tubes", "1", "--fo", "21.2",
                              "--input", "pi", "--qlo", "15", "--rfc-out", "-30"},
                             "10:70:61",
                             {"input", "output"}}),
    [](const ::testing::TestParamInfo<Design>& i) { return std::string(i.param.name); });

// Every netlist that any subcommand writes, ideal, lossy, on E-series values
// and swept either way, runs in `ngspice -b` to exit status 0 with a row for
// each point, and scikit-rf reads every .s2p with all its points, ascending.
TEST(Exports, EveryNetlistRunsInBatchModeAndEveryTouchstoneIsReadWhole) {
  if (!have("ngspice --version")) GTEST_SKIP() << "ngspice is not installed";
  const bool python = have("/usr/bin/python3 -c 'import skrf, numpy'");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int points;
    std::size_t files;  // netlists (and as many .s2p)
  };
  const std::string tubes = testing::examples();
  const Case cases[] = {
      {"wideband_down", {"wideband", "--f1", "5", "--f2", "30", "--rh", "50", "--rl", "12.5", "--order", "8", "--sweep",
                         "30:5:6"}, 6, 1},
      {"wideband_lossy_e12",
       {"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--load", "series-l:120",
        "--e-series", "E12", "--q-inductor", "100", "--q-capacitor", "400", "--sweep", "20:10:11"}, 11, 1},
      {"wideband_default_sweep",
       {"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--load", "shunt-c:150"},
       301, 1},
      {"atten_e24_down", {"atten", "--db", "10", "--e-series", "E24", "--sweep", "1000:1:5"}, 5, 2},
      {"triode_e12_lossy",
       {"triode", "--tube", tubes + "/3-500Z.TUB", "--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "800",
        "--class", "ab2", "--tubes", "1", "--fo", "14.2", "--e-series", "E12", "--q-inductor", "150", "--sweep",
        "50:3:48"}, 48, 2},
      {"triode_pi_down",
       {"triode", "--tube", tubes + "/8877.TUB", "--mode", "y", "--vdc", "3000", "--vmin", "250", "--rl", "2300",
        "--class", "ab2", "--tubes", "1", "--fo", "21.2", "--input", "pi", "--sweep", "70:10:61"}, 61, 2},
      {"match_complex_down",
       {"match", "--fo", "14.2", "--source", "25+j10", "--load", "12.5-j30", "--q-capacitor", "300", "--sweep",
        "20:10:5"}, 5, 4},
      {"match_band_e12",
       {"match", "--fo", "14.14", "--source", "50", "--load", "12.5+j15", "--band", "10:20", "--e-series", "E12",
        "--sweep", "25:5:9"}, 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = testing::scratch(std::string("exports_") + c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--spice", (dir / "n.cir").string(), "--s2p", (dir / "n.s2p").string()});
    const auto r = rfdesk(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> netlists, touchstones;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      (e.path().extension() == ".cir" ? netlists : touchstones).push_back(e.path().string());
    EXPECT_EQ(netlists.size(), c.files);
    EXPECT_EQ(touchstones.size(), c.files);
    for (const std::string& cir : netlists) {
      int status = -1;
      std::istringstream in(run_command("ngspice -b '" + cir + "' 2>/dev/null", &status));
      EXPECT_EQ(status, 0) << cir;
      std::vector<double> f;
      for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        int index;
        double hz;
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) && l >> index >> hz) f.push_back(hz);
      }
      EXPECT_EQ(f.size(), static_cast<std::size_t>(c.points)) << cir;
      EXPECT_TRUE(std::is_sorted(f.begin(), f.end())) << cir;
    }
    if (python) {
      std::ofstream(dir / "read.py") << R"(
import sys, warnings
warnings.filterwarnings('ignore')
import numpy as np, skrf
for name in sys.argv[1:]:
    n = skrf.Network(name)
    print(len(n.f), int(bool(np.all(np.diff(n.f) > 0))))
)";
      std::string command = "/usr/bin/python3 '" + (dir / "read.py").string() + "'";
      for (const std::string& s2p : touchstones) command += " '" + s2p + "'";
      const auto read = testing::number_lines(run_command(command + " 2>/dev/null"));
      ASSERT_EQ(read.size(), touchstones.size());
      for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].size(), 2u);
        EXPECT_EQ(read[i][0], c.points) << touchstones[i];
        EXPECT_EQ(read[i][1], 1) << touchstones[i] << " does not ascend";
      }
    }
    std::filesystem::remove_all(dir);
  }
}

TEST(Exports, ASweepOfOnePointOrOneFrequencyIsBadUsage) {
  for (const char* sweep : {"5:30:1", "10:10:5", "5:30:0"}) {
    const auto r = rfdesk({"wideband", "--f1", "5", "--f2", "30", "--rh", "50", "--rl", "12.5", "--order", "8",
                           "--sweep", sweep});
    EXPECT_EQ(r.status, 2) << sweep;
    EXPECT_NE(r.err.find("--sweep: sweep wants"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << sweep;
  }
}

// Over the band, the sweep's greatest and least loss and greatest VSWR are the
// result screen's MAX/MIN figures within their printed digits: the loss is
// rounded up to four decimals, the VSWR cut to three.
TEST(SweepAgainstResultScreen, MaxAndMinLossInTheBand) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    double f1, f2;
  };
  const Case cases[] = {
      {"resistive_4", wideband("10", "20", "50", "12.5", "4"), 10, 20},
      {"series_L_4", wideband("10", "20", "50", "12.5", "4", "series-l:120"), 10, 20},
      {"series_L_8", wideband("10", "20", "50", "12.5", "8", "series-l:120"), 10, 20},
      {"resistive_12", wideband("30", "10", "75", "50", "12"), 10, 30},
      {"shunt_L_12", wideband("10", "20", "50", "12.5", "12", "shunt-l:800"), 10, 20},
      {"series_C_8", wideband("10", "20", "50", "12.5", "8", "series-c:1500"), 10, 20},
      {"series_L_16", wideband("5", "15", "300", "50", "16", "series-l:300"), 5, 15},
  };
  for (const Case& c : cases) {
    std::vector<std::string> a = c.args;
    a.insert(a.end(), {"--format", "csv"});
    const auto figures = rfdesk(a);
    ASSERT_EQ(figures.status, 0) << c.name << figures.err;
    const auto fig = csv_row(figures.out);
    char sweep[64];
    std::snprintf(sweep, sizeof sweep, "%g:%g:4001", c.f1, c.f2);
    a.insert(a.end(), {"--sweep", sweep});
    const auto swept = testing::rfdesk_sweep(a);
    ASSERT_EQ(swept.status, 0) << c.name << swept.err;
    const auto cols = sweep_columns(swept.out);
    const auto loss = numbers(cols.at("insertion_loss_db"));
    const auto vswr = numbers(cols.at("vswr"));
    const double most = *std::max_element(loss.begin(), loss.end());
    const double least = *std::min_element(loss.begin(), loss.end());
    const double worst_vswr = *std::max_element(vswr.begin(), vswr.end());
    const double max_loss = std::stod(fig.at("max_loss_db")), min_loss = std::stod(fig.at("min_loss_db"));
    const double max_vswr = std::stod(fig.at("max_vswr"));
    // Rounded up: the true value lies in (printed - 0.0001, printed]; the table's
    // three-decimal component values move it by a few 1e-6 dB more.
    EXPECT_GT(most, max_loss - 0.0001 - 2e-5) << c.name;
    EXPECT_LE(most, max_loss + 2e-5) << c.name;
    EXPECT_GT(least, min_loss - 0.0001 - 2e-5) << c.name;
    EXPECT_LE(least, min_loss + 2e-5) << c.name;
    EXPECT_GE(worst_vswr, max_vswr - 1e-4) << c.name;
    EXPECT_LT(worst_vswr, max_vswr + 0.001 + 1e-4) << c.name;
  }
}

TEST(SweepAgainstResultScreen, AttenuatorsLoseTheirAttenuation) {
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {{{"atten", "--db", "10"}},
                        {{"atten", "--db", "6", "--zi", "75"}},
                        {{"atten", "--pin", "100", "--pout", "2", "--zi", "300", "--zo", "50"}},
                        {{"atten", "--db", "40", "--zi", "600", "--zo", "50"}}};
  for (const Case& c : cases) {
    std::vector<std::string> a = c.args;
    a.insert(a.end(), {"--format", "csv"});
    const auto fig = csv_row(rfdesk(a).out);
    a.insert(a.end(), {"--sweep", "1:1000:3"});
    const auto cols = sweep_columns(testing::rfdesk_sweep(a).out);
    const double shown = std::stod(fig.at("attenuation_db"));
    for (double loss : numbers(cols.at("insertion_loss_db"))) EXPECT_NEAR(loss, shown, 0.05 + 1e-4) << a[2];
    // Matched at the input: the return loss is high.
    for (double rl : numbers(cols.at("return_loss_db"))) EXPECT_GT(rl, 40) << a[2];
  }
}

}  // namespace
}  // namespace rfdesk
