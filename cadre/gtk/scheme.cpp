// Serves the embedded files to the web view through a custom URI scheme.
#include <libsoup/soup.h>

#include "app_impl.hpp"
#include "cadre/serve.hpp"
#include "cadre/stopped_page.hpp"

namespace cadre::gtk {
namespace {

// Synchronous XMLHttpRequests of other sites' pages reach the scheme
// whatever its registration says (asynchronous ones and fetch are stopped
// by WebKit), so the answer is decided here, from the page the web view
// shows and the request's Origin header.
bool allowed(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const gchar* page = view ? webkit_web_view_get_uri(view) : nullptr;
  if (!page) return false;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  return embedded_request_allowed(origin ? std::optional<std::string_view>(origin) : std::nullopt, page,
                                  embedded_origin);
}

const std::string* stopped_page_of(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  return view ? static_cast<const std::string*>(g_object_get_data(G_OBJECT(view), stopped_page_key)) : nullptr;
}

// The window's own page when it was asked for and the window has one.
const std::string* requested_stopped_page(WebKitURISchemeRequest* request) {
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri || std::string(embedded_origin) + std::string(stopped_page_path) != uri) return nullptr;
  return stopped_page_of(request);
}

Response stopped_page_response(const std::string& page) {
  Response response;
  response.body.assign(page.begin(), page.end());
  // The type alone: WebKit takes parameters here for part of the type, and
  // a type it cannot show becomes a download. The page names its charset.
  response.content_type = "text/html";
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

struct Served {
  EmbeddedFiles files;
  std::vector<std::string> preconnect_origins;
};

void serve_request(WebKitURISchemeRequest* request, gpointer user_data) {
  if (!allowed(request)) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED,
                                        "embedded files are served to their own pages only"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const auto& served = *static_cast<const Served*>(user_data);
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string* stopped_page = requested_stopped_page(request);
  Response response;
  if (stopped_page) {
    response = stopped_page_response(*stopped_page);
  } else {
    response = serve_embedded(served.files, uri ? uri : "", embedded_origin);
    add_preconnect_links(response, served.preconnect_origins);
  }

  // The stream owns a copy of the body for as long as WebKit reads it.
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GBytesPtr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
      body));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto answer = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace

void register_embedded_scheme(WebKitWebContext* context, const Context& app_context) {
  auto* served = new Served{app_context.assets, app_context.preconnect_origins};
  webkit_web_context_register_uri_scheme(context, embedded_scheme, serve_request, served,
                                         [](gpointer p) { delete static_cast<Served*>(p); });
}

}  // namespace cadre::gtk
