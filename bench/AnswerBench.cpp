// How long the walk takes to know a catalogue's answer: every result page of the answer corpora is
// loaded as the answer to a posted form, from a loopback server of the benchmark's own, in a real
// web view with the real reader; the time runs from the main frame's load to the class being
// known (the first reading). Prints walk_answer_ms, the median in milliseconds (the aim: under
// 50).
#include <arpa/inet.h>
#include <glib.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/AnswerReader.h"
#include "browser/TCppWebBrowser.h"

namespace {

// Runs the default GLib main context without blocking until `done` holds or `limitMs` passes,
// sleeping 200 µs whenever nothing was dispatched so the wait does not spin; the final `done()`
// tells the caller whether it succeeded or timed out.
bool Pump(const std::function<bool()>& done, int limitMs = 20000) {
  const gint64 end = g_get_monotonic_time() + gint64(limitMs) * 1000;
  while (!done() && g_get_monotonic_time() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(200);
  }
  return done();
}

// Answers every request for a path with the page set for it, and closes the connection.
class PageServer {
 public:
  // The port in `address` is left zero, so the kernel picks a free loopback port, which
  // `getsockname` then reads back; the serving thread starts only after `port_` is set.
  PageServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 16);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // `stop_` is set before the listener is shut down, so when the blocked `accept4` in `Serve`
  // fails, the loop sees the flag and ends, and `join` returns.
  ~PageServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  // `Serve` reads the pages from its own thread, hence the lock; setting a path again replaces its
  // body.
  void Page(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_[path] = body;
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  // Serves one connection at a time: reads until the headers and the body announced by
  // Content-Length have arrived, or the peer closes, then answers 200 with the page for the
  // request's path.
  void Serve() {
    while (!stop_) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char buffer[4096];
      std::size_t headersEnd = std::string::npos;
      std::size_t length = 0;
      while (true) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
        if (headersEnd == std::string::npos) {
          headersEnd = request.find("\r\n\r\n");
          if (headersEnd != std::string::npos) {
            // The header is matched case-sensitively and only when it falls before the blank line;
            // 16 is the length of "Content-Length: ".
            const std::size_t at = request.find("Content-Length: ");
            if (at != std::string::npos && at < headersEnd)
              length = std::stoul(request.substr(at + 16));
          }
        }
        // For example, with the headers ending at offset 100 and a length of 5, reading stops once
        // 109 bytes are in.
        if (headersEnd != std::string::npos && request.size() >= headersEnd + 4 + length) break;
      }
      // The path is the text between the first two spaces of the request line, e.g. "POST
      // /result-3 HTTP/1.1" gives "/result-3"; any query string stays part of it.
      const std::size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      std::string body;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // `operator[]` gives an unknown path an empty body.
        body = pages_[path];
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                body;
      // `write` may take only part of the reply, so it is repeated from where it stopped.
      std::size_t done = 0;
      while (done < reply.size()) {
        const ssize_t n = ::write(client, reply.data() + done, reply.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(client);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::thread thread_;
};

struct CorpusPage {
  std::string file, kind, body;
};

// Reads `classes.tsv` in `dir`, one "file<TAB>kind" line per page, skipping empty lines and lines
// starting with '#', and loads each named file's bytes whole.
std::vector<CorpusPage> Corpus(const std::string& dir) {
  std::vector<CorpusPage> pages;
  std::ifstream list(dir + "/classes.tsv");
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    std::ifstream in(dir + "/" + line.substr(0, tab), std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    pages.push_back({line.substr(0, tab), line.substr(tab + 1), body.str()});
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarvik_bench_answer ANSWERS-DIRECTORY...\n");
    return 2;
  }
  std::vector<CorpusPage> pages;
  for (int i = 1; i < argc; ++i) {
    for (auto& page : Corpus(argv[i])) pages.push_back(std::move(page));
  }
  if (pages.empty()) {
    std::fprintf(stderr, "tarvik_bench_answer: no pages\n");
    return 1;
  }
  // GTK is given a count of one, so the directory arguments are never parsed as its options.
  int one = 1;
  Gtk::Main kit(one, argv);
  Gtk::Window window;
  window.set_default_size(900, 700);
  TCppWebBrowser browser(TCppWebBrowser::WebsiteData::Ephemeral);
  window.add(browser);
  window.show_all();
  PageServer server;

  // The load is timed before the reader hears of it.
  gint64 loadedAt = 0;
  browser.OnPageLoaded().connect([&](const Glib::ustring&) { loadedAt = g_get_monotonic_time(); });
  tarvik::AnswerReader reader(browser);
  gint64 readAt = 0;
  // `readAt` is reset for each page, so only the first reading after the submit is timed.
  reader.signal_read().connect([&](const tarvik::CatalogueAnswer&) {
    if (readAt == 0) readAt = g_get_monotonic_time();
  });

  std::vector<double> ms;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Each page gets paths of its own, so no earlier page's answer can be reused for it.
    const std::string form = "/form-" + std::to_string(i), result = "/result-" + std::to_string(i);
    server.Page(form, "<html><body><form method='post' action='" + result +
                          "'><input name='url' value='x'></form></body></html>");
    server.Page(result, pages[i].body);
    bool formLoaded = false;
    sigc::connection once =
        browser.OnPageLoaded().connect([&](const Glib::ustring&) { formLoaded = true; });
    browser.Navigate(server.Url(form));
    Pump([&] { return formLoaded; });
    once.disconnect();
    // Cleared after the form has loaded, so the form's own load and anything read from it do not
    // count.
    loadedAt = readAt = 0;
    webkit_web_view_evaluate_javascript(browser.View(), "document.forms[0].submit()", -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    // A page not read within the 20 s limit is reported and left out of the figures.
    if (!Pump([&] { return readAt != 0; })) {
      std::fprintf(stderr, "%s: not read\n", pages[i].file.c_str());
      continue;
    }
    // Monotonic time is in microseconds, so dividing by 1000 gives milliseconds.
    ms.push_back((readAt - loadedAt) / 1000.0);
    // The watch for a later message of the page's scripts ends before the next page.
    Pump([&] { return !reader.Reading(); });
  }
  std::sort(ms.begin(), ms.end());
  // The middle element after sorting; with an even count, this is the upper of the two, e.g. ms[2]
  // of four. It is -1 when no page was read.
  std::printf("walk_answer_ms %.1f\n", ms.empty() ? -1.0 : ms[ms.size() / 2]);
  std::fprintf(stderr, "walk_answer: %zu pages, the slowest %.1f ms\n", ms.size(),
               ms.empty() ? -1.0 : ms.back());
  return 0;
}
