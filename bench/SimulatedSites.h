#pragma once

#include <string>
#include <vector>

#include "check/LinkVerdict.h"

namespace tarvik::bench {

// Catalogue sites made up from their number, answered by one loopback server in a process of its
// own (so that it takes neither the check's memory nor its main loop). Site i is
// "http://cat<i>.test/": about 30 pages (the home page, categories, a listing of new sites, the
// sites they list, a page robots.txt forbids), each answered after 20 to 80 ms, and a result word
// that follows from i. The check reaches them through the server as its proxy.
class SimulatedSites {
 public:
  // What the server saw of one request.
  struct Request {
    int site = -1;          // -1 for a host that is none of the sites
    std::string path;       // with its query
    int delayMs = 0;        // the answer time the site is meant to take
    double receivedMs = 0;  // monotonic clock, when the request's first bytes came
    double sentMs = 0;      // when the answer was written
    bool fresh = false;     // the first request of its connection
  };

  // With `wideLinks`, every page of every site instead links to that many pages of its site that
  // no page linked to before (a catalogue of endless listings), and the project is nowhere.
  explicit SimulatedSites(int count, int wideLinks = 0);
  ~SimulatedSites();  // stops the server if it still runs
  SimulatedSites(const SimulatedSites&) = delete;
  SimulatedSites& operator=(const SimulatedSites&) = delete;

  // Forks the server process: before the caller makes any thread or main loop.
  void Start();
  // Stops the server and returns what it saw, in the order it read the requests.
  std::vector<Request> Stop();

  int Port() const { return port_; }
  int Count() const { return count_; }
  static std::string Address(int site);
  static Verdict Expected(int site);
  // The spacing robots.txt asks for (0: none).
  static int CrawlDelayMs(int site);
  // Where robots.txt forbids the program to go.
  static bool Forbidden(const std::string& path);

 private:
  struct Answer {
    int status = 200;
    std::string type;
    std::string body;
    int delayMs = 0;
  };
  static Answer Make(int site, const std::string& path);
  static Answer MakeWide(int links, const std::string& path);
  static int SiteOf(const std::string& host);
  void Serve();
  void Client(int fd);

  int count_;
  int wideLinks_;
  int port_ = 0;
  int listener_ = -1;
  int control_ = -1;  // the parent's end: closing it tells the server to stop
  int pid_ = -1;
  std::string log_;  // the file the server writes its requests into
};

}  // namespace tarvik::bench
