// Posting a crash report with libsoup (already the web engine's own HTTP
// library), which follows the desktop's proxy settings.
#include <libsoup/soup.h>

#include "cadre/crash_consent.hpp"
#include "gobject_ptr.hpp"

namespace cadre {

namespace {
// Keeps the session and message alive while the request runs; the completion callback deletes it
// as its last step.
struct Post {
  gtk::GObjectPtr<SoupSession> session;
  gtk::GObjectPtr<SoupMessage> message;
  std::function<void(Result<void>)> done;
};
}  // namespace

// `done` is called before this returns when the address cannot be parsed, and otherwise later,
// from the main loop.
void post_crash_report(const std::string& url, const std::string& content_type, std::string body, bool,
                       std::function<void(Result<void>)> done) {
  SoupMessage* message = soup_message_new("POST", url.c_str());
  if (!message) {
    if (done) done(Error{"crash report: bad address " + url});
    return;
  }
  auto* post = new Post{gtk::GObjectPtr<SoupSession>::adopt(soup_session_new_with_options("timeout", 60, nullptr)),
                        gtk::GObjectPtr<SoupMessage>::adopt(message), std::move(done)};
  // The body moves into a heap string that the GBytes points into without copying; the string is
  // deleted when the last reference to the bytes goes.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  soup_message_set_request_body_from_bytes(message, content_type.c_str(), bytes);
  g_bytes_unref(bytes);
  soup_session_send_and_read_async(
      post->session.get(), message, G_PRIORITY_LOW, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* p = static_cast<Post*>(data);
        GError* error = nullptr;
        GBytes* answer = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
        Result<void> outcome{};
        // No bytes means the exchange itself failed. An HTTP error still delivers a body, so the
        // status is checked separately: 204 is a success, 404 becomes an error.
        if (!answer) {
          outcome = Error{std::string("crash report: ") + (error ? error->message : "not sent")};
        } else {
          const guint status = soup_message_get_status(p->message.get());
          if (status < 200 || status >= 300) outcome = Error{"crash report: the server answered " + std::to_string(status)};
          g_bytes_unref(answer);
        }
        if (error) g_error_free(error);
        if (p->done) p->done(std::move(outcome));
        delete p;
      },
      post);
}

}  // namespace cadre
