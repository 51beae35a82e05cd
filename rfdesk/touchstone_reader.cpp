// SPDX-License-Identifier: MIT
#include "touchstone_reader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

#include "output.h"

namespace rfdesk {

namespace {

// Parses Touchstone text into a TwoPortData with frequencies in hertz and version 1 normalisation
// undone. read_touchstone_file loads the bytes and takes a port count from the name.
// read_touchstone_text cuts comments and hands each remaining line to one Reader: '[' lines to
// keyword, '#' lines to option_line, the rest to data_line. The Reader's version, ports and
// section carry over between lines and decide what the next may hold, so lines must arrive in file
// order. Completeness is checked after the last line, then denormalise runs once. Refused content
// ends the read with a TouchstoneError naming a line.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  // '\r' is in the set because files are read in binary, so CRLF lines keep theirs; '\n' is not
  // needed, as getline has removed it.
  const auto a = s.find_first_not_of(" \t\r\f\v");
  if (a == std::string::npos) return "";
  const auto b = s.find_last_not_of(" \t\r\f\v");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// A finite number, the whole token; what is wrong with it otherwise.
double number(const std::string& token, int line) {
  const char* begin = token.c_str();
  char* end = nullptr;
  // strtod stops at the first character it cannot use, so "1.5x" leaves end at the x and is
  // refused, as is an empty token. An overflow such as 1e999 comes back infinite and falls to the
  // isfinite test.
  const double v = std::strtod(begin, &end);
  if (end == begin || *end != '\0') throw TouchstoneError(line, "'" + token + "' is not a number");
  if (std::isnan(v)) throw TouchstoneError(line, "NaN where a number belongs");
  if (!std::isfinite(v)) throw TouchstoneError(line, "'" + token + "' is not finite");
  return v;
}

enum class Form { DB, MA, RI };
// Header lasts until [Network Data]. A version 1 file, which may hold no keywords, stays in Header
// for its network data and can move only to Noise.
enum class Section { Header, Network, Noise, Information, Done };

// The state of one read; the initial values are what a file gets when it does not say otherwise.
struct Reader {
  int version = 1;
  int ports = 0;
  int ports_hint = 0;  // a version 1 file's, from its name
  bool option_seen = false;
  double unit = 1e9;  // GHz unless the option line says otherwise
  Param param = Param::S;
  Form form = Form::MA;
  double r = 50;
  bool order_12_21 = false, order_seen = false;
  int matrix = 0;  // 0 full, 1 lower, 2 upper
  // -1 means not given, which also switches off the count checks, as in a version 1 file.
  long frequencies = -1, noise_frequencies = -1;
  std::vector<double> reference;
  int reference_line = 0;  // [Reference] values still to come on further lines
  Section section = Section::Header;
  bool anything = false;  // a keyword, option line or data seen (for [Version])
  TwoPortData out;
  int line_now = 0;

  cplx value(double a, double b) const {
    const double rad = b * std::numbers::pi / 180;
    cplx v;
    switch (form) {
      case Form::RI:
        return {a, b};
      case Form::MA:
        v = std::polar(a, rad);
        break;
      case Form::DB:
        // The dB figure is 20 log10 of the magnitude: 20 gives 10, -6 about 0.501. A huge one,
        // such as 10000, makes pow infinite and is refused below.
        v = std::polar(std::pow(10.0, a / 20), rad);
        break;
    }
    if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) throw TouchstoneError(line_now, "a value too large");
    return v;
  }

  void option_line(const std::string& text, int line) {
    if (option_seen) throw TouchstoneError(line, "a second option line");
    if (version == 2 && ports > 0) throw TouchstoneError(line, "the option line must come before [Number of Ports]");
    option_seen = true;
    anything = true;
    const auto w = words(text.substr(1));
    // Tokens may come in any order, and a missing kind leaves its default; of two of one kind the
    // later wins. MHz S DB R 75 sets unit 1e6, dB pairs and r 75.
    for (std::size_t i = 0; i < w.size(); ++i) {
      const std::string t = lower(w[i]);
      if (t == "hz") unit = 1;
      else if (t == "khz") unit = 1e3;
      else if (t == "mhz") unit = 1e6;
      else if (t == "ghz") unit = 1e9;
      else if (t == "s") param = Param::S;
      else if (t == "y") param = Param::Y;
      else if (t == "z") param = Param::Z;
      else if (t == "h") param = Param::H;
      else if (t == "g") param = Param::G;
      else if (t == "db") form = Form::DB;
      else if (t == "ma") form = Form::MA;
      else if (t == "ri") form = Form::RI;
      else if (t == "r") {
        if (i + 1 == w.size()) throw TouchstoneError(line, "the option line's R has no value");
        r = number(w[++i], line);
        if (!(r > 0)) throw TouchstoneError(line, "the reference resistance must be above 0 ohm");
      } else {
        throw TouchstoneError(line, "'" + w[i] + "' is not a unit, parameter, format or R on the option line");
      }
    }
  }

  void reference_values(const std::string& text, int line) {
    for (const std::string& t : words(text)) {
      if (reference.size() == static_cast<std::size_t>(ports))
        throw TouchstoneError(line, "[Reference] has more values than ports");
      const double v = number(t, line);
      if (!(v > 0)) throw TouchstoneError(line, "a reference impedance must be above 0 ohm");
      reference.push_back(v);
    }
    // Nonzero keeps data_line sending lines here. With 2 ports, "[Reference] 50" stores its line
    // number; a next line "75" fills the list and sets this back to 0.
    reference_line = reference.size() < static_cast<std::size_t>(ports) ? line : 0;
  }

  void keyword(const std::string& text, int line) {
    const auto close = text.find(']');
    if (close == std::string::npos) throw TouchstoneError(line, "a keyword without its closing ']'");
    const std::string name = lower(trim(text.substr(1, close - 1)));
    const std::string arg = trim(text.substr(close + 1));
    // This comes before the other checks so that unknown keywords inside the block are passed
    // over.
    if (section == Section::Information) {
      if (name == "end information") section = Section::Header;
      return;  // what is inside is for other tools
    }
    if (name == "version") {
      if (anything) throw TouchstoneError(line, "[Version] must come first");
      if (arg != "2.0" && arg != "2.1") throw TouchstoneError(line, "version '" + arg + "' (this reads 2.0 and 2.1)");
      version = 2;
      anything = true;
      return;
    }
    anything = true;
    if (version == 1) throw TouchstoneError(line, "keyword [" + text.substr(1, close - 1) + "] in a version 1 file");
    // The error names the last line that gave reference values, not this keyword's line.
    if (reference_line) throw TouchstoneError(reference_line, "[Reference] has fewer values than ports");
    if (section == Section::Done) throw TouchstoneError(line, "keyword after [End]");
    // Takes the first word only. Parsing as a double lets 1e3 through as 1000, while 2.5 is
    // refused; the 1e9 limit keeps the cast within a 32-bit long. An absent argument becomes
    // "(none)", which number() refuses.
    auto count = [&](long& into, long low) {
      const double v = number(arg.empty() ? std::string("(none)") : words(arg)[0], line);
      if (v != std::floor(v) || v < low || v > 1e9) throw TouchstoneError(line, "[" + name + "] wants a whole number");
      into = static_cast<long>(v);
    };
    if (name == "number of ports") {
      if (!option_seen) throw TouchstoneError(line, "[Number of Ports] before the option line");
      if (ports) throw TouchstoneError(line, "a second [Number of Ports]");
      long n = 0;
      count(n, 1);
      if (n > 2) throw TouchstoneError(line, std::to_string(n) + " ports (this reads 1- and 2-port files)");
      ports = static_cast<int>(n);
    } else if (name == "two-port data order") {
      if (order_seen) throw TouchstoneError(line, "a second [Two-Port Data Order]");
      const std::string a = lower(arg);
      if (a != "12_21" && a != "21_12") throw TouchstoneError(line, "[Two-Port Data Order] is 12_21 or 21_12");
      order_12_21 = a == "12_21";
      order_seen = true;
    } else if (name == "number of frequencies") {
      if (frequencies >= 0) throw TouchstoneError(line, "a second [Number of Frequencies]");
      count(frequencies, 1);
    } else if (name == "number of noise frequencies") {
      count(noise_frequencies, 1);
    } else if (name == "reference") {
      if (!ports) throw TouchstoneError(line, "[Reference] before [Number of Ports]");
      if (!reference.empty()) throw TouchstoneError(line, "a second [Reference]");
      reference_values(arg, line);
    } else if (name == "matrix format") {
      const std::string a = lower(arg);
      if (a == "full") matrix = 0;
      else if (a == "lower") matrix = 1;
      else if (a == "upper") matrix = 2;
      else throw TouchstoneError(line, "[Matrix Format] is Full, Lower or Upper");
    } else if (name == "network data") {
      // This keyword closes the header: the port count, order and number of frequencies that
      // data_line relies on must be known by now. [Reference] is optional and falls back to R.
      if (section != Section::Header) throw TouchstoneError(line, "a second [Network Data]");
      if (!ports) throw TouchstoneError(line, "[Network Data] before [Number of Ports]");
      if (ports == 2 && !order_seen) throw TouchstoneError(line, "a 2-port file needs [Two-Port Data Order]");
      if (frequencies < 0) throw TouchstoneError(line, "[Network Data] before [Number of Frequencies]");
      section = Section::Network;
    } else if (name == "noise data") {
      if (section != Section::Network) throw TouchstoneError(line, "[Noise Data] outside the network data");
      if (ports != 2) throw TouchstoneError(line, "noise data belongs to a 2-port file");
      // Once the section is Noise no more network points are accepted, so a shortage has to be
      // found here.
      check_count(line);
      section = Section::Noise;
    } else if (name == "end") {
      if (section == Section::Header) throw TouchstoneError(line, "[End] before [Network Data]");
      if (section == Section::Network) check_count(line);
      section = Section::Done;
    } else if (name == "begin information") {
      section = Section::Information;
    } else if (name == "mixed-mode order") {
      throw TouchstoneError(line, "mixed-mode data (this reads single-ended data)");
    } else {
      throw TouchstoneError(line, "unknown keyword [" + text.substr(1, close - 1) + "]");
    }
  }

  void check_count(int line) const {
    if (static_cast<long>(out.f_Hz.size()) < frequencies)
      throw TouchstoneError(line, "the network data has " + std::to_string(out.f_Hz.size()) + " of " +
                                      std::to_string(frequencies) + " frequencies: the file is cut short");
  }

  // One frequency plus two numbers per matrix entry: 1 + 2 for a 1-port, 1 + 8 for a full 2-port,
  // 1 + 6 for a triangle of three entries.
  std::size_t expected() const { return ports == 1 ? 3 : matrix == 0 ? 9 : 7; }

  void data_line(const std::string& text, int line) {
    if (section == Section::Information) return;
    if (!option_seen) throw TouchstoneError(line, "data before the option line (there must be one, beginning '#')");
    // Must come before the section check, because these continuation lines arrive in the header,
    // where data is otherwise refused.
    if (reference_line) {
      reference_values(text, line);
      return;
    }
    anything = true;
    if (version == 2 && section == Section::Header) throw TouchstoneError(line, "data before [Network Data]");
    if (section == Section::Done) throw TouchstoneError(line, "data after [End]");
    const auto w = words(text);
    std::vector<double> v;
    v.reserve(w.size());
    for (const std::string& t : w) v.push_back(number(t, line));
    // The hint goes first and the line does not overrule it: 9 values under a hint of 1 fail the
    // expected() test. Without a hint the first data line decides.
    if (version == 1 && ports == 0 && ports_hint) ports = ports_hint;
    if (version == 1 && ports == 0) {
      if (v.size() == 3) ports = 1;
      else if (v.size() == 9) ports = 2;
      else throw TouchstoneError(line, std::to_string(v.size()) + " values: a 1-port line has 3, a 2-port line 9");
    }
    // A version 1 2-port file's noise data begins at a frequency no higher than the last.
    if (version == 1 && section != Section::Noise && ports == 2 && v.size() == 5 && !out.f_Hz.empty() &&
        v[0] * unit <= out.f_Hz.back())
      section = Section::Noise;
    if (section == Section::Noise) {
      // The five are frequency, minimum noise figure in dB, magnitude and angle of the optimum
      // reflection, and noise resistance. The angle is in degrees whatever format the option line
      // names.
      if (v.size() != 5) throw TouchstoneError(line, std::to_string(v.size()) + " values where a noise line has 5");
      NoisePoint n;
      n.f_Hz = v[0] * unit;
      if (!out.noise.empty() && !(n.f_Hz > out.noise.back().f_Hz))
        throw TouchstoneError(line, "the noise frequencies do not increase");
      n.nf_min_dB = v[1];
      n.gamma_opt = std::polar(v[2], v[3] * std::numbers::pi / 180);
      // Version 1 gives the resistance as a fraction of R: 0.4 with R 50 is 20 ohm. Version 2
      // gives ohms.
      n.rn_ohm = v[4] * (version == 1 ? r : 1);
      out.noise.push_back(n);
      if (noise_frequencies >= 0 && static_cast<long>(out.noise.size()) > noise_frequencies)
        throw TouchstoneError(line, "more noise frequencies than [Number of Noise Frequencies]");
      return;
    }
    if (v.size() != expected())
      throw TouchstoneError(line, std::to_string(v.size()) + " values where a " + std::to_string(ports) +
                                      "-port line has " + std::to_string(expected()));
    const double f = v[0] * unit;
    if (f < 0) throw TouchstoneError(line, "a negative frequency");
    // Zero is allowed as a first frequency, but a repeat is refused, so f_Hz is strictly
    // increasing.
    if (!out.f_Hz.empty() && !(f > out.f_Hz.back())) throw TouchstoneError(line, "the frequencies do not increase");
    if (frequencies >= 0 && static_cast<long>(out.f_Hz.size()) >= frequencies)
      throw TouchstoneError(line, "more frequencies than [Number of Frequencies] " + std::to_string(frequencies));
    Mat2 m{};
    if (ports == 1) {
      m[0] = value(v[1], v[2]);
    } else if (matrix == 0) {
      m[0] = value(v[1], v[2]);
      // a is the pair written first. In 21_12 order that is the 21 entry, which is stored in m[2].
      const cplx a = value(v[3], v[4]), b = value(v[5], v[6]);
      // Version 1 is always 21_12.
      m[1] = order_12_21 ? a : b;
      m[2] = order_12_21 ? b : a;
      m[3] = value(v[7], v[8]);
    } else {
      // A lower triangle lists 11, 21, 22 and an upper one 11, 12, 22. The middle pair fills both
      // off-diagonal entries, so the two need no separate handling.
      m[0] = value(v[1], v[2]);
      m[1] = m[2] = value(v[3], v[4]);
      m[3] = value(v[5], v[6]);
    }
    // Both vectors grow together, after the checks, so data[i] belongs to f_Hz[i].
    out.f_Hz.push_back(f);
    out.data.push_back(m);
  }

  // Version 1 normalises Y, Z, H and G to the reference; version 2 does not.
  void denormalise() {
    if (version != 1 || param == Param::S) return;
    const double r0 = r;
    for (Mat2& m : out.data) {
      // Impedances are multiplied by R and admittances divided: with R 50 a Z entry of 0.5 becomes
      // 25 ohm and a Y entry of 0.5 becomes 0.01 S.
      switch (param) {
        case Param::Z:
          for (cplx& x : m) x *= r0;
          break;
        case Param::Y:
          for (cplx& x : m) x /= r0;
          break;
        case Param::H:
          // Entry 11 of H is an impedance and 22 an admittance; 12 and 21 are plain ratios and
          // stay. G swaps the first two.
          m[0] *= r0;
          m[3] /= r0;
          break;
        case Param::G:
          m[0] /= r0;
          m[3] *= r0;
          break;
        default:
          break;
      }
    }
  }
};

}  // namespace

TwoPortData read_touchstone_text(const std::string& text, int ports_hint) {
  Reader rd;
  // A name such as .s3p is refused before a line is read, whatever version the text declares.
  if (ports_hint > 2) throw TouchstoneError(1, std::to_string(ports_hint) + " ports (this reads 1- and 2-port files)");
  rd.ports_hint = ports_hint;
  std::istringstream in(text);
  int line = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++line;
    rd.line_now = line;
    // Cut before the line is classified, so a comment may follow data or a keyword. Those in an
    // information block are removed but not kept.
    const auto bang = raw.find('!');
    if (bang != std::string::npos) {
      if (rd.section != Section::Information) rd.out.comments.push_back(trim(raw.substr(bang + 1)));
      raw.erase(bang);
    }
    const std::string s = trim(raw);
    if (s.empty()) continue;
    if (s[0] == '[') {
      rd.keyword(s, line);
    } else if (s[0] == '#') {
      if (rd.section == Section::Information) continue;
      rd.option_line(s, line);
    } else {
      rd.data_line(s, line);
    }
  }
  const int last = std::max(line, 1);
  // keyword() reports a short [Reference] when another keyword follows; this covers a file that
  // ends first.
  if (rd.reference_line) throw TouchstoneError(rd.reference_line, "[Reference] has fewer values than ports");
  if (!rd.option_seen) throw TouchstoneError(last, "no option line (a line beginning '#')");
  if (rd.version == 2) {
    if (rd.section == Section::Header) throw TouchstoneError(last, "no [Network Data]: the file is cut short");
    if (rd.section != Section::Done) throw TouchstoneError(last, "no [End]: the file is cut short");
    if (rd.noise_frequencies >= 0 && static_cast<long>(rd.out.noise.size()) < rd.noise_frequencies)
      throw TouchstoneError(last, "the noise data has " + std::to_string(rd.out.noise.size()) + " of " +
                                      std::to_string(rd.noise_frequencies) + " frequencies: the file is cut short");
  }
  // This can only catch version 1: a version 2 file that reached [End] has at least one point, as
  // its count starts at 1.
  if (rd.out.f_Hz.empty()) throw TouchstoneError(last, "no network data: the file is cut short");
  // Must run once only, after the last line; a second run would scale the values again.
  rd.denormalise();
  rd.out.ports = rd.ports;
  rd.out.param = rd.param;
  // A 1-port file has one value, which fills both places.
  if (!rd.reference.empty()) {
    rd.out.reference = {rd.reference[0], rd.reference.size() > 1 ? rd.reference[1] : rd.reference[0]};
  } else {
    rd.out.reference = {rd.r, rd.r};
  }
  // out is a member, which a plain return would copy.
  return std::move(rd.out);
}

TwoPortData read_touchstone_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw FileError("cannot read " + safe_text(path));
  std::ostringstream s;
  s << f.rdbuf();
  int hint = 0;
  // Only the last four characters count, in either case: .S2P gives 2, .s10p gives no hint, and
  // .s4p gives 4, which read_touchstone_text refuses.
  const std::string ext = lower(path.size() >= 4 ? path.substr(path.size() - 4) : "");
  if (ext == ".s1p") hint = 1;
  else if (ext == ".s2p") hint = 2;
  else if (ext.size() == 4 && ext[0] == '.' && ext[1] == 's' && ext[3] == 'p' && std::isdigit(static_cast<unsigned char>(ext[2])))
    hint = ext[2] - '0';
  return read_touchstone_text(s.str(), hint);
}

}  // namespace rfdesk
