#include "busy_page.hpp"

#include <cstdio>

namespace cadre::win32 {

BusyPage::BusyPage(HWND window, Question question, Actions actions)
    : window_(window), question_text_(std::move(question)), actions_(std::move(actions)) {}

void BusyPage::stopped_answering() {
  carry_out(policy_.stopped_answering(UnresponsivePolicy::Clock::now()));
  if (!probing_) {
    probing_ = true;
    actions_.probe();
  }
}

void BusyPage::probe_answered() {
  probing_ = false;
  carry_out(policy_.answering_again());
}

void BusyPage::page_gone() { carry_out(policy_.answering_again()); }

void BusyPage::carry_out(UnresponsiveAction action) {
  switch (action) {
    case UnresponsiveAction::show_question:
      std::fprintf(stderr, "cadre: the page has not answered for a while; asking the user\n");
      question_ = QuestionWindow::show(window_, question_text_, false, [this](bool reload) {
        question_.reset();
        if (reload) {
          carry_out(policy_.reload());
          actions_.reload();
        } else {
          carry_out(policy_.wait(UnresponsivePolicy::Clock::now()));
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
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - UnresponsivePolicy::Clock::now());
    due_.start(left, [this] { carry_out(policy_.tick(UnresponsivePolicy::Clock::now())); });
  }
}

}  // namespace cadre::win32
