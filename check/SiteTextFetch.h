#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>
#include <sigc++/trackable.h>

#include <functional>
#include <memory>
#include <string>

#include "check/HttpClient.h"
#include "check/SiteTexts.h"

namespace tarvik {

// The project's own page fetched for its texts, as politely as the check looks at a catalogue:
// the check's user agent, size and time limits, robots.txt of each origin first (a page it
// forbids is not fetched), the spacing between two requests to one origin, a few redirects.
class SiteTextFetch : public sigc::trackable {
 public:
  struct Options {
    HttpClient::Limits limits;
    int spacingMs = 250;
    int maxRedirects = 5;
    std::string proxy;  // see HttpClient
    SiteTexts::Limits texts;
  };
  struct Result {
    bool found = false;  // the texts hold something
    SiteTexts texts;
    std::string address;  // the page the texts are from, after redirects
    std::string message;  // for a person (Russian), when nothing was found
    std::string note;     // for a person, beside texts found: the page was read only in part
  };

  explicit SiteTextFetch(Options options);
  SiteTextFetch() : SiteTextFetch(Options()) {}
  ~SiteTextFetch();
  SiteTextFetch(const SiteTextFetch&) = delete;
  SiteTextFetch& operator=(const SiteTextFetch&) = delete;

  // Starts on the profile's address (which may lack its scheme). When that is no address to
  // fetch, says why and starts nothing; otherwise returns "" and signal_done follows from the
  // main loop, once.
  std::string Start(const std::string& address);
  // Ends the fetch under way; no signal_done follows.
  void Cancel();
  bool Running() const { return static_cast<bool>(client_); }

  sigc::signal<void(const Result&)>& signal_done() { return done_; }

 private:
  void Fetch(const std::string& address, int hops);
  void Robots(const std::string& address, int hops, const HttpClient::Answer& answer);
  void Page(const std::string& address, int hops, const HttpClient::Answer& answer);
  void Later(int ms, std::function<void()> work);
  void Finish(Result result);
  void Fail(const std::string& message);

  Options options_;
  std::unique_ptr<HttpClient> client_;
  std::string start_;
  std::string robotsOrigin_;  // whose robots.txt was read last
  sigc::connection wait_;
  sigc::signal<void(const Result&)> done_;
};

}  // namespace tarvik
