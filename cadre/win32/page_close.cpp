#include "page_close.hpp"

#include "wide.hpp"

namespace cadre::win32 {

UINT close_abandoned_message() {
  static const UINT message = ::RegisterWindowMessageW(L"cadre.close-abandoned");
  return message;
}

PageClose::PageClose(HWND window, WindowQuestions questions, Actions actions)
    : window_(window), questions_(std::move(questions)), actions_(std::move(actions)) {}

PageClose::~PageClose() {
  *alive_ = false;
  release_session();
}

void PageClose::close_requested() {
  closing_ = true;
  const bool downloading = actions_.download_running && actions_.download_running();
  carry_out(flow_.close_requested(CloseFlow::Clock::now(), downloading));
}

void PageClose::page_allowed() { carry_out(flow_.page_allowed()); }

void PageClose::page_asked_to_stay() { carry_out(flow_.page_asked_to_stay()); }

void PageClose::download_ended() {
  // Reported from inside the runtime's notification: the close goes on
  // from the message loop.
  downloads_done_.start(std::chrono::milliseconds(0), [this] {
    if (actions_.download_running && actions_.download_running()) return;
    carry_out(flow_.downloads_finished(CloseFlow::Clock::now()));
  });
}

void PageClose::ask(const Question& question, std::function<void(bool)> answered) {
  question_ = QuestionWindow::show(window_, question, true, [this, answered](bool proceed) {
    question_.reset();
    release_session();
    answered(proceed);
  });
}

void PageClose::carry_out(CloseAction action) {
  switch (action) {
    case CloseAction::nothing:
      break;
    case CloseAction::ask_download:
      ask(questions_.download_running,
          [this](bool leave) { carry_out(flow_.download_answered(CloseFlow::Clock::now(), leave)); });
      if (!question_) carry_out(flow_.download_answered(CloseFlow::Clock::now(), false));
      break;
    case CloseAction::ask_page: {
      // The download question, when the download it was about has ended.
      question_.reset();
      release_session();
      arm_deadline();
      if (!actions_.ask_page()) carry_out(flow_.page_allowed());
      break;
    }
    case CloseAction::ask_user_to_leave:
      ask(questions_.leave_page, [this](bool leave) {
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
      release_session();
      if (deciding_session_) {
        // Nothing holds the session up; the window ends with it
        // (WM_ENDSESSION), or stays if the session goes on.
        session_cleared_ = true;
        break;
      }
      end_.start(std::chrono::milliseconds(0), actions_.end_window);
      break;
  }
  report_if_abandoned();
}

void PageClose::arm_deadline() {
  const std::optional<CloseFlow::Clock::time_point> deadline = flow_.deadline();
  if (!deadline) return;
  // Rounded up: a timer that fired before the deadline would find the bound
  // not reached, and a page that never answers would keep the window.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - CloseFlow::Clock::now());
  deadline_.start(left, [this] {
    carry_out(flow_.tick(CloseFlow::Clock::now()));
    // Early all the same (the system's timers are coarser than the clock):
    // wait for what is left.
    if (flow_.stage() == CloseFlow::Stage::asking_page) arm_deadline();
  });
}

void PageClose::report_if_abandoned() {
  if (!closing_ || flow_.stage() != CloseFlow::Stage::open) return;
  closing_ = false;
  ::PostMessageW(window_, close_abandoned_message(), 0, 0);
}

bool PageClose::session_may_end() {
  if (flow_.stage() == CloseFlow::Stage::closing) return true;
  if (!deciding_session_) {
    deciding_session_ = true;
    session_cleared_ = false;
    user_was_closing_ = flow_.stage() != CloseFlow::Stage::open;
    if (flow_.stage() == CloseFlow::Stage::open) close_requested();
    // The page answers through the runtime's notifications, which come
    // through the message loop; Windows waits meanwhile (and shows the
    // program as busy after 5 s, the page's own bound).
    std::shared_ptr<bool> alive = alive_;
    while (*alive && flow_.stage() == CloseFlow::Stage::asking_page) {
      MSG message{};
      const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        ::PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
        break;
      }
      if (got == -1) break;
      if (QuestionWindow::dialog_message(message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (!*alive) return true;  // the page went: nothing of it left to keep
    deciding_session_ = false;
  }
  if (session_cleared_) return true;
  if (!question_) return flow_.stage() == CloseFlow::Stage::closing;
  // The user decides; Windows shows why the session waits.
  if (!session_blocked_) {
    if (std::optional<std::wstring> reason = to_wide(questions_.session_end_blocked)) {
      session_blocked_ = ::ShutdownBlockReasonCreate(window_, reason->c_str()) != FALSE;
    }
  }
  return false;
}

void PageClose::session_goes_on() {
  release_session();
  if (!session_cleared_) return;
  session_cleared_ = false;
  // The page let itself be left for the session's sake only: it stays, and
  // a later close asks it again. A close the user had asked for goes on.
  if (user_was_closing_) {
    end_.start(std::chrono::milliseconds(0), actions_.end_window);
    return;
  }
  actions_.answer_page(false);
  flow_ = CloseFlow();
  report_if_abandoned();
}

void PageClose::release_session() {
  if (!session_blocked_) return;
  session_blocked_ = false;
  ::ShutdownBlockReasonDestroy(window_);
}

}  // namespace cadre::win32
