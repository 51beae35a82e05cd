// SPDX-License-Identifier: MIT
// rfdesk's command line: any words, one per input line, give one of the four
// exit statuses and never a crash. Words that would write files are left out
// (the writers have a target of their own), so a run leaves nothing behind.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "rfdesk/commands.h"
#include "rfdesk/plot.h"

namespace {

bool writes_a_file(const std::string& w) {
  for (const char* option : {"--spice", "--s2p", "--plot", "--output"})
    if (w.rfind(option, 0) == 0) return true;
  // -o, alone or among short flags.
  return w.size() > 1 && w[0] == '-' && w[1] != '-' && w.find('o') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> words{"rfdesk"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.size() > 40) return 0;
  // A sweep of a million points is allowed and slow; the fuzzer's time goes
  // further on the rest.
  for (const std::string& w : words)
    if ((w.find(':') != std::string::npos && w.size() > 12) || writes_a_file(w)) return 0;
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  std::ostringstream out, err;
  const int status = rfdesk::rfdesk_main(static_cast<int>(argv.size()), argv.data(), out, err);
  if (status < 0 || status > 3) std::abort();
  // Every message is one line of printable text.
  for (const char ch : err.str())
    if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\n') || static_cast<unsigned char>(ch) >= 0x7F) std::abort();
  rfdesk::terminal_pictures().clear();
  return 0;
}
