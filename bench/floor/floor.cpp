// The floor of the whole-process benchmarks: the least a program needs to
// show the launcher page in a WebKitGTK web view. One GTK window, one web
// view on the default context, and the launcher's files (the very bytes the
// program embeds, read from the build's staging folder) served through a
// custom scheme. None of the real program's work is here: no application
// object, profile folders, hooks, bridge or icons, so that the difference
// between the two is what the program adds to the engine.
//
// Against a TLS stand-in it is given the stand-in's certificate for its host,
// as the program's bench build is; given origins to preconnect to, its
// launcher page is served with the same hints as the program's (the
// benchmark's measure of what they bring on this engine).
//
//   ourdin-floor FOLDER [--certificate PEM HOST] [--preconnect ORIGIN]
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* content_type_for(const std::string& path) {
  auto ends_with = [&](const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return path.size() >= n && path.compare(path.size() - n, n, suffix) == 0;
  };
  if (ends_with(".html")) return "text/html";
  if (ends_with(".png")) return "image/png";
  if (ends_with(".gif")) return "image/gif";
  return "application/octet-stream";
}

struct Served {
  std::string folder;
  std::string links;  // the launcher page's Link header, or empty
};

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& served = *static_cast<const Served*>(data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (path.find("..") != std::string::npos ||
      !g_file_get_contents((served.folder + path).c_str(), &contents, &length, &error)) {
    if (!error) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_content_type(response, content_type_for(path));
  if (!served.links.empty() && path == "/index.html") {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", "text/html");
    soup_message_headers_append(headers, "Link", served.links.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv) || argc < 2) {
    std::fprintf(stderr, "usage: ourdin-floor FOLDER [--certificate PEM HOST] [--preconnect ORIGIN]\n");
    return 2;
  }
  Served served{argv[1], {}};
  WebKitWebContext* context = webkit_web_context_get_default();
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--certificate") == 0 && i + 2 < argc) {
      GError* error = nullptr;
      GTlsCertificate* certificate = g_tls_certificate_new_from_file(argv[i + 1], &error);
      if (!certificate) {
        std::fprintf(stderr, "ourdin-floor: %s\n", error->message);
        return 1;
      }
      webkit_web_context_allow_tls_certificate_for_host(context, certificate, argv[i + 2]);
      g_object_unref(certificate);
      i += 2;
    } else if (std::strcmp(argv[i], "--preconnect") == 0 && i + 1 < argc) {
      served.links = std::string("<") + argv[i + 1] + ">; rel=preconnect, <" + argv[i + 1] + ">; rel=preconnect; crossorigin";
      i += 1;
    } else {
      std::fprintf(stderr, "ourdin-floor: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  webkit_web_context_register_uri_scheme(context, "floor", serve, &served, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Ourdin");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
