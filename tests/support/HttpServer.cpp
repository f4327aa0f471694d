/*
 * Serves HTTP/1.1 on a loopback port for tests, in plain form or over TLS with a certificate made
 * at start. The constructor binds a port that the kernel picks and starts Accept, which spawns one
 * Serve thread per connection. Serve reads request after request on its connection, records each
 * target and cookie, and answers from the routes set through Route, Page and Redirect, with an
 * optional delay, byte-by-byte drip or chunked body. A pipe shared by every thread wakes all their
 * polls when the destructor writes to it. Routes, recorded requests and client descriptors share
 * one mutex.
 */
#include "tests/support/HttpServer.h"

#include <arpa/inet.h>
#include <gnutls/x509.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sstream>
#include <stdexcept>

#include "text/TextRules.h"
#include "text/UniqueFd.h"

namespace tarvik::test {

namespace {

// Statuses without a case get the generic phrase "Status".
const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Port 0 lets the kernel choose a free port, and getsockname writes the chosen one back into
// address.
int LoopbackSocket(sockaddr_in& address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket() failed");
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("bind() failed");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return fd;
}

// One connection's bytes, plain or through its TLS session.
class Connection {
 public:
  // Without credentials the connection stays plain and every call goes straight to the socket.
  Connection(int fd, gnutls_certificate_credentials_t credentials) : fd_(fd) {
    if (!credentials) return;
    gnutls_init(&session_, GNUTLS_SERVER);
    gnutls_set_default_priority(session_);
    gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials);
    gnutls_transport_set_int(session_, fd);
    // Bounds the handshake, so a client that connects and stays silent cannot hold the thread
    // forever.
    gnutls_handshake_set_timeout(session_, GNUTLS_DEFAULT_HANDSHAKE_TIMEOUT);
  }
  ~Connection() {
    if (session_) gnutls_deinit(session_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A client that refuses the certificate ends the handshake here.
  bool Handshake() {
    if (!session_) return true;
    int result;
    // Non-fatal results such as an interrupted call are retried, and a fatal one, for example the
    // client's alert, returns false.
    do {
      result = gnutls_handshake(session_);
    } while (result < 0 && !gnutls_error_is_fatal(result));
    return result == 0;
  }
  // GnuTLS may hold decrypted bytes that were already read from the socket, which a poll on the
  // descriptor would not report. Serve checks this before it waits.
  bool Buffered() const { return session_ && gnutls_record_check_pending(session_) > 0; }
  ssize_t Receive(char* buffer, std::size_t size) {
    if (!session_) return ::recv(fd_, buffer, size, 0);
    ssize_t n;
    do {
      // Transient codes are retried. A return of 0 at end of stream or a negative GnuTLS error
      // both make Serve stop.
      n = gnutls_record_recv(session_, buffer, size);
    } while (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED);
    return n;
  }
  bool Send(const std::string& bytes) {
    if (!session_) return UniqueFd::SendAll(fd_, bytes);
    std::size_t sent = 0;
    // A partial send resumes from the offset already sent.
    while (sent < bytes.size()) {
      const ssize_t n = gnutls_record_send(session_, bytes.data() + sent, bytes.size() - sent);
      if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  gnutls_session_t session_ = nullptr;
};

}  // namespace

void HttpServer::MakeCertificate() {
  // A fresh key and a certificate for 127.0.0.1 that signs itself, valid from an hour ago.
  gnutls_x509_privkey_t key;
  gnutls_x509_crt_t certificate;
  gnutls_x509_privkey_init(&key);
  gnutls_x509_crt_init(&certificate);
  bool made = gnutls_x509_privkey_generate(
                  key, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0) == 0;
  const time_t now = ::time(nullptr);
  const unsigned char serial[] = {0x01, 0x23, 0x45, 0x67};
  const unsigned char loopback[] = {127, 0, 0, 1};
  const char* failure = nullptr;
  made = made && gnutls_x509_crt_set_version(certificate, 3) == 0 &&
         gnutls_x509_crt_set_serial(certificate, serial, sizeof serial) == 0 &&
         gnutls_x509_crt_set_activation_time(certificate, now - 3600) == 0 &&
         gnutls_x509_crt_set_expiration_time(certificate, now + 86400) == 0 &&
         gnutls_x509_crt_set_dn(certificate, "CN=127.0.0.1", &failure) == 0 &&
         gnutls_x509_crt_set_subject_alt_name(certificate, GNUTLS_SAN_IPADDRESS, loopback,
                                              sizeof loopback, GNUTLS_FSAN_SET) == 0 &&
         gnutls_x509_crt_set_key(certificate, key) == 0 &&
         gnutls_x509_crt_set_basic_constraints(certificate, 0, -1) == 0 &&
         gnutls_x509_crt_set_key_usage(certificate, GNUTLS_KEY_DIGITAL_SIGNATURE) == 0 &&
         gnutls_x509_crt_sign2(certificate, certificate, key, GNUTLS_DIG_SHA256, 0) == 0 &&
         gnutls_certificate_allocate_credentials(&credentials_) == 0 &&
         gnutls_certificate_set_x509_key(credentials_, &certificate, 1, key) == 0;
  gnutls_x509_crt_deinit(certificate);
  gnutls_x509_privkey_deinit(key);
  if (!made) throw std::runtime_error("cannot make the test certificate");
}

// tls_ decides the scheme that Url gives.
HttpServer::HttpServer(Tls tls) : tls_(tls == Tls::SelfSigned) {
  if (tls_) MakeCertificate();
  sockaddr_in address;
  listener_ = LoopbackSocket(address);
  port_ = ntohs(address.sin_port);
  // The pipe made here is the wake pipe that every poll in this file also watches.
  if (::listen(listener_, 64) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("listen() failed");
  acceptor_ = std::thread(&HttpServer::Accept, this);
}

HttpServer::~HttpServer() {
  // One byte that is never read wakes every thread's poll for good.
  (void)!::write(wake_[1], "x", 1);
  // The acceptor is joined first, so no client thread or descriptor can be added after the lock
  // below.
  acceptor_.join();
  std::vector<std::thread> clients;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Shutting down the sockets wakes Serve threads blocked on them. Each Serve still closes its
    // own descriptor. The threads are swapped out so that they are joined without the lock, which
    // each Serve takes at its end.
    for (int fd : clientFds_) ::shutdown(fd, SHUT_RDWR);
    clients.swap(clients_);
  }
  for (auto& client : clients) client.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
  if (credentials_) gnutls_certificate_free_credentials(credentials_);
}

int HttpServer::ClosedPort() {
  sockaddr_in address;
  // Bound but never listening, and held until the process ends: the port refuses connections,
  // and no server of a test running beside this one can be given it meanwhile.
  LoopbackSocket(address);
  return ntohs(address.sin_port);
}

void HttpServer::Route(const std::string& target, Response response) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A later route for the same target replaces the earlier one.
  routes_[target] = std::move(response);
}

void HttpServer::Page(const std::string& target, const std::string& html) {
  Response response;
  response.body = html;
  Route(target, std::move(response));
}

void HttpServer::Redirect(const std::string& target, const std::string& location, int status) {
  Response response;
  response.status = status;
  response.headers.emplace_back("Location", location);
  Route(target, std::move(response));
}

std::string HttpServer::Url(const std::string& target) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<std::string> HttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::optional<std::string> HttpServer::CookieSentWith(const std::string& target) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Searches backwards for the latest request with exactly this target, query included. It gives
  // "" if that request sent no Cookie header, and nullopt if the target was never requested.
  for (std::size_t i = requests_.size(); i-- > 0;)
    if (requests_[i] == target) return cookies_[i];
  return std::nullopt;
}

HttpServer::Response HttpServer::Find(const std::string& target) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = routes_.find(target);
  // Falls back to the path without the query: /a?x=1 uses the route /a unless /a?x=1 itself has a
  // route. Without a '?', substr takes the whole target and repeats the same lookup.
  if (found == routes_.end()) found = routes_.find(target.substr(0, target.find('?')));
  if (found != routes_.end()) return found->second;
  Response missing;
  missing.status = 404;
  missing.body = "<html><head><title>Not found</title></head><body>Not found</body></html>";
  return missing;
}

// Returns true only when fd is readable. A timeout, an error or any event on the wake pipe returns
// false, and since the wake byte is never read, every later call then returns false at once.
bool HttpServer::WaitReadable(int fd, int timeoutMs) const {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (true) {
    const int n = ::poll(fds, 2, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (fds[1].revents) return false;  // shutting down
    return true;
  }
}

void HttpServer::Accept() {
  while (WaitReadable(listener_, -1)) {
    // A failed accept is skipped, and the loop waits again.
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    clientFds_.push_back(client);
    // The descriptor is recorded under the lock, so the destructor can shut it down.
    clients_.emplace_back(&HttpServer::Serve, this, client);
  }
}

void HttpServer::Serve(int client) {
  Connection connection(client, credentials_);
  std::string buffer;
  // A failed handshake goes straight to the cleanup at done.
  bool open = !tls_ || connection.Handshake();
  while (open) {
    // Read one request head, then its body if it announces one.
    std::size_t headEnd;
    // Bytes after the head stay in buffer, for the body and for the next request on the same
    // connection.
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!connection.Buffered() && !WaitReadable(client, -1)) goto done;
      char chunk[4096];
      const ssize_t n = connection.Receive(chunk, sizeof chunk);
      if (n <= 0) goto done;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    {
      const std::string head = buffer.substr(0, headEnd);
      buffer.erase(0, headEnd + 4);
      std::istringstream lines(head);
      std::string method, target, version, line;
      // The request line is split on whitespace, and the getline below drops whatever is left of
      // that line.
      lines >> method >> target >> version;
      std::getline(lines, line);
      std::size_t bodyLength = 0;
      std::string cookie;
      while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string lower = TextRules::AsciiLower(line);
        // Header names are matched in lower case. The value is taken from the original line after
        // the 15 characters of "content-length:".
        if (lower.rfind("content-length:", 0) == 0) bodyLength = std::stoul(line.substr(15));
        if (lower.rfind("cookie:", 0) == 0) {
          // 7 is the length of "cookie:", and leading spaces are skipped. When there are several
          // Cookie headers, the last one wins.
          const std::size_t value = line.find_first_not_of(' ', 7);
          cookie = value == std::string::npos ? "" : line.substr(value);
        }
        // The current request is still answered, with Connection: close, and then the loop ends.
        if (lower.rfind("connection:", 0) == 0 && lower.find("close") != std::string::npos)
          open = false;
      }
      while (buffer.size() < bodyLength) {
        if (!connection.Buffered() && !WaitReadable(client, -1)) goto done;
        char chunk[4096];
        const ssize_t n = connection.Receive(chunk, sizeof chunk);
        if (n <= 0) goto done;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      // The body is discarded. Only the target and the cookie are recorded.
      buffer.erase(0, bodyLength);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before routing, so requests that end in a 404 or a cut-short delay appear too.
        requests_.push_back(target);
        cookies_.push_back(cookie);
      }

      // Find copies the Response under the lock, so the routes may change while this reply is
      // being built.
      const Response response = Find(target);
      if (response.delayMs > 0) {
        // Sleeps in poll so that the server's end cuts the wait short.
        pollfd wake = {wake_[0], POLLIN, 0};
        // poll returns nonzero only when the wake pipe signals, and then the connection ends
        // without a reply.
        if (::poll(&wake, 1, response.delayMs) != 0) goto done;
      }
      std::string reply =
          "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
      reply += "Content-Type: " + response.contentType + "\r\n";
      reply += "Cache-Control: no-store\r\n";
      for (const auto& [name, value] : response.headers) reply += name + ": " + value + "\r\n";
      if (!open) reply += "Connection: close\r\n";
      // HEAD, 204 and 304 replies carry no body and announce a Content-Length of 0.
      const bool bodyless = method == "HEAD" || response.status == 204 || response.status == 304;
      if (response.chunked && !bodyless) {
        reply += "Transfer-Encoding: chunked\r\n\r\n";
        // Chunks hold at most 4096 bytes and give their size in hex. A 5000-byte body goes out as
        // "1000" with 4096 bytes, then "388" with 904 bytes, then the final "0" chunk.
        for (std::size_t at = 0; at < response.body.size(); at += 4096) {
          const std::string piece = response.body.substr(at, 4096);
          std::ostringstream size;
          size << std::hex << piece.size();
          reply += size.str() + "\r\n" + piece + "\r\n";
        }
        reply += "0\r\n\r\n";
      } else {
        reply +=
            "Content-Length: " + std::to_string(bodyless ? 0 : response.body.size()) + "\r\n\r\n";
        // With a drip, the head announces the full length, and the body follows byte by byte
        // below.
        if (!bodyless && response.dripMs <= 0) reply += response.body;
      }
      // A failed send leaves the loop and falls through to the cleanup at done.
      if (!connection.Send(reply)) break;
      if (response.dripMs > 0 && !bodyless && !response.chunked) {
        // One byte goes out per dripMs. The wake pipe or a failed send ends the connection.
        for (const char c : response.body) {
          pollfd wake = {wake_[0], POLLIN, 0};
          if (::poll(&wake, 1, response.dripMs) != 0 || !connection.Send(std::string(1, c)))
            goto done;
        }
      }
    }
  }
// Every exit path removes the descriptor under the lock before closing it, so the destructor never
// shuts down a descriptor that this thread has already closed.
done : {
  std::lock_guard<std::mutex> lock(mutex_);
  clientFds_.erase(std::remove(clientFds_.begin(), clientFds_.end(), client), clientFds_.end());
}
  ::close(client);
}

}  // namespace tarvik::test
