#include "cadre/update/state.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace cadre::update {
namespace {

using nlohmann::json;

Error unreadable(std::string what) { return Error{"unreadable update state: " + std::move(what)}; }

}  // namespace

bool valid_install_id(std::string_view id) {
  // Upper-case hex digits are refused.
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

Result<State> parse_state(std::string_view bytes) {
  json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return unreadable("not a JSON object");
  State state;
  try {
    state.install_id = document.at("install_id").get<std::string>();
    if (!valid_install_id(state.install_id)) return unreadable("bad install id");
    if (!document.at("highest_serial").is_number_unsigned()) return unreadable("bad serial");
    state.highest_serial = document.at("highest_serial").get<std::uint64_t>();
    state.last_check = document.value("last_check", std::int64_t{0});
    const json attempts = document.value("attempts", json::object());
    if (!attempts.is_object()) return unreadable("bad attempt counts");
    for (const auto& [version, count] : attempts.items()) {
      if (!parse_semver(version) || !count.is_number_integer() || count.get<std::int64_t>() < 0) {
        return unreadable("bad attempt count");
      }
      state.attempts[version] = static_cast<int>(std::min<std::int64_t>(count.get<std::int64_t>(), 1000));
    }
    if (auto found = document.find("applying"); found != document.end() && !found->is_null()) {
      std::string version = found->get<std::string>();
      if (!parse_semver(version)) return unreadable("bad version being applied");
      state.applying = std::move(version);
    }
    if (auto found = document.find("ready"); found != document.end() && !found->is_null()) {
      ReadySetup ready;
      std::optional<SemVer> version = parse_semver(found->at("version").get<std::string>());
      std::optional<Sha256> digest = parse_sha256(found->at("sha256").get<std::string>());
      ready.file_name = found->at("file").get<std::string>();
      ready.size = found->at("size").get<std::uint64_t>();
      ready.automatic = found->at("automatic").get<bool>();
      for (const json& signer : found->value("signers", json::array())) {
        std::optional<Sha256> thumbprint = parse_sha256(signer.get<std::string>());
        if (!thumbprint) return unreadable("bad signer");
        ready.signers.push_back(*thumbprint);
      }
      // Only a plain name: the file is looked for in the version's folder.
      bool plain = !ready.file_name.empty() && ready.file_name.find_first_of("/\\:") == std::string::npos &&
                   ready.file_name != "." && ready.file_name != "..";
      if (!version || !digest || !plain) return unreadable("bad ready setup");
      ready.version = std::move(*version);
      ready.sha256 = *digest;
      state.ready = std::move(ready);
    }
    if (auto found = document.find("rejected"); found != document.end() && !found->is_null()) {
      std::optional<SemVer> version = parse_semver(found->at("version").get<std::string>());
      std::optional<Sha256> digest = parse_sha256(found->at("sha256").get<std::string>());
      if (!version || !digest) return unreadable("bad rejected setup");
      state.rejected = RejectedSetup{std::move(*version), *digest};
    }
  } catch (const json::exception& error) {
    return unreadable(error.what());
  }
  return state;
}

std::string serialise_state(const State& state) {
  json document = {{"install_id", state.install_id},
                   {"highest_serial", state.highest_serial},
                   {"last_check", state.last_check},
                   {"attempts", state.attempts}};
  document["applying"] = state.applying ? json(*state.applying) : json(nullptr);
  if (state.ready) {
    document["ready"] = {{"version", state.ready->version.to_string()},
                         {"file", state.ready->file_name},
                         {"size", state.ready->size},
                         {"sha256", to_hex(state.ready->sha256)},
                         {"automatic", state.ready->automatic}};
    json signers = json::array();
    for (const Sha256& signer : state.ready->signers) signers.push_back(to_hex(signer));
    document["ready"]["signers"] = std::move(signers);
  } else {
    document["ready"] = nullptr;
  }
  document["rejected"] = state.rejected ? json{{"version", state.rejected->version.to_string()},
                                               {"sha256", to_hex(state.rejected->sha256)}}
                                        : json(nullptr);
  return document.dump(2) + "\n";
}

}  // namespace cadre::update
