/*
 * Turns the scenario file into one Scenario and answers the other sources' questions about it. The
 * first call of scenario() reads the file and later calls return the same constant object, so
 * edits made during a run have no effect. Lines that name a lasting behaviour set a field, while
 * the rest become steps in file order. Since the object is constant, next_failure counts in a
 * variable its caller owns.
 */
#include "scenario.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "standin.hpp"

namespace standin {
namespace {

constexpr wchar_t scenario_variable[] = L"OURDIN_STANDIN_RUNTIME_SCENARIO";

// Carriage returns are stripped too, so files with Windows line endings parse alike. Text of
// blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

const std::map<std::string, IID> withholdable = {
    {"ICoreWebView2_4", __uuidof(ICoreWebView2_4)},
    {"ICoreWebView2Controller2", __uuidof(ICoreWebView2Controller2)},
    {"ICoreWebView2Controller3", __uuidof(ICoreWebView2Controller3)},
    {"ICoreWebView2Settings2", __uuidof(ICoreWebView2Settings2)},
};

Scenario read_scenario() {
  Scenario result;
  wchar_t path[MAX_PATH];
  DWORD length = ::GetEnvironmentVariableW(scenario_variable, path, MAX_PATH);
  // Zero means unset or empty; a value of MAX_PATH or more means the path did not fit and the
  // buffer is unusable. Both give an empty scenario with no record path.
  if (length == 0 || length >= MAX_PATH) return result;
  result.record_path = std::wstring(path, length) + L".record";
  std::ifstream in(std::filesystem::path(std::wstring(path, length)));
  std::string line;
  // Counts blank and comment lines too, so a step's number matches the line in an editor.
  for (int number = 1; std::getline(in, line); ++number) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    auto [verb, text] = first_word(line);
    if (verb == "environment-fails" || verb == "controller-fails") {
      auto [code, times] = first_word(text);
      // Base 0 accepts hexadecimal and decimal codes. "0x80004005 2" fails twice; without the
      // count, -1 means every time.
      CreationFailure failure{static_cast<HRESULT>(std::stoul(code, nullptr, 0)),
                              times.empty() ? -1 : std::stoi(times)};
      (verb == "environment-fails" ? result.environment_failure : result.controller_failure) = failure;
    } else if (verb == "controller-never-completes") {
      result.controller_never_completes = true;
    } else if (verb == "download-state-silent") {
      result.download_state_silent = true;
    } else if (verb == "runtime-removed") {
      result.runtime_removed = true;
    } else if (verb == "logoff-kills-browser") {
      result.logoff_kills_browser = true;
    } else if (verb == "link-downloads-navigate") {
      result.link_downloads_navigate = true;
    } else if (verb == "cancel-ignored") {
      result.cancel_ignored = true;
    } else if (verb == "close-during-creation") {
      result.close_during_creation = true;
    } else if (verb == "lacks") {
      if (auto known = withholdable.find(text); known != withholdable.end()) {
        result.withheld.push_back(known->second);
      } else {
        // An unknown interface name becomes a step, so it surfaces when the steps run instead of
        // being dropped here.
        result.steps.push_back({"bad-interface", text, number});
      }
    } else {
      // Unknown verbs land here as well; this parser does not judge them.
      result.steps.push_back({verb, text, number});
    }
  }
  return result;
}

}  // namespace

bool interface_withheld(REFIID iid) {
  for (const IID& withheld : scenario().withheld) {
    if (IsEqualIID(iid, withheld)) return true;
  }
  return false;
}

const Scenario& scenario() {
  static const Scenario loaded = read_scenario();
  return loaded;
}

std::optional<HRESULT> next_failure(const std::optional<CreationFailure>& failure, int& failed_so_far) {
  // With times at 2, calls find the count at 0 and 1 and fail, then at 2 and succeed. A negative
  // times never runs out.
  if (!failure || (failure->times >= 0 && failed_so_far >= failure->times)) return std::nullopt;
  ++failed_so_far;
  return failure->hresult;
}

std::pair<std::string, std::string> first_word(const std::string& text) {
  std::size_t end = text.find(' ');
  if (end == std::string::npos) return {text, {}};
  return {text.substr(0, end), trimmed(text.substr(end + 1))};
}

std::optional<std::string> json_string_value(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
  std::wstring out;
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    char c = literal[i];
    if (c != '\\') {
      if (c == '"') return std::nullopt;
      // Plain characters are converted as a whole run, so a multi-byte UTF-8 character is never
      // split.
      std::size_t end = i + 1;
      while (end + 1 < literal.size() && literal[end] != '\\' && literal[end] != '"') ++end;
      out += wide(literal.substr(i, end - i));
      i = end - 1;
      continue;
    }
    // Rejects a backslash whose escaped character would be the closing quote.
    if (++i + 1 >= literal.size()) return std::nullopt;
    switch (literal[i]) {
      case 'n': out += L'\n'; break;
      case 'r': out += L'\r'; break;
      case 't': out += L'\t'; break;
      case 'b': out += L'\b'; break;
      case 'f': out += L'\f'; break;
      case '"': case '\\': case '/': out += static_cast<wchar_t>(literal[i]); break;
      case 'u': {
        if (i + 5 >= literal.size()) return std::nullopt;
        // Each escape adds one UTF-16 unit, so a surrogate pair written as two escapes is joined
        // before the final conversion to UTF-8.
        out += static_cast<wchar_t>(std::stoul(std::string(literal.substr(i + 1, 4)), nullptr, 16));
        i += 4;
        break;
      }
      default: return std::nullopt;
    }
  }
  return utf8(out);
}

}  // namespace standin
