// Serves the program's embedded files over HTTP on the loopback interface, so
// that a browser engine gets the launcher page with the same bytes and
// headers as the program's web view.
//
//   launcher-http-server [PORT]
//
// Prints the port it listens on (PORT, or a free one when absent or 0) as the
// first line of standard output, then answers every GET with
// cadre::serve_embedded until standard input closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "cadre/serve.hpp"

const cadre::EmbeddedFiles& ourdin_assets();

namespace {

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void send_status(int fd, std::string_view status) {
  std::string answer = "HTTP/1.1 " + std::string(status) +
                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  send_all(fd, answer);
}

void handle(int fd, const std::string& origin) {
  Socket client(fd);
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (request.size() > 64 * 1024) return send_status(fd, "431 Request Header Fields Too Large");
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // a speculative connection that never asked anything
    request.append(buffer, static_cast<std::size_t>(got));
  }

  // Request line: METHOD SP TARGET SP VERSION
  std::string_view line(request.data(), request.find("\r\n"));
  std::size_t first_space = line.find(' ');
  std::size_t second_space =
      first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
  if (second_space == std::string_view::npos) return send_status(fd, "400 Bad Request");
  std::string_view method = line.substr(0, first_space);
  std::string_view target = line.substr(first_space + 1, second_space - first_space - 1);
  if (method != "GET") return send_status(fd, "405 Method Not Allowed");

  // The web view hands the shell full addresses; origin-form targets are made
  // into one.
  std::string address = target.starts_with('/') ? origin + std::string(target) : std::string(target);
  cadre::Response response = cadre::serve_embedded(ourdin_assets(), address, origin);

  std::string head = "HTTP/1.1 " + std::to_string(response.status) +
                     (response.status == 200 ? " OK" : " Not Found") + "\r\n";
  head += "Content-Type: " + response.content_type + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (!send_all(fd, head)) return;
  send_all(fd, std::string_view(reinterpret_cast<const char*>(response.body.data()),
                                response.body.size()));
  shutdown(fd, SHUT_WR);
}

int fail(const char* what) {
  std::fprintf(stderr, "launcher-http-server: %s: %s\n", what, std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  long wanted_port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (wanted_port < 0 || wanted_port > 65535) {
    std::fprintf(stderr, "launcher-http-server: invalid port %s\n", argv[1]);
    return 2;
  }

  Socket listener(socket(AF_INET, SOCK_STREAM, 0));
  if (listener.fd() < 0) return fail("socket");
  int on = 1;
  setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(wanted_port));
  if (bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return fail("bind");
  }
  if (listen(listener.fd(), 64) != 0) return fail("listen");
  socklen_t length = sizeof address;
  if (getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return fail("getsockname");
  }
  const unsigned port = ntohs(address.sin_port);
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  std::printf("%u\n", port);
  std::fflush(stdout);

  // Each connection gets its own thread: the browser opens connections ahead
  // of need, and one that stays silent must not hold up the others.
  pollfd watched[2] = {{listener.fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  while (true) {
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return fail("poll");
    }
    if (watched[1].revents != 0) {
      char ignored[256];
      if (read(STDIN_FILENO, ignored, sizeof ignored) <= 0) return 0;
    }
    if (watched[0].revents & POLLIN) {
      int client = accept(listener.fd(), nullptr, nullptr);
      if (client < 0) continue;
      std::thread(handle, client, origin).detach();
    }
  }
}
