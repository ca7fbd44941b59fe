/*
 * Follows a permission request from the address of a page to its answer. An address is reduced to
 * an origin, PermissionDecisions keeps the answers by origin and kind in a JSON file, and
 * PermissionBroker settles requests from those answers or queues them for a prompt. Each broker
 * call returns the outcomes it has settled, so a request that must wait returns none and its
 * ticket comes back from a later answer, dismissal or change of page. Broker and test share one
 * decisions object, which lets the tests prepare answers and look at what was remembered.
 */
#include "cadre/permissions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/files.hpp"

namespace {

using cadre::PermissionBroker;
using cadre::PermissionDecision;
using cadre::PermissionDecisions;
using cadre::PermissionKind;
using cadre::SiteOrigin;

constexpr auto granted = PermissionDecision::granted;
constexpr auto denied = PermissionDecision::denied;
constexpr auto notifications = PermissionKind::notifications;
constexpr auto camera = PermissionKind::camera;
constexpr auto microphone = PermissionKind::microphone;
constexpr auto clipboard = PermissionKind::clipboard_read;

// The result is dereferenced unchecked, so this is for addresses that are known to have an origin.
SiteOrigin origin(std::string_view url) { return *cadre::site_origin_of(url); }

// The host is put in lower case, the default port is left out, and a user name with password is
// dropped, so different spellings of one site share their decisions. An IPv6 host keeps its
// brackets. File, data and custom scheme addresses have no origin at all.
TEST(SiteOrigin, IsTheSchemeHostAndPortOfTheAddress) {
  struct Case {
    std::string_view url;
    std::string_view origin;  // empty: no origin
  };
  const Case cases[] = {
      {"https://Ourdin.FR/app/?x#y", "https://ourdin.fr"},
      {"https://ourdin.fr:443/app/", "https://ourdin.fr"},
      {"http://127.0.0.1:18766/app/", "http://127.0.0.1:18766"},
      {"http://user:pw@host:8080/", "http://host:8080"},
      {"http://[::1]:8080/x", "http://[::1]:8080"},
      {"http://[::1]/x", "http://[::1]"},
      {"file:///home/x.html", ""},
      {"cadre://localhost/index.html", ""},
      {"data:text/html,x", ""},
      {"not a url", ""},
  };
  for (const Case& c : cases) {
    auto found = cadre::site_origin_of(c.url);
    // A missing origin is turned into empty text to match the empty column of the table.
    EXPECT_EQ(found ? cadre::to_string(*found) : "", c.origin) << c.url;
  }
}

TEST(SiteOrigin, OnlyHttpsAndLoopbackHttpAreSecure) {
  const std::pair<std::string_view, bool> cases[] = {
      {"https://ourdin.fr/", true},          {"https://192.168.1.5/", true},
      {"http://localhost:8000/", true},      {"http://app.localhost/", true},
      {"http://127.0.0.1:18766/", true},     {"http://127.255.0.9/", true},
      {"http://[::1]:80/", true},            {"http://ourdin.fr/", false},
      {"http://192.168.1.5/", false},        {"http://128.0.0.1/", false},
      {"http://localhost.evil.com/", false}, {"http://127.0.0.1.evil.com/", false},
  };
  for (const auto& [url, secure] : cases) EXPECT_EQ(cadre::is_secure_origin(origin(url)), secure) << url;
}

// The prompt shows the host without scheme or port, so 8443 does not appear. Camera and microphone
// asked together have a text of their own, whichever comes first.
TEST(PermissionTexts, NameTheHostAndWhatIsAsked) {
  const cadre::PermissionTexts texts{"notifies", "reads the clipboard", "locates", "films", "listens",
                                     "films and listens", "Yes", "No"};
  const SiteOrigin site = origin("https://ourdin.fr:8443/app/");
  const std::pair<std::vector<PermissionKind>, std::string_view> cases[] = {
      {{notifications}, "ourdin.fr notifies"},
      {{clipboard}, "ourdin.fr reads the clipboard"},
      {{PermissionKind::geolocation}, "ourdin.fr locates"},
      {{camera}, "ourdin.fr films"},
      {{microphone}, "ourdin.fr listens"},
      {{camera, microphone}, "ourdin.fr films and listens"},
      {{microphone, camera}, "ourdin.fr films and listens"},
  };
  for (const auto& [kinds, text] : cases) EXPECT_EQ(cadre::prompt_text(texts, site, kinds), text);
}

// Gives each test a folder of its own under the temporary directory. The random number in the name
// keeps runs at the same time apart.
class DecisionsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("cadre-permissions-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // The "profile" folder is not made by SetUp, so remembering a first decision has to create it
  // along with the file.
  std::filesystem::path file() const { return folder_ / "profile" / "permissions.json"; }
  // Binary mode keeps the bytes exactly as given, which matters for the corrupt contents that are
  // not text.
  void write(std::string_view text) const {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }

  std::filesystem::path folder_;
};

// The first decisions object is destroyed at the end of the inner block, so what the second one
// finds can only have come from the file.
TEST_F(DecisionsFile, DecisionsSurviveAReloadPerOriginAndKind) {
  const SiteOrigin app = origin("https://ourdin.fr/app/");
  const SiteOrigin local = origin("http://127.0.0.1:18766/");
  {
    PermissionDecisions decisions = PermissionDecisions::load(file());  // no file yet, no folder yet
    EXPECT_FALSE(decisions.find(app, notifications));
    // A false result means that the decision was written; otherwise remember returns the error.
    EXPECT_FALSE(decisions.remember(app, {notifications}, granted));
    EXPECT_FALSE(decisions.remember(app, {camera, microphone}, denied));
    EXPECT_FALSE(decisions.remember(local, {notifications}, denied));
  }
  // No temporary file may be left beside the real one once remember has returned.
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
  const PermissionDecisions again = PermissionDecisions::load(file());
  EXPECT_EQ(again.find(app, notifications), granted);
  EXPECT_EQ(again.find(app, camera), denied);
  EXPECT_EQ(again.find(app, microphone), denied);
  EXPECT_FALSE(again.find(app, clipboard));
  EXPECT_EQ(again.find(local, notifications), denied);
  EXPECT_FALSE(again.find(origin("http://127.0.0.1:9/"), notifications));  // the port is part of the origin
  // The origins come back as text. The application's denied camera does not matter here, because
  // the kind and the decision must both match.
  EXPECT_EQ(again.origins_with(notifications, granted), std::vector<std::string>{"https://ourdin.fr"});
  EXPECT_EQ(again.origins_with(notifications, denied), std::vector<std::string>{"http://127.0.0.1:18766"});
}

TEST_F(DecisionsFile, ACorruptFileReadsAsNoDecisionsAndIsReplacedByTheNextOne) {
  const SiteOrigin app = origin("https://ourdin.fr/");
  // The contents are JSON cut short, nothing, bytes that are not text, a list, an unknown version,
  // and origins of the wrong type. The third is given its length because a zero byte would
  // otherwise end it early: 2 bytes, the zero and the 7 letters make 10.
  for (std::string_view corrupt :
       {std::string_view("{\"version\": 1, \"origins\": {\"https://ourdin.fr\": {\"notif"), std::string_view(""),
        std::string_view("\xff\xfe\x00garbage", 10), std::string_view("[1, 2]"),
        std::string_view("{\"version\": 2, \"origins\": {}}"),
        std::string_view("{\"version\": 1, \"origins\": \"https://ourdin.fr\"}")}) {
    write(corrupt);
    PermissionDecisions decisions = PermissionDecisions::load(file());
    EXPECT_FALSE(decisions.find(app, notifications)) << corrupt;
    EXPECT_FALSE(decisions.remember(app, {clipboard}, granted));
    // A fresh load shows that the decision replaced the corrupt contents instead of being added to
    // them.
    EXPECT_EQ(PermissionDecisions::load(file()).find(app, clipboard), granted) << corrupt;
  }
  // A folder where the file should be: nothing read, and the decision still
  // holds for this run, with the reason it could not be kept.
  std::filesystem::remove(file());
  // The child keeps the folder from being empty, so it cannot simply be removed or replaced to
  // make way for the file.
  std::filesystem::create_directories(file() / "child");
  PermissionDecisions decisions = PermissionDecisions::load(file());
  EXPECT_TRUE(decisions.remember(app, {notifications}, granted));
  EXPECT_EQ(decisions.find(app, notifications), granted);
}

// Entries are judged one by one. Skipped are an unknown decision, an unknown kind, a value that is
// not text, a key that is no origin and a list in place of an object. The origin in capitals is
// not folded into the lower-case one, so its geolocation entry is not found.
TEST(PermissionDecisionsParse, SkipsEntriesItDoesNotKnowAndKeepsTheRest) {
  auto decisions = PermissionDecisions::parse(R"({"version": 1, "origins": {
      "https://ourdin.fr": {"notifications": "granted", "clipboard-read": "maybe", "midi": "granted",
                            "camera": 1},
      "not an origin": {"notifications": "granted"},
      "HTTPS://OURDIN.FR": {"geolocation": "granted"},
      "http://127.0.0.1:8080": ["granted"]}})");
  ASSERT_TRUE(decisions);
  const SiteOrigin app = origin("https://ourdin.fr/");
  EXPECT_EQ(decisions->find(app, notifications), granted);
  EXPECT_FALSE(decisions->find(app, clipboard));
  EXPECT_FALSE(decisions->find(app, camera));
  EXPECT_FALSE(decisions->find(app, PermissionKind::geolocation));
  EXPECT_FALSE(decisions->find(origin("http://127.0.0.1:8080/"), notifications));
}

// --- the queue ----------------------------------------------------------

using Outcomes = std::vector<std::pair<PermissionBroker::Ticket, bool>>;
// Reduces each outcome to its ticket and answer and keeps the order, so the tests also fix the
// order in which tickets are settled.
Outcomes plain(const std::vector<PermissionBroker::Outcome>& outcomes) {
  Outcomes out;
  for (const auto& o : outcomes) out.emplace_back(o.ticket, o.allowed);
  return out;
}

// The page number is left at 0 by tests in which the page does not change.
PermissionBroker::Request ask(PermissionBroker::Ticket ticket, std::string_view url,
                              std::vector<PermissionKind> kinds, std::uint64_t page = 0) {
  return {ticket, origin(url), std::move(kinds), page};
}

// Ticket 1 is shown while 2 and 3 wait. Granting it settles 3 as well, since origin and kind are
// the same, and passes over 2, which becomes the next question.
TEST(PermissionBroker, AsksOneAtATimeAndAnAnswerSettlesTheSameQuestionsWaiting) {
  auto decisions = std::make_shared<PermissionDecisions>();
  PermissionBroker broker(decisions);
  EXPECT_EQ(plain(broker.request(ask(1, "https://ourdin.fr/", {notifications}))), Outcomes{});
  EXPECT_EQ(plain(broker.request(ask(2, "https://ourdin.fr/", {clipboard}))), Outcomes{});
  EXPECT_EQ(plain(broker.request(ask(3, "https://ourdin.fr/", {notifications}))), Outcomes{});
  ASSERT_TRUE(broker.asking());
  EXPECT_EQ(broker.asking()->ticket, 1u);

  EXPECT_EQ(plain(broker.answer(granted)), (Outcomes{{1, true}, {3, true}}));
  ASSERT_TRUE(broker.asking());
  EXPECT_EQ(broker.asking()->ticket, 2u);
  EXPECT_EQ(plain(broker.answer(denied)), (Outcomes{{2, false}}));
  EXPECT_FALSE(broker.asking());

  // Remembered: answered without asking from now on.
  EXPECT_EQ(plain(broker.request(ask(4, "https://ourdin.fr/", {notifications}))), (Outcomes{{4, true}}));
  EXPECT_EQ(plain(broker.request(ask(5, "https://ourdin.fr/", {clipboard}))), (Outcomes{{5, false}}));
  EXPECT_EQ(decisions->find(origin("https://ourdin.fr/"), notifications), granted);
  EXPECT_FALSE(broker.asking());
}

// The refusal comes back from the request itself, so no prompt is shown and the queue stays empty.
TEST(PermissionBroker, RefusesInsecureOriginsWithoutAsking) {
  PermissionBroker broker(std::make_shared<PermissionDecisions>());
  EXPECT_EQ(plain(broker.request(ask(1, "http://example.com/", {notifications}))), (Outcomes{{1, false}}));
  EXPECT_EQ(plain(broker.request(ask(2, "http://192.168.0.2:8080/", {camera}))), (Outcomes{{2, false}}));
  EXPECT_FALSE(broker.asking());
  // Even a decision found in the file does not grant them.
  auto decisions = std::make_shared<PermissionDecisions>();
  (void)decisions->remember(origin("http://example.com/"), {notifications}, granted);
  // This broker starts with a stored grant for the insecure origin. The check of the origin must
  // outweigh it, or an entry in the file would be enough to open the permission.
  PermissionBroker trusting(decisions);
  EXPECT_EQ(plain(trusting.request(ask(3, "http://example.com/", {notifications}))), (Outcomes{{3, false}}));
}

// A pair is settled without a prompt only if the stored decisions suffice for both kinds. Here the
// camera is granted and the microphone unknown, so the pair waits, and the answer is then stored
// for each kind, replacing the earlier grant.
TEST(PermissionBroker, CameraAndMicrophoneTogetherNeedBoth) {
  auto decisions = std::make_shared<PermissionDecisions>();
  const SiteOrigin app = origin("https://ourdin.fr/");
  (void)decisions->remember(app, {camera}, granted);
  PermissionBroker broker(decisions);
  // The microphone is undecided: asked, for both.
  EXPECT_EQ(plain(broker.request(ask(1, "https://ourdin.fr/", {camera, microphone}))), Outcomes{});
  // The camera alone is already decided, so this request is answered at once although another
  // prompt is open.
  EXPECT_EQ(plain(broker.request(ask(2, "https://ourdin.fr/", {camera}))), (Outcomes{{2, true}}));
  EXPECT_EQ(plain(broker.answer(denied)), (Outcomes{{1, false}}));
  // Refusing both refused the camera too.
  EXPECT_EQ(decisions->find(app, camera), denied);
  EXPECT_EQ(plain(broker.request(ask(3, "https://ourdin.fr/", {microphone}))), (Outcomes{{3, false}}));
}

// Dismissing refuses the shown request and the same question waiting behind it, just as an answer
// would, but stores nothing. The other site's request stays in the queue and is shown next.
TEST(PermissionBroker, ADismissedPromptRefusesThisTimeOnly) {
  auto decisions = std::make_shared<PermissionDecisions>();
  PermissionBroker broker(decisions);
  (void)broker.request(ask(1, "https://ourdin.fr/", {notifications}));
  (void)broker.request(ask(2, "https://other.fr/", {notifications}));
  (void)broker.request(ask(3, "https://ourdin.fr/", {notifications}));
  EXPECT_EQ(plain(broker.dismiss()), (Outcomes{{1, false}, {3, false}}));
  EXPECT_FALSE(decisions->find(origin("https://ourdin.fr/"), notifications));
  ASSERT_TRUE(broker.asking());
  EXPECT_EQ(broker.asking()->ticket, 2u);
  EXPECT_EQ(plain(broker.dismiss()), (Outcomes{{2, false}}));
  // Asked again next time.
  EXPECT_EQ(plain(broker.request(ask(4, "https://ourdin.fr/", {notifications}))), Outcomes{});
  EXPECT_EQ(broker.asking()->ticket, 4u);
  // Nothing to answer: nothing happens.
  (void)broker.dismiss();
  // With an empty queue, answer and dismiss must return no outcomes, so a late click on a prompt
  // that is gone does no harm.
  EXPECT_EQ(plain(broker.answer(granted)), Outcomes{});
  EXPECT_EQ(plain(broker.dismiss()), Outcomes{});
}

// page_changed takes the number of the page now shown and refuses requests that carry another one,
// including the one being asked. Their tickets are returned as refused, so whoever waits on them
// still gets an answer.
TEST(PermissionBroker, RequestsOfAPageThatIsGoneAreDropped) {
  PermissionBroker broker(std::make_shared<PermissionDecisions>());
  (void)broker.request(ask(1, "https://ourdin.fr/", {notifications}, 1));
  (void)broker.request(ask(2, "https://ourdin.fr/", {clipboard}, 1));
  EXPECT_EQ(plain(broker.page_changed(2)), (Outcomes{{1, false}, {2, false}}));
  EXPECT_FALSE(broker.asking());
  (void)broker.request(ask(3, "https://ourdin.fr/", {clipboard}, 2));
  // Reporting the same page again must leave its own request in place.
  EXPECT_EQ(plain(broker.page_changed(2)), Outcomes{});
  EXPECT_EQ(broker.asking()->ticket, 3u);
}

}  // namespace
