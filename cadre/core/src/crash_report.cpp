#include "cadre/crash_report.hpp"

#include <algorithm>
#include <charconv>

#include "cadre/site_origin.hpp"
#include "cadre/utf.hpp"

namespace cadre::crash {
namespace {

std::string hex(std::uint64_t value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, 16);
  (void)ec;
  return std::string(digits, end);
}

template <class T>
bool number(std::string_view text, T& value, int base = 10) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// "key rest" split at the first space.
std::pair<std::string_view, std::string_view> split(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return {line, {}};
  return {line.substr(0, space), line.substr(space + 1)};
}

bool is_hex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// One line: no line breaks inside a value.
std::string one_line(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\n', ' ');
  std::replace(out.begin(), out.end(), '\r', ' ');
  return out;
}

Error bad(std::string what) { return Error{"crash report: " + std::move(what)}; }

}  // namespace

std::string serialise(const Report& report) {
  std::string out(report_magic);
  out += "\nkind " + one_line(report.kind);
  out += "\nsignal " + std::to_string(report.signal);
  out += "\nreason " + one_line(report.reason);
  if (!report.origin.empty()) out += "\norigin " + scrub_address(report.origin);
  out += "\nversion " + one_line(report.version);
  out += "\ntime " + std::to_string(report.time);
  out += report.sendable ? "\nsendable 1" : "\nsendable 0";
  for (const Module& module : report.modules) {
    out += "\nmodule " + (module.build_id.empty() ? std::string("-") : module.build_id) + " " + one_line(module.name);
  }
  for (const Thread& thread : report.threads) {
    out += "\nthread " + std::to_string(thread.id);
    if (!thread.name.empty()) out += "\nname " + one_line(thread.name);
    if (!thread.state.empty()) out += "\nstate " + one_line(thread.state);
    for (const Frame& frame : thread.frames) {
      out += "\nframe " + (frame.module < 0 ? std::string("-") : std::to_string(frame.module)) + " " + hex(frame.offset);
    }
  }
  out += '\n';
  return out;
}

Result<Report> parse(std::string_view text) {
  Report report;
  bool first = true;
  bool have_kind = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (first) {
      if (line != report_magic) return bad("not a report");
      first = false;
      continue;
    }
    if (line.empty()) continue;
    auto [key, rest] = split(line);
    if (key == "kind") {
      report.kind = rest;
      have_kind = !rest.empty();
    } else if (key == "signal") {
      if (!number(rest, report.signal)) return bad("bad signal");
    } else if (key == "reason") {
      report.reason = rest;
    } else if (key == "origin") {
      report.origin = scrub_address(rest);
    } else if (key == "version") {
      report.version = rest;
    } else if (key == "time") {
      if (!number(rest, report.time)) return bad("bad time");
    } else if (key == "sendable") {
      if (rest != "0" && rest != "1") return bad("bad sendable");
      report.sendable = rest == "1";
    } else if (key == "module") {
      auto [id, name] = split(rest);
      if (id.empty() || (id != "-" && !is_hex(id))) return bad("bad build id");
      report.modules.push_back(Module{std::string(name), id == "-" ? std::string() : std::string(id)});
    } else if (key == "thread") {
      Thread thread;
      if (!number(rest, thread.id)) return bad("bad thread");
      report.threads.push_back(std::move(thread));
    } else if ((key == "name" || key == "state") && !report.threads.empty()) {
      (key == "name" ? report.threads.back().name : report.threads.back().state) = rest;
    } else if (key == "frame") {
      if (report.threads.empty()) return bad("frame outside a thread");
      auto [module, offset] = split(rest);
      Frame frame;
      if (module != "-" && (!number(module, frame.module) || frame.module < 0 ||
                            static_cast<std::size_t>(frame.module) >= report.modules.size())) {
        return bad("frame names no module");
      }
      if (!number(offset, frame.offset, 16)) return bad("bad frame offset");
      report.threads.back().frames.push_back(frame);
    }
    // Other keys are left for later versions.
  }
  if (first) return bad("empty");
  if (!have_kind) return bad("no kind");
  return report;
}

std::string scrub_home(std::string_view text, std::string_view home) {
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  if (home.empty() || home == "/") return std::string(text);
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t found = text.find(home, at);
    if (found == std::string_view::npos) break;
    const std::size_t after = found + home.size();
    const bool bounded = after == text.size() || text[after] == '/' || text[after] == ' ' || text[after] == '\n';
    out.append(text.substr(at, found - at));
    out += bounded ? std::string_view("~") : home;
    at = after;
  }
  out.append(text.substr(at));
  return out;
}

std::string scrub_address(std::string_view address) {
  if (std::optional<SiteOrigin> origin = site_origin_of(address)) return to_string(*origin);
  // Another scheme: nothing past it.
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = address.substr(0, colon);
  const bool plain = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
  return plain ? std::string(address.substr(0, colon + 1)) : std::string();
}

Report scrubbed(Report report, std::string_view home) {
  for (Module& module : report.modules) module.name = scrub_home(module.name, home);
  report.reason = scrub_home(report.reason, home);
  return report;
}

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Overwrites each match of `pattern` (units of `width` bytes, little-endian)
// with "~___".
void blank_units(std::string& bytes, const std::u16string& pattern, std::size_t width) {
  const std::size_t length = pattern.size() * width;
  if (bytes.size() < length) return;
  auto unit_at = [&](std::size_t at) {
    char16_t unit = static_cast<unsigned char>(bytes[at]);
    if (width == 2) unit = static_cast<char16_t>(unit | (static_cast<unsigned char>(bytes[at + 1]) << 8));
    return unit;
  };
  auto same = [](char16_t a, char16_t b) {
    if (a < 128 && b < 128) return ascii_lower(static_cast<char>(a)) == ascii_lower(static_cast<char>(b));
    return a == b;
  };
  for (std::size_t at = 0; at + length <= bytes.size();) {
    std::size_t i = 0;
    while (i < pattern.size() && same(unit_at(at + i * width), pattern[i])) ++i;
    if (i < pattern.size()) {
      ++at;
      continue;
    }
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      bytes[at + k * width] = k == 0 ? '~' : '_';
      if (width == 2) bytes[at + k * width + 1] = '\0';
    }
    at += length;
  }
}

}  // namespace

void blank_home(std::string& dump, std::string_view home) {
  while (!home.empty() && (home.back() == '\\' || home.back() == '/')) home.remove_suffix(1);
  if (home.size() < 4) return;
  std::optional<std::u16string> wide = utf8_to_utf16(home);
  if (!wide) return;
  blank_units(dump, *wide, 2);
  // 8-bit copies: the UTF-8 bytes, one unit each.
  std::u16string narrow;
  for (char c : home) narrow += static_cast<char16_t>(static_cast<unsigned char>(c));
  blank_units(dump, narrow, 1);
}

std::vector<std::string> to_delete(std::vector<Stored> reports, std::int64_t now) {
  std::stable_sort(reports.begin(), reports.end(), [](const Stored& a, const Stored& b) { return a.time < b.time; });
  std::vector<std::string> doomed;
  std::size_t kept = 0;
  for (const Stored& report : reports) {
    if (now - report.time > max_age_seconds) doomed.push_back(report.name);
    else ++kept;
  }
  for (const Stored& report : reports) {
    if (kept <= max_reports) break;
    if (now - report.time > max_age_seconds) continue;
    doomed.push_back(report.name);
    --kept;
  }
  return doomed;
}

Policy policy_from_value(std::optional<unsigned long> value) {
  if (!value) return Policy::unset;
  if (*value == 0) return Policy::off;
  if (*value == 1) return Policy::on;
  return Policy::unset;
}

bool may_send(const Settings& settings) {
  if (!settings.address_set || settings.policy == Policy::off) return false;
  if (settings.policy == Policy::on) return true;
  return settings.remembered != Choice::never;
}

std::string serialise(const State& state) {
  std::string out;
  if (state.remembered != Choice::unasked) {
    out += state.remembered == Choice::always ? "choice always\n" : "choice never\n";
  }
  if (state.asked) out += "asked " + std::to_string(state.asked) + "\n";
  if (state.uploaded && !state.uploaded_version.empty()) {
    out += "uploaded " + std::to_string(state.uploaded) + " " + one_line(state.uploaded_version) + "\n";
  }
  return out;
}

State parse_state(std::string_view text) {
  State state;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    auto [key, rest] = split(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (key == "choice") {
      if (rest == "always") state.remembered = Choice::always;
      else if (rest == "never") state.remembered = Choice::never;
    } else if (key == "asked") {
      std::int64_t when = 0;
      if (number(rest, when)) state.asked = when;
    } else if (key == "uploaded") {
      auto [when_text, version] = split(rest);
      std::int64_t when = 0;
      if (number(when_text, when) && !version.empty()) {
        state.uploaded = when;
        state.uploaded_version = version;
      }
    }
  }
  return state;
}

namespace {
constexpr std::int64_t day = 24 * 60 * 60;
}

Step next_step(const Settings& settings, const State& state, std::size_t sendable, std::int64_t now) {
  if (sendable == 0) return Step::nothing;
  if (!may_send(settings)) return Step::discard;
  if (settings.policy == Policy::on || state.remembered == Choice::always) return Step::send;
  // A clock set back counts as recent: better one question too few.
  if (state.asked && now - state.asked < day) return Step::nothing;
  return Step::ask;
}

bool upload_due(const State& state, std::string_view version, std::int64_t now) {
  if (state.uploaded_version != version || state.uploaded == 0) return true;
  return now - state.uploaded >= day || now < state.uploaded - day;
}

Body encode_multipart(const Upload& upload, std::string boundary) {
  const std::pair<std::string_view, std::string_view> fields[] = {
      {"prod", upload.product},           {"ver", upload.version},      {"platform", upload.platform},
      {"process_type", upload.process_type}, {"guid", upload.report_id},
  };
  auto occurs = [&](const std::string& b) {
    if (upload.file.find(b) != std::string::npos || upload.file_name.find(b) != std::string::npos) return true;
    for (auto& [name, value] : fields) {
      if (value.find(b) != std::string_view::npos) return true;
    }
    return false;
  };
  if (boundary.empty()) boundary = "cadre";
  for (char next = 'a'; occurs(boundary); next = next == 'z' ? 'a' : static_cast<char>(next + 1)) boundary += next;
  Body body;
  body.content_type = "multipart/form-data; boundary=" + boundary;
  for (auto& [name, value] : fields) {
    body.bytes += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"";
    body.bytes += name;
    body.bytes += "\"\r\n\r\n";
    body.bytes += value;
    body.bytes += "\r\n";
  }
  std::string file_name = one_line(upload.file_name);
  std::erase(file_name, '"');
  body.bytes += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"upload_file_minidump\"; filename=\"" +
                file_name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
  body.bytes += upload.file;
  body.bytes += "\r\n--" + boundary + "--\r\n";
  return body;
}

std::string report_id(const unsigned char (&random)[16]) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string id;
  for (unsigned char byte : random) {
    id += digits[byte >> 4];
    id += digits[byte & 15];
  }
  return id;
}

}  // namespace cadre::crash
