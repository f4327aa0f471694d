#pragma once

#include <gnutls/gnutls.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvik::test {

// A small HTTP/1.1 server on 127.0.0.1 for browser tests, on threads of its own so that the test
// may pump the main loop meanwhile. Routes are matched on the whole request target first, then on
// its path without the query; anything else gets 404. With TLS it speaks HTTPS with a certificate
// for 127.0.0.1 that it signs itself, made when it starts: no browser trusts it.
class HttpServer {
 public:
  enum class Tls { Off, SelfSigned };

  struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    bool chunked = false;  // Transfer-Encoding: chunked instead of Content-Length
    int delayMs = 0;       // waits this long before replying
    int dripMs = 0;        // sends the body one byte at a time, this long apart
  };

  explicit HttpServer(Tls tls = Tls::Off);  // listens on an ephemeral port
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void Route(const std::string& target, Response response);
  void Page(const std::string& target, const std::string& html);
  void Redirect(const std::string& target, const std::string& location, int status = 302);

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https) followed by `target`.
  std::string Url(const std::string& target) const;
  // The request targets received so far, in order.
  std::vector<std::string> Requests() const;
  // The Cookie header the last request for `target` came with ("" for none); nothing when there
  // was no such request.
  std::optional<std::string> CookieSentWith(const std::string& target) const;

  // A loopback port that nothing listens on: connecting is refused.
  static int ClosedPort();

 private:
  void Accept();
  void Serve(int client);
  void MakeCertificate();
  bool WaitReadable(int fd, int timeoutMs) const;
  Response Find(const std::string& target) const;

  bool tls_ = false;
  gnutls_certificate_credentials_t credentials_ = nullptr;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Response> routes_;
  std::vector<std::string> requests_;
  std::vector<std::string> cookies_;
  std::vector<std::thread> clients_;
  std::vector<int> clientFds_;
  std::thread acceptor_;
};

}  // namespace tarvik::test
