#include "cadre/permissions.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "cadre/file_text.hpp"

namespace cadre {
namespace {

constexpr int decisions_version = 1;

// The names of the Permissions API, so that the file reads as pages ask.
constexpr std::pair<PermissionKind, std::string_view> kind_names[] = {
    {PermissionKind::notifications, "notifications"}, {PermissionKind::clipboard_read, "clipboard-read"},
    {PermissionKind::geolocation, "geolocation"},     {PermissionKind::camera, "camera"},
    {PermissionKind::microphone, "microphone"},
};

// Gives an empty name for a kind missing from the table, so a new kind needs a row there; without
// one serialize() writes an empty key, which parse() skips.
std::string_view name_of(PermissionKind kind) {
  for (const auto& [k, name] : kind_names) {
    if (k == kind) return name;
  }
  return {};
}

bool has(const std::vector<PermissionKind>& kinds, PermissionKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

std::optional<PermissionKind> permission_kind_named(std::string_view name) {
  for (const auto& [kind, n] : kind_names) {
    if (n == name) return kind;
  }
  return std::nullopt;
}

std::string prompt_text(const PermissionTexts& texts, const SiteOrigin& origin,
                        const std::vector<PermissionKind>& kinds) {
  // The order of the tests picks a single phrase: camera with microphone first, then camera,
  // microphone, clipboard and geolocation. Geolocation asked together with camera therefore names
  // only the camera, and the notifications phrase is left for a list with none of the others, even
  // an empty one.
  const std::string* phrase = &texts.notifications;
  if (has(kinds, PermissionKind::camera) && has(kinds, PermissionKind::microphone)) {
    phrase = &texts.camera_and_microphone;
  } else if (has(kinds, PermissionKind::camera)) {
    phrase = &texts.camera;
  } else if (has(kinds, PermissionKind::microphone)) {
    phrase = &texts.microphone;
  } else if (has(kinds, PermissionKind::clipboard_read)) {
    phrase = &texts.clipboard_read;
  } else if (has(kinds, PermissionKind::geolocation)) {
    phrase = &texts.geolocation;
  }
  return origin.host + " " + *phrase;
}

// --- the decisions file -----------------------------------------------------

PermissionDecisions PermissionDecisions::load(std::filesystem::path file) {
  PermissionDecisions decisions;
  if (std::optional<std::string> text = read_file_text(file)) {
    if (auto parsed = parse(*text)) decisions = std::move(*parsed);
  }
  decisions.file_ = std::move(file);
  return decisions;
}

std::optional<PermissionDecisions> PermissionDecisions::parse(std::string_view json) {
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // ends in nullopt below.
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (!document.is_object()) return std::nullopt;
  auto version = document.find("version");
  auto origins = document.find("origins");
  if (version == document.end() || *version != decisions_version || origins == document.end() ||
      !origins->is_object()) {
    return std::nullopt;
  }
  PermissionDecisions decisions;
  for (const auto& [origin_text, kinds] : origins->items()) {
    // An entry that is not an origin or not a table is skipped, not fatal.
    std::optional<SiteOrigin> origin = site_origin_of(origin_text);
    if (!origin || to_string(*origin) != origin_text || !kinds.is_object()) continue;
    for (const auto& [name, value] : kinds.items()) {
      std::optional<PermissionKind> kind = permission_kind_named(name);
      if (!kind || !value.is_string()) continue;
      if (value == "granted") {
        decisions.decisions_[origin_text][*kind] = PermissionDecision::granted;
      } else if (value == "denied") {
        decisions.decisions_[origin_text][*kind] = PermissionDecision::denied;
      }
    }
  }
  return decisions;
}

std::string PermissionDecisions::serialize() const {
  nlohmann::json origins = nlohmann::json::object();
  for (const auto& [origin, kinds] : decisions_) {
    nlohmann::json entry = nlohmann::json::object();
    for (const auto& [kind, decision] : kinds) {
      entry[std::string(name_of(kind))] = decision == PermissionDecision::granted ? "granted" : "denied";
    }
    origins[origin] = std::move(entry);
  }
  nlohmann::json document{{"version", decisions_version}, {"origins", std::move(origins)}};
  // An origin's host may hold bytes that are not UTF-8; they must not stop the write.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<PermissionDecision> PermissionDecisions::find(const SiteOrigin& origin, PermissionKind kind) const {
  auto entry = decisions_.find(to_string(origin));
  if (entry == decisions_.end()) return std::nullopt;
  auto decision = entry->second.find(kind);
  if (decision == entry->second.end()) return std::nullopt;
  return decision->second;
}

std::optional<std::string> PermissionDecisions::remember(const SiteOrigin& origin,
                                                         const std::vector<PermissionKind>& kinds,
                                                         PermissionDecision decision) {
  // Memory is updated before the disk, so the decision holds for this run even when an error text
  // is returned.
  auto& entry = decisions_[to_string(origin)];
  for (PermissionKind kind : kinds) entry[kind] = decision;
  if (file_.empty()) return std::nullopt;

  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  // The new text goes to a sibling file and is renamed into place, so a failed write leaves the
  // previous decisions file whole.
  std::filesystem::path temporary = file_;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << serialize();
    // Closing flushes the buffer, so the check after it also catches errors such as a full disk.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return "cannot write " + temporary.string();
    }
  }
  std::filesystem::rename(temporary, file_, error);
  if (error && std::filesystem::exists(file_)) {
    // Some systems do not rename over an existing file.
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    error.clear();
    std::filesystem::rename(temporary, file_, error);
  }
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return "cannot replace " + file_.string() + ": " + error.message();
  }
  return std::nullopt;
}

std::vector<std::string> PermissionDecisions::origins_with(PermissionKind kind, PermissionDecision decision) const {
  std::vector<std::string> origins;
  for (const auto& [origin, kinds] : decisions_) {
    auto found = kinds.find(kind);
    if (found != kinds.end() && found->second == decision) origins.push_back(origin);
  }
  return origins;
}

// --- the queue of requests --------------------------------------------------

PermissionBroker::PermissionBroker(std::shared_ptr<PermissionDecisions> decisions)
    : decisions_(std::move(decisions)) {}

// Allowed or refused without asking, or nothing when the person must say.
std::optional<bool> PermissionBroker::settled(const Request& request) const {
  // Checked before the stored decisions, so a granted entry cannot help an insecure origin. An
  // empty list would otherwise pass as all granted.
  if (!is_secure_origin(request.origin) || request.kinds.empty()) return false;
  bool all_granted = true;
  for (PermissionKind kind : request.kinds) {
    std::optional<PermissionDecision> decision = decisions_->find(request.origin, kind);
    // One refused kind refuses the request: it cannot be granted in part.
    if (decision == PermissionDecision::denied) return false;
    // The loop goes on because a later kind may still be denied. With camera granted and
    // microphone undecided the result is nothing, and the person is asked.
    if (decision != PermissionDecision::granted) all_granted = false;
  }
  if (all_granted) return true;
  return std::nullopt;
}

void PermissionBroker::settle(std::vector<Outcome>& outcomes) {
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (std::optional<bool> allowed = settled(*it)) {
      outcomes.push_back({it->ticket, *allowed});
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<PermissionBroker::Outcome> PermissionBroker::request(Request request) {
  if (std::optional<bool> allowed = settled(request)) return {{request.ticket, *allowed}};
  queue_.push_back(std::move(request));
  return {};
}

const PermissionBroker::Request* PermissionBroker::asking() const {
  return queue_.empty() ? nullptr : &queue_.front();
}

std::vector<PermissionBroker::Outcome> PermissionBroker::answer(PermissionDecision decision) {
  if (queue_.empty()) return {};
  // Taken out of the queue before settle() runs, otherwise its ticket would be reported twice.
  Request answered = std::move(queue_.front());
  queue_.pop_front();
  write_error_ = decisions_->remember(answered.origin, answered.kinds, decision);
  std::vector<Outcome> outcomes{{answered.ticket, decision == PermissionDecision::granted}};
  // Two waiting requests from one origin for the camera are both resolved by one answer, as the
  // second now finds a stored decision.
  settle(outcomes);
  return outcomes;
}

std::vector<PermissionBroker::Outcome> PermissionBroker::dismiss() {
  if (queue_.empty()) return {};
  Request dismissed = std::move(queue_.front());
  queue_.pop_front();
  std::vector<Outcome> outcomes{{dismissed.ticket, false}};
  for (auto it = queue_.begin(); it != queue_.end();) {
    // Only requests of the same origin with the same kinds in the same order are refused along
    // with it. No decision is stored, so a later request can ask again.
    if (it->origin == dismissed.origin && it->kinds == dismissed.kinds) {
      outcomes.push_back({it->ticket, false});
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  return outcomes;
}

std::vector<PermissionBroker::Outcome> PermissionBroker::page_changed(std::uint64_t page) {
  std::vector<Outcome> outcomes;
  for (auto it = queue_.begin(); it != queue_.end();) {
    // Requests of earlier pages are refused: when page is 5, those of page 4 go and those of page
    // 5 stay.
    if (it->page < page) {
      outcomes.push_back({it->ticket, false});
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  return outcomes;
}

}  // namespace cadre
