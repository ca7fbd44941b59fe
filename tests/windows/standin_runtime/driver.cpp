// Runs the scenario's steps one after another on the queue.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <map>
#include <sstream>

#include "scenario.hpp"
#include "session.hpp"
#include "view.hpp"

namespace standin {
namespace {

// Plays a scripted scenario against the program's window, one step per turn of the queue, and
// writes what it finds as records. start_scenario queues the first step; run_step takes the step
// at next_step, acts on it, and the next turn comes from run_next, from a timer, or from a
// callback handed to the web view. Each path through a step must therefore bring about one
// continuation: none leaves the scenario standing, two make it skip ahead of itself. After the
// browser process is gone, waiting_for_new_view holds the queue still until start_scenario is
// called again.
std::size_t next_step = 0;
// The window the scenario drives and the origin of its first page, kept
// for the steps that need only the window while its web view is gone (the
// browser process killed at a log-off, not created again yet).
HWND last_parent = nullptr;
std::wstring last_origin;
// The browser process has exited: the scenario goes on once a web view
// created afterwards has loaded its first page.
bool waiting_for_new_view = false;

// The search resumes after the inserted value, so a value that itself contains the name is not
// expanded again and the loop ends. The name must not be empty, since an empty one matches at
// every position.
std::string replaced(std::string text, const std::string& name, const std::string& value) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
    text.replace(at, name.size(), value);
  }
  return text;
}

// The words a "request" step may begin with; one that is not listed here makes it a bad step.
const std::map<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT> contexts = {
    {"document", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT},
    {"stylesheet", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET},
    {"image", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},
    {"script", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT},
    {"fetch", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH},
    {"xhr", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST},
    {"other", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER},
};

// Of these, only "browser-exited" makes the scenario pause for a new web view; after the two
// render failures it goes straight on.
const std::map<std::string, COREWEBVIEW2_PROCESS_FAILED_KIND> failures = {
    {"browser-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED},
    {"render-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED},
    {"render-unresponsive", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE},
};

// EnumWindows callback: adds the title of each visible window of this process to the JSON array
// text that `found` points at. The caller opens the array with "[" and closes it.
BOOL CALLBACK list_window(HWND window, LPARAM found) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window)) {
    wchar_t title[256] = L"";
    ::GetWindowTextW(window, title, 256);
    auto& list = *reinterpret_cast<std::string*>(found);
    // The text starts as "[", of size 1, so the first title gets no comma and each later one does.
    list += (list.size() > 1 ? "," : "") + json_string(utf8(title));
  }
  // TRUE keeps the enumeration going; FALSE would end the list at this window.
  return TRUE;
}

// A text the window shows in its own client area, where the page should
// be: its visible static control's, or nothing.
std::string notice_of(HWND parent) {
  // Looks at direct children only, and the first visible static in z-order decides.
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[64] = L"";
    ::GetClassNameW(child, name, 64);
    if (_wcsicmp(name, L"Static") != 0 || !::IsWindowVisible(child)) continue;
    wchar_t text[1024] = L"";
    ::GetWindowTextW(child, text, 1024);
    return json_string(utf8(text));
  }
  // A bare JSON null, so that "no notice" can be told from a notice whose text is empty.
  return "null";
}

// The window, and its web view's side when it has one (not while its
// browser process is gone).
void record_window(HWND parent, const Controller* controller, const WebView* view) {
  // run_step passes the controller and the view together or passes null for both. Without them the
  // rectangles and numbers stay zero and the flags false, while the window's own values are still
  // recorded.
  RECT client{};
  ::GetClientRect(parent, &client);
  RECT content{};
  // The content window's rectangle comes in screen coordinates; mapping its two corners into the
  // parent's client area puts it in the same terms as the client size recorded beside it.
  if (view) {
    ::GetWindowRect(view->content(), &content);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&content), 2);
  }
  wchar_t title[256] = L"";
  ::GetWindowTextW(parent, title, 256);
  std::string windows = "[";
  ::EnumWindows(list_window, reinterpret_cast<LPARAM>(&windows));
  const RECT bounds = controller ? controller->bounds() : RECT{};
  RECT outer{};
  ::GetWindowRect(parent, &outer);
  MONITORINFO monitor{};
  // GetMonitorInfoW checks this size and fails without it, which would leave both monitor
  // rectangles zero.
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &monitor);
  auto rect = [](const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
  };
  // The frame's colour before the web view paints: what the window's own
  // background erase leaves in a bitmap.
  HDC screen = ::GetDC(parent);
  HDC memory = ::CreateCompatibleDC(screen);
  // Made compatible with the window's DC, not the memory one: a new memory DC holds a monochrome
  // bitmap, and a bitmap made to match that would lose the colour.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 4, 4);
  // The old bitmap is kept to be selected back, since a bitmap cannot be deleted while a DC still
  // has it selected.
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
  // The erase message was sent, not posted, so the window has finished painting by the time this
  // pixel is read.
  COLORREF erased = ::GetPixel(memory, 1, 1);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(parent, screen);
  // Room for "#", six hex digits and the closing NUL.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", GetRValue(erased), GetGValue(erased), GetBValue(erased));
  const LONG_PTR style = ::GetWindowLongPtrW(parent, GWL_STYLE);
  // WS_CAPTION is made of two style bits, so the flag compares against the whole mask; a window
  // with just a border has one of them and no caption. The scale is written in thousandths, with
  // 0.5 added because the cast cuts off: 1.25 becomes 1250. The window list still lacks its
  // closing bracket, which is added here.
  Record("window")
      .raw("outer", rect(outer))
      .raw("work_area", rect(monitor.rcWork))
      .raw("monitor", rect(monitor.rcMonitor))
      .flag("caption", (style & WS_CAPTION) == WS_CAPTION)
      .flag("minimized", ::IsIconic(parent) != FALSE)
      .text("erased_background", colour)
      .text("title", title)
      .flag("visible", ::IsWindowVisible(parent) != FALSE)
      .number("dpi", ::GetDpiForWindow(parent))
      .number("client_width", client.right - client.left)
      .number("client_height", client.bottom - client.top)
      .raw("bounds", "[" + std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," +
                         std::to_string(bounds.right) + "," + std::to_string(bounds.bottom) + "]")
      .raw("content", "[" + std::to_string(content.left) + "," + std::to_string(content.top) + "," +
                          std::to_string(content.right) + "," + std::to_string(content.bottom) + "]")
      .number("position_notifications", controller ? controller->position_notifications() : 0)
      .number("focus_moves", controller ? controller->focus_moves() : 0)
      .flag("external_drop", controller && controller->external_drop())
      .number("rasterization_scale",
              controller ? static_cast<long long>(controller->rasterization_scale() * 1000 + 0.5) : 0)
      .raw("process_windows", windows + "]")
      .flag("web_view", view != nullptr)
      .flag("blank", view && view->blank())
      .raw("notice", notice_of(parent))
      .text("source", view ? view->source() : L"")
      .write();
}

// Width and height are those of the client area. AdjustWindowRectEx grows the rectangle outwards
// from the origin, so left and top turn negative and the outer size is the difference: 800 x 600
// with a frame of 8, 31, 8 and 8 becomes (-8, -31, 808, 608), that is 816 x 639.
void resize_client(HWND window, int width, int height) {
  RECT rect{0, 0, width, height};
  ::AdjustWindowRectEx(&rect, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
  ::SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The numbers are offsets from where the window stands now, not a position. The zero size passed
// along is ignored because of SWP_NOSIZE.
void move_by(HWND window, int dx, int dy) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::SetWindowPos(window, nullptr, rect.left + dx, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Declared ahead because run_next posts it, while the steps in its body call run_next in turn.
void run_step();

// Queues the next step instead of calling it, so the current one returns first and a long scenario
// does not nest call in call.
void run_next() { post(run_step); }

// The file `wait-file` waits for, checked from a timer so that the
// program's message loop goes on meanwhile.
std::wstring awaited_file;

// Timer callback that returns, and so tries again at the next tick, until the path exists.
// Existence is all it looks at: a folder counts too, and a file may still be being written. There
// is no time limit, so the scenario stays at this step for as long as the path is absent.
void CALLBACK check_awaited_file(HWND, UINT, UINT_PTR timer, DWORD) {
  if (::GetFileAttributesW(awaited_file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  ::KillTimer(nullptr, timer);
  Record("file-seen").text("path", utf8(awaited_file)).write();
  // Queued only after the timer is gone; a further tick would find the file again and queue a
  // second step.
  run_next();
}

// SetTimer repeats until it is killed, so the first tick ends it and a "sleep" leads to one next
// step.
void CALLBACK sleep_over(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  run_next();
}

// The program's question windows: visible windows owned by `owner`.
std::vector<HWND> question_windows(HWND owner) {
  // EnumWindows hands its callback a single value, so the owner to look for and the list to fill
  // travel together behind one pointer.
  struct Search {
    HWND owner;
    std::vector<HWND> found;
  } search{owner, {}};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        // All three conditions are needed: the owner test leaves out the program's unrelated
        // windows, the visibility test a question that is hidden.
        if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) &&
            ::GetWindow(window, GW_OWNER) == s.owner) {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Cuts a text to 1023 characters, and gives an empty one when the window has none.
std::wstring text_of(HWND window) {
  wchar_t text[1024] = L"";
  ::GetWindowTextW(window, text, 1024);
  return text;
}

// Callers compare the result without regard to case, as Windows itself does with class names.
std::wstring class_of(HWND window) {
  wchar_t name[64] = L"";
  ::GetClassNameW(window, name, 64);
  return name;
}

// Direct children, topmost in z-order first. record_question_details takes the first one as the
// control whose colours it asks for.
std::vector<HWND> children_of(HWND window) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

// A button's label as the user reads it: without its access-key mark.
std::wstring shown_label(const std::wstring& label) {
  std::wstring shown;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // Skips the mark and keeps the character after it: "&Yes" gives "Yes", and "Save && quit"
    // gives "Save & quit". A lone "&" at the very end has nothing to mark and stays.
    if (label[i] == L'&' && i + 1 < label.size()) ++i;
    shown += label[i];
  }
  return shown;
}

// A JSON array of two numbers, used here for sizes.
std::string pair(long a, long b) { return "[" + std::to_string(a) + "," + std::to_string(b) + "]"; }

// One control of a question: its class, text and id, its state, its client
// size and the size its text needs in the control's own font (measured the
// way the control draws it: a static's text wrapped at its width, a
// button's label on one line).
std::string control_details(HWND control) {
  // Returns one JSON object. A reader can hold "needed" against "client" to see whether the text
  // is cut off.
  const std::wstring kind = class_of(control);
  const bool is_static = _wcsicmp(kind.c_str(), L"Static") == 0;
  const std::wstring text = text_of(control);
  RECT client{};
  ::GetClientRect(control, &client);
  // Null means that the control draws in the system font; the description then stays zeroed and
  // "font_height" is written as 0.
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  if (font) ::GetObjectW(font, sizeof description, &description);
  // DT_CALCRECT takes the width given here as the limit at which a static's lines wrap, and
  // extends the height. For a button the width starts at 0 and is widened to fit the one line. The
  // flags also differ over "&": a static's is measured as a character, a button's as an access-key
  // mark.
  RECT needed{0, 0, is_static ? client.right : 0, 0};
  HDC dc = ::GetDC(control);
  HGDIOBJ previous = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | (is_static ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE));
  ::SelectObject(dc, previous);
  ::ReleaseDC(control, dc);
  const LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
  // The low four style bits hold the button type, but a static keeps its alignment there, and a
  // centred static has the same value as a default push button; hence the extra test. GetFocus
  // sees only the calling thread's focus, so this must run on the question's own thread. A
  // negative font height is a character height, a positive one a cell height; the sign is dropped,
  // so -18 is written as 18.
  return std::string("{\"class\":") + json_string(utf8(kind)) + ",\"text\":" + json_string(utf8(text)) +
         ",\"id\":" + std::to_string(::GetDlgCtrlID(control)) +
         ",\"default\":" + ((style & 0x0F) == BS_DEFPUSHBUTTON && !is_static ? "true" : "false") +
         ",\"focused\":" + (::GetFocus() == control ? "true" : "false") +
         ",\"tab_stop\":" + ((style & WS_TABSTOP) ? "true" : "false") +
         ",\"font_height\":" + std::to_string(description.lfHeight < 0 ? -description.lfHeight : description.lfHeight) +
         ",\"client\":" + pair(client.right, client.bottom) + ",\"needed\":" + pair(needed.right, needed.bottom) + "}";
}

// Same form as "erased_background", but already quoted for use inside a raw JSON list.
std::string colour_text(COLORREF colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return json_string(text);
}

// The colours the dialog hands its static text to draw with, as it answers
// WM_CTLCOLORSTATIC: [text, background brush].
std::string static_colours(HWND dialog, HWND control) {
  // The dialog sets the text colour in the DC it is handed and returns the brush, so a memory DC
  // is enough to ask it and nothing is drawn on screen.
  HDC memory = ::CreateCompatibleDC(nullptr);
  auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(control)));
  // Must be read before the DC is deleted, as the colour is kept nowhere else.
  const COLORREF text = ::GetTextColor(memory);
  ::DeleteDC(memory);
  LOGBRUSH description{};
  // Null when the dialog returns no brush, or one that cannot be described.
  if (!brush || !::GetObjectW(brush, sizeof description, &description)) return "null";
  return "[" + colour_text(text) + "," + colour_text(description.lbColor) + "]";
}

// The system colours a high-contrast theme sets (black background, yellow
// text), and those they replaced.
constexpr int themed_elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOW, COLOR_WINDOWTEXT};
// Matches themed_elements by index, and is filled only when contrast is switched on.
COLORREF saved_colours[std::size(themed_elements)];

// SetSysColors changes the colours for the whole desktop, not just this process, and they last
// until a "restore" step. Contrast and restore go in pairs: a restore with nothing saved would set
// black throughout, and a second contrast in a row would save the themed colours over the real
// ones.
void set_system_colours(bool contrast) {
  COLORREF colours[std::size(themed_elements)];
  for (std::size_t i = 0; i < std::size(themed_elements); ++i) {
    if (contrast) saved_colours[i] = ::GetSysColor(themed_elements[i]);
    const bool background = themed_elements[i] == COLOR_BTNFACE || themed_elements[i] == COLOR_WINDOW;
    // With contrast on, COLOR_BTNFACE becomes black and COLOR_BTNTEXT yellow; with it off, the
    // saved value goes back in.
    colours[i] = contrast ? (background ? RGB(0, 0, 0) : RGB(255, 255, 0)) : saved_colours[i];
  }
  ::SetSysColors(static_cast<int>(std::size(themed_elements)), themed_elements, colours);
}

// What a screen reader and a keyboard user meet in each question: the
// window's class and title, its DPI, the dialog manager's default button,
// and each control (control_details).
void record_question_details(HWND owner) {
  std::string list = "[";
  for (HWND question : question_windows(owner)) {
    std::string controls = "[";
    for (HWND child : children_of(question)) controls += (controls.size() > 1 ? "," : "") + control_details(child);
    // The dialog manager's own answer, while each control's "default" is read from its style. The
    // high word says whether there is a default button at all; if not, -1 is written.
    const LRESULT default_id = ::SendMessageW(question, DM_GETDEFID, 0, 0);
    RECT client{};
    ::GetClientRect(question, &client);
    RECT outer{};
    ::GetWindowRect(question, &outer);
    list += (list.size() > 1 ? "," : "") + std::string("{\"class\":") + json_string(utf8(class_of(question))) +
            ",\"title\":" + json_string(utf8(text_of(question))) +
            ",\"dpi\":" + std::to_string(::GetDpiForWindow(question)) +
            ",\"default_id\":" + std::to_string(HIWORD(default_id) == DC_HASDEFID ? LOWORD(default_id) : -1) +
            ",\"outer\":[" + std::to_string(outer.left) + "," + std::to_string(outer.top) + "," +
            std::to_string(outer.right) + "," + std::to_string(outer.bottom) + "]" +
            ",\"client\":" + pair(client.right, client.bottom) +
            ",\"static_colours\":" + static_colours(question, ::GetWindow(question, GW_CHILD)) +
            ",\"controls\":" + controls + "]}";
  }
  Record("question-details").raw("list", list + "]").write();
}

// Each question as {"title", "message", "answers": [...], "owner_enabled"}.
void record_questions(HWND owner) {
  // Should a question have several statics, the last one's text is taken as the message. The
  // answers are written as shown_label gives them, which is the form an "answer" step has to use.
  // "owner_enabled" tells whether the question blocks its owner, as a modal one does.
  std::string list = "[";
  for (HWND question : question_windows(owner)) {
    std::string message;
    std::string answers = "[";
    for (HWND child : children_of(question)) {
      const std::wstring kind = class_of(child);
      if (_wcsicmp(kind.c_str(), L"Static") == 0) message = utf8(text_of(child));
      if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        answers += (answers.size() > 1 ? "," : "") + json_string(utf8(shown_label(text_of(child))));
      }
    }
    list += (list.size() > 1 ? "," : "") + std::string("{\"title\":") + json_string(utf8(text_of(question))) +
            ",\"message\":" + json_string(message) + ",\"answers\":" + answers + "]" +
            ",\"owner_enabled\":" + (::IsWindowEnabled(owner) ? "true" : "false") + "}";
  }
  Record("questions").raw("list", list + "]").write();
}

// Clicks the answer labelled `label` on the program's question.
bool answer_question(HWND owner, const std::wstring& label) {
  // Takes the first button whose shown label equals the text exactly, case included, so "Yes"
  // finds "&Yes". The click is posted, so this returns before the question has acted on it; true
  // means that a button was found, not that the question has closed.
  for (HWND question : question_windows(owner)) {
    for (HWND child : children_of(question)) {
      if (_wcsicmp(class_of(child).c_str(), L"Button") == 0 && shown_label(text_of(child)) == label) {
        ::PostMessageW(question, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(child), BN_CLICKED),
                       reinterpret_cast<LPARAM>(child));
        return true;
      }
    }
  }
  return false;
}

// Records the fault and goes on with the next step, so one bad line does not end the scenario. As
// it queues that step itself, a caller must return at once and not call run_next as well.
void bad_step(const Step& step, const std::string& reason) {
  Record("bad-step").number("line", step.line).text("verb", step.verb).text("reason", reason).write();
  run_next();
}

void run_step() {
  const std::vector<Step>& steps = scenario().steps;
  // Nothing is queued here, so this ends the scenario.
  if (next_step >= steps.size()) {
    Record("scenario-done").write();
    return;
  }
  // Moved on before the step is carried out, so that a scenario resumed after losing its web view
  // starts with the following step.
  const Step& step = steps[next_step++];
  Controller* controller = current_controller();
  WebView* view = current_view();
  if (controller && view) {
    last_parent = view->parent();
    last_origin = view->first_origin();
  } else {
    // One without the other counts as neither, so the code below need test only the view.
    controller = nullptr;
    view = nullptr;
  }
  // Verbs that work while the web view is gone. The other branches may use `view` without a check,
  // so a verb belongs here only if its branch keeps to `parent` or tolerates a null view.
  static const std::vector<std::string> window_only{"window",  "questions",   "answer", "sleep",
                                                    "state",   "end-session", "close",  "query-end-session"};
  const bool needs_view = std::find(window_only.begin(), window_only.end(), step.verb) == window_only.end();
  // The remembered handle can outlive its window, hence IsWindow. This stops the scenario for
  // good, since no further step is queued.
  if ((!view && needs_view) || !last_parent || !::IsWindow(last_parent)) {
    Record("scenario-stopped").number("line", step.line).text("reason", "the controller is closed").write();
    return;
  }
  const HWND parent = last_parent;
  // The step's own text stays as written; the filled-in copy is what gets recorded and parsed.
  std::string text = replaced(step.text, "{origin}", utf8(last_origin));
  text = replaced(text, "{downloads}", utf8(known_downloads_folder()));
  Record("step").number("line", step.line).text("verb", step.verb).text("text", text).write();
  auto [first, rest] = first_word(text);

  if (step.verb == "window") {
    record_window(parent, controller, view);
    run_next();
  } else if (step.verb == "resize" || step.verb == "move") {
    int x = 0;
    int y = 0;
    std::istringstream in(text);
    if (!(in >> x >> y)) return bad_step(step, "expects two numbers");
    if (step.verb == "resize") {
      resize_client(view->parent(), x, y);
    } else {
      move_by(view->parent(), x, y);
    }
    run_next();
  } else if (step.verb == "dpi-changed") {
    // As Windows tells a window that moved to a monitor of another scale.
    unsigned dpi = 0;
    RECT suggested{};
    std::istringstream in(text);
    // For example "144 100 100 1300 900": the DPI, then left, top, right and bottom. The message
    // is sent, so the window has dealt with the change before the next step is queued.
    if (!(in >> dpi >> suggested.left >> suggested.top >> suggested.right >> suggested.bottom) || dpi == 0) {
      return bad_step(step, "expects a DPI and a rectangle");
    }
    ::SendMessageW(view->parent(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    run_next();
  } else if (step.verb == "minimize" || step.verb == "restore") {
    ::ShowWindow(view->parent(), step.verb == "minimize" ? SW_MINIMIZE : SW_RESTORE);
    run_next();
  } else if (step.verb == "fullscreen") {
    if (text != "on" && text != "off") return bad_step(step, "expects on|off");
    view->fullscreen(text == "on");
    run_next();
  } else if (step.verb == "request") {
    auto context = contexts.find(first);
    if (context == contexts.end() || rest.empty()) return bad_step(step, "expects a context and an address");
    // The view receives run_next as its continuation, as it does for "navigate", "new-window" and
    // the downloads, so it must not be called here too.
    view->request(wide(rest), context->second, run_next);
  } else if (step.verb == "navigate") {
    // Only a leading "user" is taken as a marker; otherwise the whole text is the address.
    bool user = first == "user";
    std::string uri = user ? rest : text;
    if (uri.empty()) return bad_step(step, "expects an address");
    view->navigate(wide(uri), user, run_next);
  } else if (step.verb == "leave") {
    if (text.empty()) return bad_step(step, "expects an address");
    view->leave(wide(text));
    run_next();
  } else if (step.verb == "new-window") {
    if ((first != "user" && first != "script") || rest.empty()) return bad_step(step, "expects user|script and an address");
    view->new_window(wide(rest), first == "user", run_next);
  } else if (step.verb == "download" || step.verb == "download-held") {
    // The id has already been split off as `first`; the address comes next and what is left is the
    // proposed path.
    auto [uri, proposed] = first_word(rest);
    if (first.empty() || uri.empty() || proposed.empty()) return bad_step(step, "expects an id, an address and a path");
    view->download(first, wide(uri), wide(proposed), step.verb == "download-held", run_next);
  } else if (step.verb == "finish") {
    if (rest != "completed" && rest != "interrupted") return bad_step(step, "expects an id and completed|interrupted");
    view->finish_download(first, rest == "completed");
    run_next();
  } else if (step.verb == "message-json") {
    // WebView2 offers each page message as JSON, but as a string only if the page posted one. So
    // this verb passes no string, and "message-string" passes both the literal and its decoded
    // value.
    view->message(wide(text), std::nullopt);
    run_next();
  } else if (step.verb == "message-string") {
    std::optional<std::string> value = json_string_value(text);
    if (!value) return bad_step(step, "expects a JSON string literal");
    view->message(wide(text), wide(*value));
    run_next();
  } else if (step.verb == "dialog") {
    static const std::map<std::string, COREWEBVIEW2_SCRIPT_DIALOG_KIND> kinds{
        {"alert", COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT},
        {"confirm", COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM},
        {"prompt", COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT}};
    auto kind = kinds.find(first);
    if (kind == kinds.end()) return bad_step(step, "expects alert|confirm|prompt and a message");
    // For "Name? | Ann" the cut is at 5: the message is "Name?" and the default text, from
    // position 8, is "Ann". Without the separator the whole rest is the message.
    const std::size_t cut = rest.find(" | ");
    const std::string message = cut == std::string::npos ? rest : rest.substr(0, cut);
    const std::string default_text = cut == std::string::npos ? "" : rest.substr(cut + 3);
    view->script_dialog(kind->second, wide(message), wide(default_text));
    run_next();
  } else if (step.verb == "process-failed") {
    auto kind = failures.find(text);
    if (kind == failures.end()) return bad_step(step, "unknown kind of failure");
    view->process_failed(kind->second);
    if (kind->second == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
      // No step is queued here; start_scenario sees this flag and does it.
      waiting_for_new_view = true;
      return;
    }
    run_next();
  } else if (step.verb == "state") {
    Record("window-state")
        .flag("iconic", ::IsIconic(parent) != FALSE)
        .flag("foreground", ::GetForegroundWindow() == parent)
        .write();
    run_next();
  } else if (step.verb == "wait-file") {
    if (text.empty()) return bad_step(step, "expects a path");
    // Set before the timer starts, because the callback reads it. The callback also queues the
    // next step.
    awaited_file = wide(text);
    ::SetTimer(nullptr, 0, 100, check_awaited_file);
  } else if (step.verb == "page") {
    if (first == "beforeunload" && (rest == "none" || rest == "ask" || rest == "hang")) {
      view->set_beforeunload(rest);
    } else if (first == "busy" || first == "idle") {
      view->set_busy(first == "busy");
    } else if (first == "drop-scripts") {
      view->drop_scripts();
    } else {
      return bad_step(step, "expects beforeunload none|ask|hang, busy, idle or drop-scripts");
    }
    run_next();
  } else if (step.verb == "sleep") {
    // Milliseconds during which the program's own timers may fire.
    const unsigned long ms = std::strtoul(text.c_str(), nullptr, 10);
    // strtoul gives 0 for a text that is no number, so that is refused along with a real 0.
    // Otherwise sleep_over queues the next step.
    if (ms == 0 || !::SetTimer(nullptr, 0, static_cast<UINT>(ms), sleep_over)) return bad_step(step, "expects milliseconds");
  } else if (step.verb == "questions") {
    record_questions(parent);
    run_next();
  } else if (step.verb == "question-details") {
    record_question_details(view->parent());
    run_next();
  } else if (step.verb == "system-colours") {
    if (text != "contrast" && text != "restore") return bad_step(step, "expects contrast|restore");
    set_system_colours(text == "contrast");
    run_next();
  } else if (step.verb == "question-dpi") {
    // As Windows tells a question moved to a monitor of another scale: the
    // rectangle it suggests is the question's own, scaled.
    const unsigned long dpi = std::strtoul(text.c_str(), nullptr, 10);
    if (dpi == 0) return bad_step(step, "expects a DPI");
    for (HWND question : question_windows(view->parent())) {
      RECT suggested{};
      ::GetWindowRect(question, &suggested);
      // Read for each question before it gets the message, as the question may take on the new DPI
      // while handling it.
      const UINT old_dpi = ::GetDpiForWindow(question);
      // Left and top stay put and only the size is scaled: from 96 to 144, a width of 400 becomes
      // 600. MulDiv rounds to the nearest pixel.
      suggested.right = suggested.left + ::MulDiv(suggested.right - suggested.left, static_cast<int>(dpi), static_cast<int>(old_dpi));
      suggested.bottom = suggested.top + ::MulDiv(suggested.bottom - suggested.top, static_cast<int>(dpi), static_cast<int>(old_dpi));
      ::SendMessageW(question, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    run_next();
  } else if (step.verb == "answer") {
    if (!answer_question(parent, wide(text))) {
      // Written directly and not through bad_step, which would queue a step on top of the run_next
      // below.
      Record("bad-step").number("line", step.line).text("reason", "no question with the answer " + text).write();
    }
    run_next();
  } else if (step.verb == "close") {
    // As the user's click on the close box does; the window may stay (the
    // page or the user may keep it), so the scenario goes on.
    ::PostMessageW(parent, WM_CLOSE, 0, 0);
    run_next();
  } else if (step.verb == "query-end-session") {
    query_end_session(parent);
    run_next();
  } else if (step.verb == "end-session") {
    if (text != "yes" && text != "no") return bad_step(step, "expects yes|no");
    end_session(parent, text == "yes");
    if (browser_killed_at_logoff()) {
      // The session goes on: the scenario waits for the web view created
      // again, unless the program made one already (while the session was
      // ending).
      WebView* now = current_view();
      // A view that is closed or has no first origin yet does not count as made again, and the
      // scenario waits instead.
      if (now && !now->closed() && !now->first_origin().empty()) {
        Record("web-view-already-there").write();
      } else {
        waiting_for_new_view = true;
        return;
      }
    }
    run_next();
  } else {
    bad_step(step, "unknown step");
  }
}

}  // namespace

// May be called any number of times. The first call starts the scenario, one made while it waits
// for a new web view resumes it, and the rest do nothing, so a later page load cannot queue an
// extra step.
void start_scenario() {
  static bool started = false;
  if (started && waiting_for_new_view) {
    // Cleared before the step is queued, so that another call in the meantime does not resume the
    // scenario twice.
    waiting_for_new_view = false;
    Record("scenario-resumed").write();
    run_next();
    return;
  }
  if (started) return;
  started = true;
  Record("scenario-started").write();
  run_next();
}

}  // namespace standin
