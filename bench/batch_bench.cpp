// SPDX-License-Identifier: MIT
// rfdesk batch, measured in one run: the designs in process (the core), the
// batch as a whole process at 1, 2, 4 and 8 jobs, its memory over a long
// stream of rows, and /bin/true as the floor of starting any process.
//
//   bench_batch [--rows N] [--big-rows N] [--skip-big]
//
// Prints each figure and the ratios: a process's rate against the core's,
// each job count's rate against N times one job's, times against /bin/true.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rfdesk/commands.h"
#include "wideband/whole_design.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bands, ports, orders and loads varied row by row, as a design sweep would;
// the pattern repeats every 4620 rows. The plain mix keeps the bands and
// ports but has resistive loads and orders 4 and 8 only: designs of half the
// work, which show what the batch itself costs beside them.
struct Row {
  double f1, f2, rh, rl;
  int order;
  const char* load;
};
bool g_plain = false;
Row row(long i) {
  static const char* const loads[] = {"", "series-l:120", "shunt-c:100", "", "shunt-l:400", "series-c:1500"};
  const double f1 = 5 + static_cast<double>(i % 7);
  return {f1, f1 * (1.8 + 0.1 * static_cast<double>(i % 5)), 50 + 10 * static_cast<double>(i % 11), 12.5,
          g_plain ? 4 * (1 + static_cast<int>(i % 2)) : 4 * (1 + static_cast<int>(i % 4)), g_plain ? "" : loads[i % 6]};
}
constexpr long kPeriod = 4620;

std::string row_text(long i) {
  const Row r = row(i);
  char buf[160];
  std::snprintf(buf, sizeof buf, "wideband,%g,%g,%g,%g,%d,%s\n", r.f1, r.f2, r.rh, r.rl, r.order, r.load);
  return buf;
}
const char* const kHeader = "command,f1,f2,rh,rl,order,load\n";

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The period's rows as the options a command line would set.
std::vector<rfdesk::WidebandOptions> options_of_rows() {
  std::vector<rfdesk::WidebandOptions> opts(kPeriod);
  for (long i = 0; i < kPeriod; ++i) {
    const Row r = row(i);
    auto& o = opts[static_cast<std::size_t>(i)];
    o.f1 = r.f1, o.f2 = r.f2, o.rh = r.rh, o.rl = r.rl, o.order = r.order, o.load = r.load;
  }
  return opts;
}

// The row a batch writes made in process, without the report: flat_wideband.
double flat_rate(long rows) {
  rfdesk::FlatRow flat;
  const std::vector<rfdesk::WidebandOptions> opts = options_of_rows();
  std::size_t sink = 0;
  const auto t = Clock::now();
  for (long i = 0; i < rows; ++i) {
    std::optional<rfdesk::DesignError> refused;
    try {
      rfdesk::flat_wideband(opts[static_cast<std::size_t>(i % kPeriod)], flat, refused);
      sink += refused ? 1 : flat.ends.size();
    } catch (const rfdesk::DesignError&) {
      ++sink;
    }
  }
  const double s = seconds_since(t);
  if (sink == 0) std::puts("");
  return static_cast<double>(rows) / s;
}

// The designs and their reports: options set directly, run_wideband row after row.
double core_rate(long rows, bool with_flatten) {
  rfdesk::FlatRow flat;
  const std::vector<rfdesk::WidebandOptions> opts = options_of_rows();
  std::size_t sink = 0;
  const auto t = Clock::now();
  for (long i = 0; i < rows; ++i) {
    try {
      const rfdesk::Report rep = rfdesk::run_wideband(opts[static_cast<std::size_t>(i % kPeriod)]);
      sink += rep.parts.size();
      if (with_flatten) {
        rfdesk::flatten(rep, flat);
        sink += flat.ends.size();
      }
    } catch (const rfdesk::DesignError&) {
      ++sink;
    }
  }
  const double s = seconds_since(t);
  if (sink == 0) std::puts("");
  return static_cast<double>(rows) / s;
}

// The wideband design alone, without its report: the physics' own rate.
double design_rate(long rows) {
  std::vector<wideband::Entries> entries(kPeriod);
  for (long i = 0; i < kPeriod; ++i) {
    const Row r = row(i);
    auto& e = entries[static_cast<std::size_t>(i)];
    const std::string load = r.load;
    e.load_type = load.starts_with("shunt") ? 'P' : 'S';
    e.letter = load.empty() ? 0 : load.find("-l:") != std::string::npos ? 'L' : 'C';
    e.X = load.empty() ? 0.0 : std::atof(load.c_str() + load.find(':') + 1);
    e.F1 = r.f1, e.F2 = r.f2, e.RH = r.rh, e.RL = r.rl, e.typed_order = r.order;
  }
  std::size_t sink = 0;
  const auto t = Clock::now();
  for (long i = 0; i < rows; ++i) {
    try {
      sink += wideband::design_whole(entries[static_cast<std::size_t>(i % kPeriod)]).converged;
    } catch (const std::exception&) {
      ++sink;
    }
  }
  const double s = seconds_since(t);
  if (sink == 0) std::puts("");
  return static_cast<double>(rows) / s;
}

struct Process {
  double seconds = 0;
  long max_rss_kb = 0;
  int status = -1;
};

// argv run with standard output to /dev/null and standard input from
// `input` (a path), or fed `feed_rows` generated rows through a pipe.
Process run(const std::vector<std::string>& args, const std::string& input, long feed_rows = -1) {
  int fds[2] = {-1, -1};
  if (feed_rows >= 0 && ::pipe(fds) != 0) return {};
  const auto t = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    if (feed_rows >= 0) {
      ::dup2(fds[0], 0);
      ::close(fds[0]);
      ::close(fds[1]);
    } else if (!input.empty()) {
      ::dup2(::open(input.c_str(), O_RDONLY), 0);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (feed_rows >= 0) {
    ::close(fds[0]);
    std::string block;
    for (long i = 0; i < kPeriod; ++i) block += row_text(i);
    std::string head = kHeader;
    (void)!::write(fds[1], head.data(), head.size());
    long left = feed_rows;
    while (left > 0) {
      const long n = std::min(left, kPeriod);
      // Whole periods at once; the last part period cut at a line.
      std::size_t bytes = block.size();
      if (n < kPeriod) {
        bytes = 0;
        for (long k = 0; k < n; ++k) bytes = block.find('\n', bytes) + 1;
      }
      std::size_t done = 0;
      while (done < bytes) {
        const ssize_t w = ::write(fds[1], block.data() + done, bytes - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
      }
      left -= n;
    }
    ::close(fds[1]);
  }
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  return {seconds_since(t), ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

Process best_of(int n, const std::vector<std::string>& args, const std::string& input) {
  Process best;
  best.seconds = 1e30;
  for (int i = 0; i < n; ++i) {
    const Process p = run(args, input);
    if (p.seconds < best.seconds) best = p;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  long rows = 100000, big_rows = 10000000;
  bool skip_big = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rows" && i + 1 < argc) rows = std::atol(argv[++i]);
    if (a == "--big-rows" && i + 1 < argc) big_rows = std::atol(argv[++i]);
    if (a == "--skip-big") skip_big = true;
  }
  ::signal(SIGPIPE, SIG_IGN);
  const std::string binary = RFDESK_BINARY;
  const auto dir = std::filesystem::temp_directory_path();
  const std::string file = (dir / ("rfdesk_batch_bench_" + std::to_string(::getpid()) + ".csv")).string();
  {
    std::ofstream f(file);
    f << kHeader;
    for (long i = 0; i < rows; ++i) f << row_text(i);
  }
  std::printf("rfdesk batch benchmark: %ld wideband rows (%ld distinct), %u cores online\n", rows, kPeriod,
              std::thread::hardware_concurrency());

  const double core = std::max(core_rate(rows, false), core_rate(rows, false));
  const double core_flat = core_rate(rows, true);
  const double physics = design_rate(rows);
  std::printf("in process, design_whole only (the design):     %9.0f rows/s\n", physics);
  std::printf("in process, run_wideband (design and report):  %9.0f rows/s\n", core);
  std::printf("in process, run_wideband and flatten:          %9.0f rows/s\n", core_flat);
  const double flat = flat_rate(rows);
  std::printf("in process, flat_wideband (a batch row's figures): %6.0f rows/s\n", flat);

  std::vector<std::string> bin_true{"/bin/true"};
  Process t = best_of(50, bin_true, "");
  std::printf("/bin/true:                            %9.3f ms\n", t.seconds * 1e3);

  double one = 0;
  std::printf("\nvs core: against run_wideband in process; vs design: against design_whole in process\n");
  std::printf("%-6s %10s %12s %10s %9s %9s %13s %12s\n", "jobs", "seconds", "rows/s", "max RSS", "vs core", "vs design",
              "vs N x 1 job", "vs /bin/true");
  for (const int jobs : {1, 2, 4, 8}) {
    const Process p = best_of(3, {binary, "batch", "--jobs", std::to_string(jobs), file}, "");
    if (p.status != 0 && p.status != 1) {
      std::printf("rfdesk batch failed: status %d\n", p.status);
      return 1;
    }
    const double rate = static_cast<double>(rows) / p.seconds;
    if (jobs == 1) one = rate;
    std::printf("%-6d %10.3f %12.0f %7ld KB %9.2f %9.2f %13.2f %11.0fx\n", jobs, p.seconds, rate, p.max_rss_kb,
                rate / core, rate / physics, rate / (jobs * one), p.seconds / t.seconds);
  }
  const Process json = best_of(3, {binary, "batch", "--format", "json", file}, "");
  std::printf("%-6s %10.3f %12.0f %7ld KB %9.2f %9.2f\n", "json/1", json.seconds,
              static_cast<double>(rows) / json.seconds, json.max_rss_kb, static_cast<double>(rows) / json.seconds / core,
              static_cast<double>(rows) / json.seconds / physics);

  // The plain mix: the design's rate, and the batch's at 1 and 8 jobs.
  g_plain = true;
  {
    std::ofstream f(file);
    f << kHeader;
    for (long i = 0; i < rows; ++i) f << row_text(i);
  }
  const double plain_physics = design_rate(rows);
  std::printf("\nplain mix (resistive loads, orders 4 and 8): design_whole in process %.0f rows/s, "
              "flat_wideband in process %.0f rows/s\n",
              plain_physics, flat_rate(rows));
  double plain_one = 0;
  for (const int jobs : {1, 8}) {
    const Process p = best_of(3, {binary, "batch", "--jobs", std::to_string(jobs), file}, "");
    const double rate = static_cast<double>(rows) / p.seconds;
    if (jobs == 1) plain_one = rate;
    std::printf("%-6d %10.3f %12.0f %7ld KB %9s %9.2f %13.2f %11.0fx\n", jobs, p.seconds, rate, p.max_rss_kb, "",
                rate / plain_physics, rate / (jobs * plain_one), p.seconds / t.seconds);
  }
  g_plain = false;
  std::filesystem::remove(file);

  if (!skip_big) {
    std::printf("\n%ld rows through a pipe (standard input), memory:\n", big_rows);
    for (const int jobs : {1, 8}) {
      const Process p = run({binary, "batch", "--jobs", std::to_string(jobs), "-"}, "", big_rows);
      const double rate = static_cast<double>(big_rows) / p.seconds;
      if (jobs == 1) one = rate;
      std::printf("jobs %d: %8.2f s %10.0f rows/s (%.2f of N x 1 job), max RSS %ld KB (%.1f MB), status %d\n", jobs,
                  p.seconds, rate, rate / (jobs * one), p.max_rss_kb, static_cast<double>(p.max_rss_kb) / 1024,
                  p.status);
    }
  }
  return 0;
}
