// The update decision, fed manifests signed at test time by openssl with
// throwaway keys (update_fixtures.sh) and checked by the platform's own
// ECDSA verifier.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "cadre/update/attempt.hpp"
#include "cadre/update/decide.hpp"
#include "cadre/update/elevated_apply.hpp"
#include "cadre/update/folders.hpp"
#include "support/files.hpp"
#include "support/update_verifier.hpp"

namespace {

using cadre::update::Action;
using cadre::update::Policy;
using cadre::update::Reason;
using cadre::update::Scope;

// signed_dir holds what the fixture script makes, keys.txt and the .sig files, while the manifests
// are read from the source tree. A signature covers exact bytes, so editing a manifest, even its
// white space, means signing it again.
const std::filesystem::path signed_dir = OURDIN_UPDATE_FIXTURES;
const std::filesystem::path manifest_dir = std::filesystem::path(OURDIN_SOURCE_DIR) / "tests/unit/fixtures/update";
// 32 hex digits, the form parse_state reads back in RoundTripAndRefusals, where the id "x" is
// refused.
const std::string some_install = "0123456789abcdef0123456789abcdef";

// Reads "id hex" pairs from keys.txt and keeps their order. DuplicateKeyIdsTrustNeither relies on
// that order: it takes keys[0] for the release key and puts the point of keys[1] under the same
// id. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<cadre::update::PublicKey> compiled_keys() {
  std::vector<cadre::update::PublicKey> keys;
  std::istringstream lines(test_support::read_text(signed_dir / "keys.txt"));
  std::string id, hex;
  while (lines >> id >> hex) {
    std::optional<cadre::update::PublicPoint> point = cadre::update::parse_public_point(hex);
    EXPECT_TRUE(point) << hex;
    if (point) keys.push_back({id, *point});
  }
  EXPECT_EQ(keys.size(), 2u) << "run update_fixtures.sh first (the ctest fixture does)";
  return keys;
}

// One row of the table. The defaults describe a plain accepted offer: 1.2.0 running, nothing seen
// before, a download expected. Rows are filled by position, so a row that sets a late field spells
// out those before it, and a new field belongs at the end, or the existing rows shift.
struct Case {
  const char* name;
  const char* manifest;   // fixtures/update/<manifest>.json
  const char* signature;  // the signed folder's <signature>.sig, or the text itself when it starts with '!'
  const char* running = "1.2.0";
  std::uint64_t highest_serial = 0;
  // Stored under version 1.2.1, the one v121.json offers. With 1 the setup is still downloaded;
  // with 2 it is ignored as failed_before.
  int failed_attempts = 0;
  // Puts the offered setup itself into the state as already downloaded, which turns the expected
  // action from download into install.
  bool ready = false;
  Policy policy = Policy::unset;
  Scope scope = Scope::per_user;
  bool loopback_http = false;
  // Changes the manifest after it was signed, so the signature file no longer fits the text.
  bool tamper = false;
  Action action = Action::download;
  Reason reason = Reason::none;
  const char* rejected_sha256 = nullptr;  // a setup of 1.2.1 that failed its checks
};

constexpr Scope machine = Scope::per_machine;

// Grouped by the action expected. The pairs that sit on either side of a limit matter most:
// v121.json has serial 10, so a highest serial of 10 is still offered and 11 is refused as
// replayed; running 1.2.1-rc.1 is older than 1.2.1 and gets the offer, while running 1.2.1 does
// not. The loopback manifest passes or fails on the loopback_http flag alone.
const Case cases[] = {
    // Offered.
    {"newer version", "v121", "v121"},
    {"signed by the successor key", "v121", "v121.successor"},
    {"already downloaded", "v121", "v121", "1.2.0", 0, 0, true, Policy::unset, Scope::per_user, false, false,
     Action::install},
    {"same serial as before", "v121", "v121", "1.2.0", 10},
    {"one failed attempt", "v121", "v121", "1.2.0", 0, 1},
    {"pre-release of it running", "v121", "v121", "1.2.1-rc.1"},
    {"critical skips the rollout", "v121_critical", "v121_critical"},
    {"loopback http in a test build", "loopback_http", "loopback_http", "1.2.0", 0, 0, false, Policy::unset,
     Scope::per_user, true},
    {"per machine, policy on", "v121", "v121", "1.2.0", 0, 0, false, Policy::on, machine},
    {"notify only", "v121", "v121", "1.2.0", 0, 0, false, Policy::notify_only},
    // Refused.
    {"unknown key id", "v121", "v121.stranger", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::refuse, Reason::unknown_key},
    {"bad signature", "v121", "v121.forged", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::refuse, Reason::bad_signature},
    {"signature over other bytes", "v121", "v121_critical", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user,
     false, false, Action::refuse, Reason::bad_signature},
    {"one byte of the manifest changed", "v121", "v121", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false,
     true, Action::refuse, Reason::bad_signature},
    {"signature not base64", "v121", "!release\nnot*base64\n", "1.2.0", 0, 0, false, Policy::unset,
     Scope::per_user, false, false, Action::refuse, Reason::malformed_signature},
    {"signature without a key id", "v121", "!MEUCIQDbzE3KT6lrL==\n", "1.2.0", 0, 0, false, Policy::unset,
     Scope::per_user, false, false, Action::refuse, Reason::malformed_signature},
    {"signature not DER", "v121", "!release\nAAAA\n", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false,
     false, Action::refuse, Reason::bad_signature},
    {"replayed lower serial", "v121", "v121", "1.2.0", 11, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::refuse, Reason::replayed_serial},
    {"expired", "expired", "expired", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::refuse, Reason::expired},
    {"truncated JSON", "truncated", "truncated", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::refuse, Reason::malformed_manifest},
    {"unknown format", "format2", "format2", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::refuse, Reason::malformed_manifest},
    {"short digest", "short_digest", "short_digest", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false,
     false, Action::refuse, Reason::malformed_manifest},
    {"loopback http in a release build", "loopback_http", "loopback_http", "1.2.0", 0, 0, false, Policy::unset,
     Scope::per_user, false, false, Action::refuse, Reason::malformed_manifest},
    {"remote http even in a test build", "remote_http", "remote_http", "1.2.0", 0, 0, false, Policy::unset,
     Scope::per_user, true, false, Action::refuse, Reason::malformed_manifest},
    // Ignored.
    {"same version", "v121", "v121", "1.2.1", 0, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::ignore, Reason::not_newer},
    {"older version", "v121", "v121", "1.3.0", 0, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::ignore, Reason::not_newer},
    {"setup rejected before", "v121", "v121", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user, false, false,
     Action::ignore, Reason::rejected_before, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
    {"another build after a rejected one", "v121", "v121", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user,
     false, false, Action::download, Reason::none, "f123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
    {"failed twice", "v121", "v121", "1.2.0", 0, 2, false, Policy::unset, Scope::per_user, false, false,
     Action::ignore, Reason::failed_before},
    {"outside the rollout", "v121_rollout0", "v121_rollout0", "1.2.0", 0, 0, false, Policy::unset, Scope::per_user,
     false, false, Action::ignore, Reason::outside_rollout},
    {"policy off", "v121", "v121", "1.2.0", 0, 0, false, Policy::off, Scope::per_user, false, false, Action::ignore,
     Reason::turned_off},
    {"per machine by default", "v121", "v121", "1.2.0", 0, 0, false, Policy::unset, machine, false, false,
     Action::ignore, Reason::turned_off},
    {"per machine, notify only", "v121", "v121", "1.2.0", 0, 0, false, Policy::notify_only, machine, false, false,
     Action::ignore, Reason::turned_off},
};

// Builds a new state and new inputs for each row, so no row sees what an earlier one left, then
// compares both the action and the reason. The reason matters because many rows share an action: a
// refusal for the wrong cause would otherwise pass.
TEST(UpdateDecision, Table) {
  const std::vector<cadre::update::PublicKey> keys = compiled_keys();
  // A fixed day, 17 days before v121.json expires, keeps the results independent of the clock of
  // the machine that runs the tests.
  const auto today = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string manifest = test_support::read_text(manifest_dir / (std::string(c.manifest) + ".json"));
    // Turns the size 1984512 into 2984512. The text stays well-formed JSON with a plausible size,
    // so it is the signature that has to catch the change. The manifest of a row with tamper set
    // must contain that number, since the result of find is used as an index unchecked.
    if (c.tamper) manifest[manifest.find("1984512")] = '2';
    // The leading '!' marks literal signature text and is dropped; anything else names a .sig
    // file. The literals hold a key id line followed by a base64 line, or break that form on
    // purpose.
    std::string signature = c.signature[0] == '!' ? std::string(c.signature + 1)
                                                  : test_support::read_text(signed_dir / (std::string(c.signature) + ".sig"));
    cadre::update::State seen;
    seen.install_id = some_install;
    seen.highest_serial = c.highest_serial;
    // With zero, no entry is made at all, as in a state where this version was never tried.
    if (c.failed_attempts) seen.attempts["1.2.1"] = c.failed_attempts;
    // A rejection is tied to the digest as well as the version. The row with v121.json's own
    // digest is ignored, while the row whose digest differs in the first digit, f instead of 0,
    // still downloads 1.2.1.
    if (c.rejected_sha256) {
      seen.rejected = cadre::update::RejectedSetup{*cadre::parse_semver("1.2.1"),
                                                   *cadre::update::parse_sha256(c.rejected_sha256)};
    }
    // The ready setup copies version, size and digest from the manifest being decided on, so that
    // it is the very setup on offer. The last value marks it as downloaded for automatic
    // installation.
    if (c.ready) {
      auto parsed = cadre::update::parse_manifest(manifest, false);
      ASSERT_TRUE(parsed);
      seen.ready = cadre::update::ReadySetup{parsed.value().version, "setup.exe", parsed.value().size,
                                             parsed.value().sha256, true};
    }
    cadre::update::Inputs in;
    in.manifest = manifest;
    in.signature = signature;
    in.running = *cadre::parse_semver(c.running);
    // A plain pointer: seen has to live until decide has returned.
    in.seen = &seen;
    in.policy = c.policy;
    in.scope = c.scope;
    in.keys = keys;
    in.verify = test_support::update_verifier();
    in.today = today;
    in.allow_loopback_http = c.loopback_http;

    // The decision is a value to inspect; its detail text is printed when a check fails, to show
    // which step of the decision was reached.
    cadre::update::Decision decision = cadre::update::decide(in);
    EXPECT_EQ(decision.action, c.action) << cadre::update::describe(decision.reason) << " " << decision.detail;
    EXPECT_EQ(decision.reason, c.reason) << cadre::update::describe(decision.reason) << " " << decision.detail;
    // An accepted offer must carry the manifest it came from. Under notify_only the action is
    // still download, but automatic is false; WaitingSetupRunsByItself shows how that flag later
    // holds the setup back until the user asks.
    if (c.action == Action::download || c.action == Action::install) {
      ASSERT_TRUE(decision.manifest);
      EXPECT_EQ(decision.manifest->version.to_string(), "1.2.1");
      EXPECT_EQ(decision.automatic, c.policy != Policy::notify_only);
    }
  }
}

// A setup waiting (1.2.1 as v121.json offers it) against the next fresh
// manifest: only a genuine one that no longer offers that very setup
// withdraws it.
TEST(UpdateDecision, WaitingSetupWithdrawn) {
  const std::vector<cadre::update::PublicKey> keys = compiled_keys();
  const std::string v121 = test_support::read_text(manifest_dir / "v121.json");
  auto offered = cadre::update::parse_manifest(v121, false);
  ASSERT_TRUE(offered);
  // Taken from v121.json so that version, size and digest all match it. The "still offered" rows
  // depend on this, and the other rows change the state or the manifest from here.
  const cadre::update::ReadySetup waiting{offered.value().version, "setup-1.2.1.exe", offered.value().size,
                                          offered.value().sha256, true};
  // The defaults describe a setup that is withdrawn, so the short rows are withdrawals and a row
  // that keeps the setup has to spell out every field up to the final false.
  struct Row {
    const char* name;
    const char* manifest;
    const char* signature;
    const char* running = "1.2.0";
    const char* ready_version = "1.2.1";
    bool other_hash = false;
    std::uint64_t highest_serial = 0;
    int failed_attempts = 0;
    Policy policy = Policy::unset;
    bool withdrawn = true;
  };
  // Compares the waiting setup with what the manifest now offers, not with the version running. In
  // "put back to the version running", 1.2.1 runs, 1.2.2 waits and the manifest offers 1.2.1:
  // there is nothing to install, yet 1.2.2 is withdrawn because it is no longer the one on offer.
  const Row rows[] = {
      {"still offered", "v121", "v121", "1.2.0", "1.2.1", false, 0, 0, Policy::unset, false},
      {"still offered, signed by the successor", "v121", "v121.successor", "1.2.0", "1.2.1", false, 0, 0,
       Policy::unset, false},
      {"rollout halted", "v121_rollout0", "v121_rollout0"},
      {"expired", "expired", "expired"},
      {"another build of the same version", "v121", "v121", "1.2.0", "1.2.1", true},
      {"put back to an earlier version", "v121", "v121", "1.2.0", "1.2.2"},
      {"put back to the version running", "v121", "v121", "1.2.1", "1.2.2"},
      {"failed twice", "v121", "v121", "1.2.0", "1.2.1", false, 0, 2},
      // Nothing to trust: the waiting setup stays as it is.
      {"forged signature", "v121_rollout0", "v121.forged", "1.2.0", "1.2.1", false, 0, 0, Policy::unset, false},
      {"signature over other bytes", "v121_rollout0", "v121", "1.2.0", "1.2.1", false, 0, 0, Policy::unset, false},
      {"unknown key", "v121_rollout0", "v121.stranger", "1.2.0", "1.2.1", false, 0, 0, Policy::unset, false},
      {"replayed older manifest", "v121_rollout0", "v121_rollout0", "1.2.0", "1.2.1", false, 11, 0, Policy::unset,
       false},
      {"truncated", "truncated", "truncated", "1.2.0", "1.2.1", false, 0, 0, Policy::unset, false},
      // Updates turned off are the policy's to clear, not the manifest's.
      {"policy off", "v121_rollout0", "v121_rollout0", "1.2.0", "1.2.1", false, 0, 0, Policy::off, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cadre::update::State seen;
    seen.install_id = some_install;
    seen.highest_serial = row.highest_serial;
    // Counted under the manifest's version, 1.2.1, whatever ready_version the row gives.
    if (row.failed_attempts) seen.attempts["1.2.1"] = row.failed_attempts;
    seen.ready = waiting;
    seen.ready->version = *cadre::parse_semver(row.ready_version);
    // One flipped bit is enough to make it another build: version and size still match, so the
    // digest has to tell the two apart.
    if (row.other_hash) seen.ready->sha256[0] ^= 1;
    const std::string manifest = test_support::read_text(manifest_dir / (std::string(row.manifest) + ".json"));
    const std::string signature = test_support::read_text(signed_dir / (std::string(row.signature) + ".sig"));
    cadre::update::Inputs in;
    in.manifest = manifest;
    in.signature = signature;
    in.running = *cadre::parse_semver(row.running);
    in.seen = &seen;
    in.policy = row.policy;
    in.keys = keys;
    in.verify = test_support::update_verifier();
    in.today = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14};
    cadre::update::Decision decision = cadre::update::decide(in);
    // The action alone cannot settle this. In the table above both an expired manifest and one
    // with a bad signature are refused, yet here the expired one withdraws the setup and the
    // forged one leaves it. The reason has to be taken into account, which is why the whole
    // decision is passed.
    EXPECT_EQ(cadre::update::withdraws(decision, *seen.ready), row.withdrawn)
        << cadre::update::describe(decision.reason);
  }
}

// A request by the user runs the setup in both rows that have one. Without a request two things
// must agree: the setup was downloaded as automatic, and the policy now in force is not
// notify_only. Changing the policy after the download therefore takes effect, but does not make a
// notify-only download run by itself.
TEST(UpdateDecision, WaitingSetupRunsByItself) {
  cadre::update::ReadySetup ready{*cadre::parse_semver("1.2.1"), "setup.exe", 1, {}, true};
  struct Row {
    bool downloaded_automatic;
    Policy policy_now;
    bool asked_by_user;
    bool runs;
  };
  const Row rows[] = {
      {true, Policy::unset, false, true},
      {true, Policy::on, false, true},
      {true, Policy::notify_only, false, false},  // notify only set after the download
      {false, Policy::on, false, false},          // downloaded under notify only
      {false, Policy::notify_only, true, true},
      {true, Policy::notify_only, true, true},
  };
  for (const Row& row : rows) {
    // The one field of ready that changes between rows, so differing results come from this flag,
    // the policy and the request.
    ready.automatic = row.downloaded_automatic;
    EXPECT_EQ(cadre::update::may_run(ready, row.policy_now, row.asked_by_user), row.runs)
        << row.downloaded_automatic << " " << static_cast<int>(row.policy_now) << " " << row.asked_by_user;
  }
}

// Covers two layers. read_public_keys refuses a key list that repeats an id, and decide, given
// such a list directly, still accepts neither key. The second part has to build its PublicKey
// values by hand, since the first layer would not produce them.
TEST(UpdateSignature, DuplicateKeyIdsTrustNeither) {
  const std::vector<cadre::update::PublicKey> keys = compiled_keys();
  ASSERT_EQ(keys.size(), 2u);
  // Kept as hex text because read_public_keys starts from text, whereas compiled_keys has already
  // parsed the points. They are declared before rows, whose entries refer to them through string
  // views.
  std::string release_hex, successor_hex;
  std::istringstream lines(test_support::read_text(signed_dir / "keys.txt"));
  std::string id, hex;
  while (lines >> id >> hex) (id == "release" ? release_hex : successor_hex) = hex;
  using Text = cadre::update::PublicKeyText;
  struct Row {
    const char* name;
    std::vector<Text> texts;
    bool read;
  };
  // A single bad entry leaves the whole list unread: the result is no value, not a shorter list.
  // Repeating an id is refused even when both entries hold the same point. The cut point drops two
  // hex digits, which is one byte.
  const Row rows[] = {
      {"current and successor", {{"release", release_hex}, {"successor", successor_hex}}, true},
      {"one key", {{"release", release_hex}}, true},
      {"the same id twice", {{"release", successor_hex}, {"release", release_hex}}, false},
      {"the same id twice, same point", {{"release", release_hex}, {"release", release_hex}}, false},
      {"an id with a space", {{"re lease", release_hex}}, false},
      {"a point cut short", {{"release", std::string_view(release_hex).substr(2)}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cadre::update::read_public_keys(row.texts).has_value(), row.read);
  }

  // Handed a list with two keys under the signature's id anyway, the
  // decision trusts neither, whichever comes first.
  const std::string manifest = test_support::read_text(manifest_dir / "v121.json");
  const std::string signature = test_support::read_text(signed_dir / "v121.sig");
  // Both orders are tried because a lookup that stops at the first match would find the genuine
  // key in one of them and accept the manifest.
  for (bool genuine_first : {true, false}) {
    // keys[0] must be the release key, whose signature v121.sig carries. The second entry has the
    // successor's point under the id "release", so the signature's id matches two different
    // points.
    std::vector<cadre::update::PublicKey> twice{keys[0], {"release", keys[1].point}};
    if (!genuine_first) std::swap(twice[0], twice[1]);
    cadre::update::Inputs in;
    in.manifest = manifest;
    in.signature = signature;
    in.running = *cadre::parse_semver("1.2.0");
    in.keys = twice;
    in.verify = test_support::update_verifier();
    in.today = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14};
    cadre::update::Decision decision = cadre::update::decide(in);
    EXPECT_EQ(decision.action, Action::refuse) << genuine_first;
    // The reason is unknown_key and not bad_signature: an id that matches two keys counts as
    // matching none.
    EXPECT_EQ(decision.reason, Reason::unknown_key) << genuine_first;
  }
}

// Reads v121.json field by field, then checks the limits on single fields by editing the text of a
// manifest. No signature is involved, as parse_manifest looks at the text alone. Other tests rely
// on the values found here, such as serial 10 and size 1984512.
TEST(UpdateDecision, ManifestFields) {
  auto parsed = cadre::update::parse_manifest(test_support::read_text(manifest_dir / "v121.json"), false);
  ASSERT_TRUE(parsed) << parsed.error().message;
  const cadre::update::Manifest& m = parsed.value();
  EXPECT_EQ(m.serial, 10u);
  EXPECT_EQ(m.expires, std::chrono::sys_days{std::chrono::year{2026} / 12 / 31});
  EXPECT_EQ(m.url, "https://ourdin.fr/desktop/windows/Ourdin_1.2.1_x64-setup.exe");
  EXPECT_EQ(m.size, 1984512u);
  EXPECT_EQ(cadre::update::to_hex(m.sha256), "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
  EXPECT_EQ(m.rollout_percent, 100);
  EXPECT_FALSE(m.critical);
  EXPECT_EQ(m.notes, "Corrections de stabilité.");
  // A user name in the address would be sent to a server the manifest does
  // not name.
  for (const char* url : {"https://user:pw@ourdin.fr/s.exe", "http://127.0.0.1.evil.fr/s.exe", "ftp://ourdin.fr/s"}) {
    std::string text = test_support::read_text(manifest_dir / "loopback_http.json");
    text.replace(text.find("http://127.0.0.1:18799/Ourdin_1.2.1_x64-setup.exe"), 50, url);
    EXPECT_FALSE(cadre::update::parse_manifest(text, true)) << url;
  }
  // v121.json has no "signers" field, which is allowed and gives an empty list. For
  // signer_accepted an empty list means that nothing is pinned and the publisher is compared
  // instead.
  EXPECT_TRUE(m.signers.empty());
  // The setup's accepted signers: certificate digests, at most four.
  const std::string a(64, 'a'), b(64, 'B');
  const std::string v121 = test_support::read_text(manifest_dir / "v121.json");
  struct Row {
    std::string signers;
    std::size_t count;  // 0: refused
  };
  // An empty list is refused although a missing field is accepted, so a manifest cannot say "no
  // signers" by listing none. The other refusals are a bare string in place of a list, a digest of
  // 63 digits, a number among the digests, and five entries where four is the limit.
  const Row rows[] = {
      {"[\"" + a + "\"]", 1},
      {"[\"" + a + "\", \"" + b + "\"]", 2},
      {"[]", 0},
      {"\"" + a + "\"", 0},
      {"[\"" + a.substr(1) + "\"]", 0},
      {"[\"" + a + "\", 7]", 0},
      {"[\"" + a + "\", \"" + a + "\", \"" + a + "\", \"" + a + "\", \"" + a + "\"]", 0},
  };
  for (const Row& row : rows) {
    std::string text = v121;
    // Inserting in front of "notes" with a comma after the new field keeps the JSON well formed,
    // so a refusal comes from the list itself.
    text.insert(text.find("\"notes\""), "\"signers\": " + row.signers + ", ");
    auto with = cadre::update::parse_manifest(text, false);
    EXPECT_EQ(static_cast<bool>(with), row.count > 0) << row.signers;
    if (with) {
      EXPECT_EQ(with.value().signers.size(), row.count) << row.signers;
      // The last signer is checked to show that order is kept: with one entry it is a, with two it
      // is the digest given in capitals.
      EXPECT_EQ(cadre::update::to_hex(with.value().signers.back()), row.count == 1 ? a : std::string(64, 'b'));
    }
  }
}

// With a pinned list, the certificate's digest decides and same_publisher has no say: renewed
// passes with false, stranger fails with true. With an empty list same_publisher decides. A pinned
// list and no signer at all is a refusal.
TEST(UpdateDecision, SetupSigner) {
  const cadre::update::Sha256 current = *cadre::update::parse_sha256(std::string(64, 'a'));
  const cadre::update::Sha256 renewed = *cadre::update::parse_sha256(std::string(64, 'b'));
  const cadre::update::Sha256 stranger = *cadre::update::parse_sha256(std::string(64, 'c'));
  const std::vector<cadre::update::Sha256> none, pinned{current, renewed};
  struct Row {
    const char* name;
    // A reference, so none and pinned have to outlive the rows.
    const std::vector<cadre::update::Sha256>& accepted;
    std::optional<cadre::update::Sha256> signer;
    bool same_publisher;
    bool accepted_result;
  };
  const Row rows[] = {
      {"pinned, current certificate", pinned, current, true, true},
      // A renewal whose subject changed: the manifest names it, that is enough.
      {"pinned, renewed certificate", pinned, renewed, false, true},
      {"pinned, another certificate with the same subject", pinned, stranger, true, false},
      {"pinned, unsigned or untrusted", pinned, std::nullopt, true, false},
      {"nothing pinned, same publisher", none, current, true, true},
      {"nothing pinned, another publisher", none, stranger, false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(cadre::update::signer_accepted(row.accepted, row.signer, row.same_publisher), row.accepted_result)
        << row.name;
  }
}

// Each version orders installs afresh, and the share offered follows the
// percentage.
TEST(UpdateDecision, RolloutBuckets) {
  auto version = *cadre::parse_semver("1.2.1");
  // in counts the installs offered 1.2.1 at 25 percent; also_next counts those among them that
  // would be offered 1.2.2 at the same percentage too.
  int in = 0, also_next = 0;
  for (int i = 0; i < 2000; ++i) {
    char id[33];
    // 32 hex digits and the closing NUL fill the 33 bytes exactly. The largest product, 1999 *
    // 7919 = 15830081, fits in an int, and different values of i give different ids.
    std::snprintf(id, sizeof id, "%032x", i * 7919);
    bool first = cadre::update::in_rollout(id, version, 25);
    in += first;
    also_next += first && cadre::update::in_rollout(id, *cadre::parse_semver("1.2.2"), 25);
    // The same id, version and percentage must give the same answer again, or an install would
    // drift in and out of the rollout from one check to the next.
    EXPECT_EQ(first, cadre::update::in_rollout(id, version, 25));
    EXPECT_TRUE(!first || cadre::update::in_rollout(id, version, 26)) << "a larger rollout dropped an install";
  }
  // 25 percent of 2000 is 500, with room for the spread of a hash-like choice.
  EXPECT_NEAR(in, 500, 100);
  // If both versions ordered the installs alike, also_next would equal in, about 500. With
  // independent orders about a quarter of those 500 remain, some 125. The limit of 250 lies
  // clearly between the two.
  EXPECT_LT(also_next, 250);
}

// der_signature_to_raw turns the DER form, a sequence of two integers of varying length, into r
// and s side by side at 32 bytes each. The test builds its input from small parts so that each
// malformed case can break a chosen rule.
TEST(UpdateSignature, DerToRaw) {
  using Bytes = std::vector<std::uint8_t>;
  // Gives tag, length, the chosen first byte and then 0x91 up to the length. Because 0x91 has its
  // high bit set, a 0x00 in front of it is a required sign byte and not a needless one. The length
  // must be at least 1, as the first byte is always written.
  auto integer = [](std::size_t length, std::uint8_t first) {
    Bytes b{0x02, static_cast<std::uint8_t>(length), first};
    b.resize(2 + length, 0x91);
    return b;
  };
  // Writes the length as one byte, which in DER holds up to 127. The largest input here is two
  // 34-byte integers or a 35 and a 33, 68 bytes in either case.
  auto sequence = [](Bytes r, Bytes s) {
    Bytes b{0x30, static_cast<std::uint8_t>(r.size() + s.size())};
    b.insert(b.end(), r.begin(), r.end());
    b.insert(b.end(), s.begin(), s.end());
    return b;
  };
  // A leading zero before a high bit, and a short value, right-aligned.
  auto raw = cadre::update::der_signature_to_raw(sequence(integer(33, 0x00), integer(31, 0x7f)));
  ASSERT_TRUE(raw);
  // The 33-byte r loses its sign byte, so the output starts with 0x91. The 31-byte s is one byte
  // short of its half, so position 32 is filled with zero and its first byte, 0x7f, lands at 33.
  EXPECT_EQ((*raw)[0], 0x91);
  EXPECT_EQ((*raw)[32], 0x00);
  EXPECT_EQ((*raw)[33], 0x7f);
  struct Bad {
    const char* name;
    Bytes der;
  };
  // The well-formed base of the cases below, accepted further down as a control: it shows that the
  // helpers build valid DER and that the refusals come from the changes.
  Bytes good = sequence(integer(32, 0x12), integer(32, 0x34));
  Bytes trailing = good;
  trailing.push_back(0);
  // The outer length is raised along with the added byte, so the sequence itself is consistent.
  // What has to be noticed is content left over after s.
  trailing[1] += 1;
  Bytes long_length = good;
  // Puts 0x81 in front of the length, which then reads as "one length byte follows". BER allows
  // that for 68, but DER demands the shortest form, so one signature does not get two encodings.
  long_length.insert(long_length.begin() + 1, 0x81);
  // A first byte of 0x80 without a sign byte makes r negative. In 00 11 the zero is needless
  // because 0x11 has no high bit. In the last case the second integer claims 5 bytes where a
  // single one is left, so lengths have to be checked against what remains before reading.
  const Bad bad[] = {
      {"empty", {}},
      {"negative r", sequence(integer(32, 0x80), integer(32, 0x34))},
      {"needless leading zero", sequence(Bytes{0x02, 0x02, 0x00, 0x11}, integer(32, 0x34))},
      {"r wider than 32 bytes", sequence(integer(33, 0x01), integer(32, 0x34))},
      {"zero length", sequence(Bytes{0x02, 0x00}, integer(32, 0x34))},
      {"one integer", sequence(integer(32, 0x12), {})},
      {"trailing byte", trailing},
      {"long-form length", long_length},
      {"not a sequence", Bytes{0x31, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x01}},
      {"integer past the end", Bytes{0x30, 0x06, 0x02, 0x01, 0x01, 0x02, 0x05, 0x01}},
  };
  EXPECT_TRUE(cadre::update::der_signature_to_raw(good));
  for (const Bad& b : bad) EXPECT_FALSE(cadre::update::der_signature_to_raw(b.der)) << b.name;
}

// Writes a state out, reads it back and compares the two as a whole. Fields are given values that
// differ from an empty state's, so one lost in either direction shows up as an inequality.
TEST(UpdateState, RoundTripAndRefusals) {
  cadre::update::State state;
  state.install_id = some_install;
  state.highest_serial = 12;
  state.attempts["1.2.1"] = 2;
  state.applying = "1.2.2";
  state.last_check = 1797000000;
  // automatic is false and a signer is listed, unlike the ready setups of the other tests, so both
  // fields are seen to survive the round trip.
  state.ready = cadre::update::ReadySetup{*cadre::parse_semver("1.2.2"), "Ourdin_1.2.2_x64-setup.exe", 42,
                                         *cadre::update::parse_sha256(std::string(64, 'a')), false,
                                         {*cadre::update::parse_sha256(std::string(64, 'c'))}};
  state.rejected = cadre::update::RejectedSetup{*cadre::parse_semver("1.2.3"),
                                                *cadre::update::parse_sha256(std::string(64, 'd'))};
  auto again = cadre::update::parse_state(cadre::update::serialise_state(state));
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(again.value(), state);
  // The refused texts are an empty one, a list in place of an object, a short install id, a
  // negative serial and a ready setup whose file climbs out of its folder. In the raw string
  // "..\\evil.exe" is JSON for ..\evil.exe; the file has to be a plain name within the version's
  // folder.
  for (const char* bad : {"", "[]", R"({"install_id": "x", "highest_serial": 1})",
                          R"({"install_id": "0123456789abcdef0123456789abcdef", "highest_serial": -1})",
                          R"({"install_id": "0123456789abcdef0123456789abcdef", "highest_serial": 1,
                              "ready": {"version": "1.2.2", "file": "..\\evil.exe", "size": 1,
                                        "sha256": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                        "automatic": true}})"}) {
    EXPECT_FALSE(cadre::update::parse_state(bad)) << bad;
  }
}

// Settles at start-up what became of a setup begun earlier. The version now running is looked at
// before the exit code: at or above the one applied, it counts as installed whatever the code.
// Otherwise code 4 means postponed, and any other code or none means failed.
TEST(UpdateAttempt, SettledAtTheNextStart) {
  using cadre::update::Outcome;
  struct Row {
    const char* name;
    const char* applying;  // nullptr: no setup was started
    // Raised before the setup runs, so the count already includes the attempt being settled: 1 is
    // a first failure and keeps the ready setup for another try, 2 is the second and drops it.
    int attempts;          // counted before the setup ran
    const char* running;
    // No value means that no result was left behind, which is different from a code of 0.
    std::optional<int> exit_code;
    Outcome outcome;
    bool ready_kept;
  };
  // Two traces: code 3 with 1.3.0 running is installed, since 1.3.0 is above 1.2.2; code 0 with
  // 1.2.0 still running is failed, and the ready setup goes once the count is 2.
  const Row rows[] = {
      {"nothing started", nullptr, 1, "1.2.0", std::nullopt, Outcome::none, true},
      // Exit code against the version running afterwards: only the version
      // tells that a setup took.
      {"0, installed", "1.2.2", 1, "1.2.2", 0, Outcome::installed, false},
      {"0, older still there", "1.2.2", 1, "1.2.0", 0, Outcome::failed, true},
      {"0, older still there, twice", "1.2.2", 2, "1.2.0", 0, Outcome::failed, false},
      {"3, a newer one is there", "1.2.2", 1, "1.3.0", 3, Outcome::installed, false},
      {"3, older still there", "1.2.2", 1, "1.2.0", 3, Outcome::failed, true},
      {"6, installed without runtime", "1.2.2", 1, "1.2.2", 6, Outcome::installed, false},
      {"6, older still there", "1.2.2", 2, "1.2.0", 6, Outcome::failed, false},
      {"2, failed", "1.2.2", 1, "1.2.0", 2, Outcome::failed, true},
      {"2, failed twice", "1.2.2", 2, "1.2.0", 2, Outcome::failed, false},
      {"the helper could not run it", "1.2.2", 1, "1.2.0", -1, Outcome::failed, true},
      {"killed with its helper", "1.2.2", 1, "1.2.0", std::nullopt, Outcome::failed, true},
      {"killed with its helper, twice", "1.2.2", 2, "1.2.0", std::nullopt, Outcome::failed, false},
      {"the helper died after the setup took", "1.2.2", 2, "1.2.2", std::nullopt, Outcome::installed, false},
      // In use in another session: nothing was tried, the count goes back.
      {"4, in use", "1.2.2", 2, "1.2.0", 4, Outcome::postponed, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cadre::update::State state;
    state.install_id = some_install;
    // Set in the "nothing started" row as well, to show that settling leaves the count alone when
    // there is no attempt to settle.
    state.attempts["1.2.2"] = row.attempts;
    state.ready = cadre::update::ReadySetup{*cadre::parse_semver("1.2.2"), "setup-1.2.2.exe", 42,
                                           *cadre::update::parse_sha256(std::string(64, 'a')), true};
    if (row.applying) state.applying = row.applying;
    Outcome outcome = cadre::update::settle_attempt(state, *cadre::parse_semver(row.running), row.exit_code);
    EXPECT_EQ(outcome, row.outcome);
    // Cleared whatever the outcome; otherwise the next start would settle the same attempt a
    // second time.
    EXPECT_FALSE(state.applying);
    EXPECT_EQ(state.ready.has_value(), row.ready_kept);
    if (row.outcome == Outcome::installed) {
      // Success removes the entry instead of setting it to zero.
      EXPECT_FALSE(state.attempts.contains("1.2.2"));
    } else if (row.outcome == Outcome::postponed) {
      // From 2 back to 1, and the ready setup stays. Were the count left at 2, the table's
      // failed_before rule would stop the version although the setup never got to try.
      EXPECT_EQ(state.attempts.at("1.2.2"), row.attempts - 1) << "the attempt does not count";
    } else {
      EXPECT_EQ(state.attempts.at("1.2.2"), row.attempts) << "the count is kept as it was";
    }
  }
}

// Covers the files of an update on disk: reading the result kept in a version's folder, and then
// removing the folders of versions that are not ready to install.
TEST(UpdateFolders, OnlyTheReadySetupsFolderStays) {
  namespace fs = std::filesystem;
  // A random suffix keeps two runs on the same machine from working in one folder.
  const fs::path updates = fs::temp_directory_path() / ("update-folders-" + std::to_string(std::random_device{}()));
  fs::remove_all(updates);
  for (const char* version : {"1.2.1", "1.2.2", "1.3.0"}) fs::create_directories(updates / version);
  // An ofstream does not create folders, so they are made first. Each of these streams is a
  // temporary that closes at the end of its statement, so the text is on disk before it is read
  // back.
  std::ofstream(updates / "state.json") << "{}";
  std::ofstream(cadre::update::version_folder(updates, "1.2.2") / cadre::update::result_file_name) << "3\n";
  std::ofstream(cadre::update::version_folder(updates, "1.3.0") / cadre::update::result_file_name) << "done\n";

  // The line break after the number is accepted. Written through version_folder and read through
  // updates / "1.2.2", this also shows that both name the same folder.
  EXPECT_EQ(cadre::update::read_kept_result(updates / "1.2.2"), 3);
  EXPECT_EQ(cadre::update::read_kept_result(updates / "1.3.0"), std::nullopt) << "not a number";
  EXPECT_EQ(cadre::update::read_kept_result(updates / "1.2.1"), std::nullopt) << "no file";

  cadre::update::State state;
  state.ready = cadre::update::ReadySetup{*cadre::parse_semver("1.2.2"), "setup-1.2.2.exe", 42,
                                         *cadre::update::parse_sha256(std::string(64, 'a')), true};
  // The state's ready setup names the version to keep, 1.2.2. Results have to be read before this
  // call, because a removed folder takes its result file with it, as happens to 1.3.0.
  cadre::update::remove_other_versions(updates, state);
  EXPECT_FALSE(fs::exists(updates / "1.2.1"));
  EXPECT_FALSE(fs::exists(updates / "1.3.0"));
  EXPECT_TRUE(fs::exists(updates / "1.2.2" / cadre::update::result_file_name));
  EXPECT_TRUE(fs::exists(updates / "state.json")) << "files beside the version folders are not the clean-up's";
  // Without a ready setup there is nothing to keep, so the last version folder goes too.
  state.ready.reset();
  cadre::update::remove_other_versions(updates, state);
  EXPECT_FALSE(fs::exists(updates / "1.2.2"));
  fs::remove_all(updates);
}

// The elevated side's own check of the copies it made: the signed manifest
// (v121.json: 1.2.1, 1984512 bytes, digest 0123…) against the setup's
// copy, whatever the profile's state file said.
TEST(ElevatedApply, VerifiesItsOwnCopies) {
  using cadre::update::ApplyVerdict;
  const std::vector<cadre::update::PublicKey> keys = compiled_keys();
  // The digest v121.json names. other stands for a file the manifest does not name, and also for a
  // signer that is not on the pinned list.
  const auto digest = *cadre::update::parse_sha256("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
  const auto other = *cadre::update::parse_sha256(std::string(64, 'f'));
  const auto pinned = *cadre::update::parse_sha256(std::string(64, 'a'));
  // The defaults fit v121.json with 1.2.0 installed. The two optionals have none: an empty sha256
  // stands for a copy that could not be read, an empty signer for a setup without an accepted
  // certificate.
  struct Row {
    const char* name;
    const char* manifest = "v121";
    const char* signature = "v121";
    const char* installed = "1.2.0";
    std::uint64_t size = 1984512;
    std::optional<cadre::update::Sha256> sha256;
    std::optional<cadre::update::Sha256> signer;
    bool same_publisher = true;
    ApplyVerdict verdict = ApplyVerdict::apply;
  };
  // Rows about the manifest or its signature pass a matching size and digest, so their verdict
  // comes from the manifest side. The signer rows mirror SetupSigner: a pinned signer is enough
  // with same_publisher false, and a signer off the list fails even with it true.
  const Row rows[] = {
      {"genuine", "v121", "v121", "1.2.0", 1984512, digest, {}, true},
      {"signed by the successor key", "v121", "v121.successor", "1.2.0", 1984512, digest, {}, true},
      {"pinned signer", "v121_signers", "v121_signers", "1.2.0", 1984512, digest, pinned, false},
      // A program named in a planted state file, or a setup swapped after
      // the download: the manifest names another file.
      {"another file", "v121", "v121", "1.2.0", 1984512, other, {}, true, ApplyVerdict::wrong_hash},
      {"another size", "v121", "v121", "1.2.0", 1984511, digest, {}, true, ApplyVerdict::wrong_size},
      {"unreadable copy", "v121", "v121", "1.2.0", 1984512, std::nullopt, {}, true, ApplyVerdict::wrong_hash},
      {"another publisher", "v121", "v121", "1.2.0", 1984512, digest, {}, false, ApplyVerdict::wrong_publisher},
      {"pinned signer missing", "v121_signers", "v121_signers", "1.2.0", 1984512, digest, other, true,
       ApplyVerdict::wrong_publisher},
      {"not newer", "v121", "v121", "1.2.1", 1984512, digest, {}, true, ApplyVerdict::not_newer},
      {"older", "v121", "v121", "1.3.0", 1984512, digest, {}, true, ApplyVerdict::not_newer},
      {"expired", "expired", "expired", "1.2.0", 1984512, digest, {}, true, ApplyVerdict::expired},
      {"unknown key", "v121", "v121.stranger", "1.2.0", 1984512, digest, {}, true, ApplyVerdict::unknown_key},
      {"forged", "v121", "v121.forged", "1.2.0", 1984512, digest, {}, true, ApplyVerdict::bad_signature},
      {"signature of another manifest", "v121", "v121_critical", "1.2.0", 1984512, digest, {}, true,
       ApplyVerdict::bad_signature},
      {"signature not base64", "v121", "!release\nnot*base64\n", "1.2.0", 1984512, digest, {}, true,
       ApplyVerdict::malformed_signature},
      {"no signature", "v121", "!", "1.2.0", 1984512, digest, {}, true, ApplyVerdict::malformed_signature},
      {"manifest not ours", "truncated", "truncated", "1.2.0", 1984512, digest, {}, true,
       ApplyVerdict::malformed_manifest},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string manifest = test_support::read_text(manifest_dir / (std::string(row.manifest) + ".json"));
    const std::string signature = row.signature[0] == '!'
                                      ? std::string(row.signature + 1)
                                      : test_support::read_text(signed_dir / (std::string(row.signature) + ".sig"));
    cadre::update::ApplyCheck check;
    check.manifest = manifest;
    check.signature = signature;
    check.keys = keys;
    check.verify = test_support::update_verifier();
    check.installed = *cadre::parse_semver(row.installed);
    check.today = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14};
    // Size, digest and signer are handed over as measured on the copy; the check compares them
    // with the signed manifest and does not open the setup itself.
    check.setup_size = row.size;
    // An absent digest has to count as a mismatch, wrong_hash, and not as a comparison to skip.
    check.setup_sha256 = row.sha256;
    check.setup_signer = row.signer;
    check.same_publisher_as_installed = row.same_publisher;
    ApplyVerdict verdict = cadre::update::check_setup_to_apply(check);
    EXPECT_EQ(verdict, row.verdict) << cadre::update::describe(verdict);
  }
}

// Arguments are built and parsed back, then altered in one place at a time. The list has four
// parts in a fixed order: the switch, the folder, the setup's file name and the process number.
TEST(ElevatedApply, Arguments) {
  using cadre::update::ApplyRequest;
  // The accented letter in the folder shows that text outside ASCII survives the round trip.
  const ApplyRequest request{u"C:\\Users\\l\u00e9a\\AppData\\Local\\fr.ourdin\\updates\\1.2.2", u"setup-1.2.2.exe",
                             4242};
  const std::vector<std::u16string> arguments = cadre::update::apply_arguments(request);
  EXPECT_EQ(cadre::update::parse_apply_arguments(arguments), request);
  // A forward slash after the drive, a space and a trailing backslash are accepted and come back
  // exactly as given: the folder is not rewritten into another spelling.
  const ApplyRequest spaced{u"D:/My Profile\\updates\\1.2.2\\", u"setup 1.2.2.exe", 7};
  EXPECT_EQ(cadre::update::parse_apply_arguments(cadre::update::apply_arguments(spaced)), spaced);

  struct Row {
    const char* name;
    std::vector<std::u16string> arguments;
  };
  // The folder must begin with a drive and a separator, so "C:" alone, a share and a device path
  // all fail. The setup must be a bare file name, which rules out separators, a colon, a trailing
  // dot and "..". The process number must be all digits, above 0 and below 2^32: 4294967296 is the
  // first value too large for 32 bits.
  const Row refused[] = {
      {"nothing", {}},
      {"another switch", {u"--cadre-update-helper", arguments[1], arguments[2], arguments[3]}},
      {"one argument short", {arguments[0], arguments[1], arguments[2]}},
      {"one argument more", {arguments[0], arguments[1], arguments[2], arguments[3], u"x"}},
      {"relative folder", {arguments[0], u"updates\\1.2.2", arguments[2], arguments[3]}},
      {"rooted without a drive", {arguments[0], u"\\updates", arguments[2], arguments[3]}},
      // The elevated process would sign in to whatever server it names.
      {"a share", {arguments[0], u"\\\\attacker\\share\\1.2.2", arguments[2], arguments[3]}},
      {"a device path", {arguments[0], u"\\\\?\\C:\\updates", arguments[2], arguments[3]}},
      {"a drive alone", {arguments[0], u"C:", arguments[2], arguments[3]}},
      {"setup in another folder", {arguments[0], arguments[1], u"..\\..\\ourdin.exe", arguments[3]}},
      {"setup with a drive", {arguments[0], arguments[1], u"C:setup.exe", arguments[3]}},
      {"setup is a stream", {arguments[0], arguments[1], u"setup.exe:evil", arguments[3]}},
      {"setup name with a trailing dot", {arguments[0], arguments[1], u"setup.exe.", arguments[3]}},
      {"setup name ..", {arguments[0], arguments[1], u"..", arguments[3]}},
      {"no process", {arguments[0], arguments[1], arguments[2], u"0"}},
      {"process not a number", {arguments[0], arguments[1], arguments[2], u"12a"}},
      {"process too large", {arguments[0], arguments[1], arguments[2], u"4294967296"}},
      {"negative process", {arguments[0], arguments[1], arguments[2], u"-5"}},
  };
  for (const Row& row : refused) {
    EXPECT_EQ(cadre::update::parse_apply_arguments(row.arguments), std::nullopt) << row.name;
  }
}

// The one exit code says both: the setup's handle, or why nothing ran.
TEST(ElevatedApply, ExitCode) {
  using cadre::update::ApplyVerdict;
  // A refusal's exit code must not be readable as a handle, or the caller would wait on something
  // that was never handed over.
  for (ApplyVerdict verdict : {ApplyVerdict::bad_request, ApplyVerdict::wrong_hash, ApplyVerdict::not_started}) {
    EXPECT_EQ(cadre::update::handed_handle(cadre::update::refusal_exit_code(verdict)), std::nullopt)
        << cadre::update::describe(verdict);
  }
  // 0x1a4 is 420, a multiple of four as Windows handle values are, and it comes back unchanged.
  EXPECT_EQ(cadre::update::handed_handle(0x1a4), 0x1a4u);
  // Not handles: nothing, an access violation's status, a plain setup code.
  for (std::uint32_t code : {0u, 0xC0000005u, 0xC0000140u, 2u}) {
    // 2 is no multiple of four, but 0xC0000140 is one, so divisibility alone cannot be the rule:
    // the range of failure statuses has to be excluded as well.
    EXPECT_EQ(cadre::update::handed_handle(code), std::nullopt) << code;
  }
}

}  // namespace
