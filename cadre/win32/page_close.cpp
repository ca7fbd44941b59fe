#include "page_close.hpp"

namespace cadre::win32 {

PageClose::PageClose(HWND window, WindowQuestions questions, Actions actions)
    : window_(window), questions_(std::move(questions)), actions_(std::move(actions)) {}

void PageClose::close_requested() {
  const bool downloading = actions_.download_running && actions_.download_running();
  carry_out(flow_.close_requested(CloseFlow::Clock::now(), downloading));
}

void PageClose::page_allowed() { carry_out(flow_.page_allowed()); }

void PageClose::page_asked_to_stay() { carry_out(flow_.page_asked_to_stay()); }

void PageClose::carry_out(CloseAction action) {
  switch (action) {
    case CloseAction::nothing:
      break;
    case CloseAction::ask_download:
      question_ = QuestionWindow::show(window_, questions_.download_running, true, [this](bool leave) {
        question_.reset();
        carry_out(flow_.download_answered(CloseFlow::Clock::now(), leave));
      });
      if (!question_) carry_out(flow_.download_answered(CloseFlow::Clock::now(), false));
      break;
    case CloseAction::ask_page: {
      const auto left = *flow_.deadline() - CloseFlow::Clock::now();
      deadline_.start(std::chrono::duration_cast<std::chrono::milliseconds>(left),
                      [this] { carry_out(flow_.tick(CloseFlow::Clock::now())); });
      if (!actions_.ask_page()) carry_out(flow_.page_allowed());
      break;
    }
    case CloseAction::ask_user_to_leave:
      question_ = QuestionWindow::show(window_, questions_.leave_page, true, [this](bool leave) {
        question_.reset();
        actions_.answer_page(leave);
        carry_out(flow_.user_answered(leave));
      });
      if (!question_) {
        // Without a way to ask, the page's wish holds.
        actions_.answer_page(false);
        carry_out(flow_.user_answered(false));
      }
      break;
    case CloseAction::close:
      deadline_.stop();
      question_.reset();
      end_.start(std::chrono::milliseconds(0), actions_.end_window);
      break;
  }
}

}  // namespace cadre::win32
