#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

typedef struct _SoupSession SoupSession;

namespace tarvik {

// One GET over libsoup 3, asynchronous on the thread's main context: no cookies, no cache, no
// redirects followed (the caller decides on each step), bodies of HTML, XML and plain text only,
// cut at a size, and deadlines for the connection and for the answer.
class HttpClient {
 public:
  struct Limits {
    int connectMs = 10000;                   // until the answer's head
    int responseMs = 20000;                  // for the body after the head
    std::size_t maxBytes = 2 * 1024 * 1024;  // after decompression
  };
  struct Answer {
    enum class Outcome { kAnswered, kRefused, kNoHost, kTimedOut, kFailed, kCancelled };
    Outcome outcome = Outcome::kFailed;
    int status = 0;
    std::string location;     // the Location header of a redirect
    std::string contentType;  // lower case, without parameters
    std::string body;         // read only for the types below
    bool bodyRead = false;    // false for other types: the body was not read at all
    bool cut = false;         // the body went past maxBytes and holds its first maxBytes
    std::string error;        // for the outcomes other than kAnswered, for a person (UTF-8)
    std::int64_t sentUs = 0;  // g_get_monotonic_time() once the request was written; 0: never
  };
  using Done = std::function<void(const Answer&)>;

  // `proxy`, when not empty, carries every request except those for 127.0.0.1 (tests name
  // sites by host and answer them all from one loopback server).
  HttpClient(const std::string& userAgent, Limits limits, const std::string& proxy = {});
  ~HttpClient();  // cancels what is under way; no `done` is called after it
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET of `address`; `done` comes from the main loop, exactly once (never from here).
  void Get(const std::string& address, Done done);
  void CancelAll();

  // Whether a content type is one whose body is read.
  static bool Readable(const std::string& contentType);

 private:
  struct Transfer;
  friend struct Transfer;

  SoupSession* session_;
  Limits limits_;
  std::set<Transfer*> transfers_;
};

}  // namespace tarvik
