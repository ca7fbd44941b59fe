#include "busy_page.hpp"

#include <cstdio>

namespace cadre::win32 {
namespace {

using Clock = UnresponsivePolicy::Clock;

// As long as the page is given before the user is asked: a probe out for
// longer is not waited for any more.
constexpr auto probe_patience = std::chrono::seconds(10);

}  // namespace

BusyPage::BusyPage(HWND window, Question question, Actions actions)
    : window_(window), question_text_(std::move(question)), actions_(std::move(actions)) {}

void BusyPage::stopped_answering() {
  carry_out(policy_.stopped_answering(Clock::now()));
  probe(false);
}

void BusyPage::probe(bool fresh) {
  const auto now = Clock::now();
  if (probing_ && !fresh && now - probe_sent_ < probe_patience) return;
  probing_ = true;
  probe_sent_ = now;
  actions_.probe();
}

void BusyPage::probe_answered() {
  probing_ = false;
  carry_out(policy_.answering_again());
}

void BusyPage::page_gone() {
  // A probe out to the page that went may never come back.
  probing_ = false;
  carry_out(policy_.answering_again());
}

void BusyPage::carry_out(UnresponsiveAction action) {
  switch (action) {
    case UnresponsiveAction::show_question:
      std::fprintf(stderr, "cadre: the page has not answered for a while; asking the user\n");
      question_ = QuestionWindow::show(window_, question_text_, false, [this](bool reload) {
        question_.reset();
        if (reload) {
          carry_out(policy_.reload());
          probing_ = false;
          actions_.reload();
        } else {
          carry_out(policy_.wait(Clock::now()));
          // The page may have answered again while the probe got lost: a
          // fresh one finds out.
          probe(true);
        }
      });
      break;
    case UnresponsiveAction::hide_question:
      question_.reset();
      break;
    case UnresponsiveAction::nothing:
      break;
  }
  due_.stop();
  if (auto due = policy_.next_tick()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now());
    due_.start(left, [this] { carry_out(policy_.tick(Clock::now())); });
  }
}

}  // namespace cadre::win32
