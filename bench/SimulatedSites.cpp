/*
 * Serves simulated catalogue sites over HTTP on a loopback port, from a child process forked by
 * Start. In the child, Serve starts threads that accept connections. Client parses each request
 * head, finds the site from the Host header or an absolute target, builds the page with Make or
 * MakeWide, waits the page's delay, sends it and records timings into a shared list. Stop closes
 * the parent's end of a pipe; the child then writes that list to a temporary file and exits, and
 * the parent reads the file back as Request values. Expected, CrawlDelayMs and Forbidden let the
 * caller check a run against what the sites contain.
 */
#include "bench/SimulatedSites.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "text/UniqueFd.h"

namespace tarvik::bench {

namespace {

// Each site has four category pages of five item pages each, so twenty item pages, one of which is
// the project's entry.
constexpr int kCategories = 4;
constexpr int kPerCategory = 5;

// Monotonic milliseconds, used for both the received and the sent stamps so the two can be
// compared.
double NowMs() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Gives each site and path a fixed value, so page delays are the same in every run.
unsigned Hash(int site, const std::string& path) {
  unsigned h = 2166136261u ^ static_cast<unsigned>(site) * 16777619u;
  for (const char c : path) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::string Link(const std::string& href, const std::string& text, const std::string& rel = {}) {
  return "<li><a href=\"" + href + "\"" + (rel.empty() ? "" : " rel=\"" + rel + "\"") + ">" + text +
         "</a></li>\n";
}

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body><h1>" + title + "</h1>\n" + body +
         "<p>Каталог полезных сайтов: добавьте свой сайт бесплатно.</p></body></html>\n";
}

// Shared by every client thread in the child, and written to the log only there.
std::mutex logMutex;
std::vector<SimulatedSites::Request> served;

}  // namespace

SimulatedSites::SimulatedSites(int count, int wideLinks) : count_(count), wideLinks_(wideLinks) {}

// Stops a child that is still running; the records Stop returns are dropped.
SimulatedSites::~SimulatedSites() {
  if (pid_ > 0) Stop();
}

std::string SimulatedSites::Address(int site) {
  return "http://cat" + std::to_string(site) + ".test/";
}

// site % 20 decides the verdict: 0 to 5 yes, 6 to 8 nofollow, 9 to 11 redirect, 12 to 16 no, 17 to
// 19 unreachable. For example, site 7 is nofollow and site 20 is yes.
Verdict SimulatedSites::Expected(int site) {
  const int share = site % 20;
  if (share < 6) return Verdict::kYes;
  if (share < 9) return Verdict::kNofollow;
  if (share < 12) return Verdict::kRedirect;
  if (share < 17) return Verdict::kNo;
  return Verdict::kUnreachable;
}

// Sites 7, 32, 57 and so on (one in 25) ask for 500 ms.
int SimulatedSites::CrawlDelayMs(int site) { return site % 25 == 7 ? 500 : 0; }

bool SimulatedSites::Forbidden(const std::string& path) { return path.rfind("/private/", 0) == 0; }

// "cat12.test" gives 12; "cat.test" and hosts not starting with "cat" give -1.
int SimulatedSites::SiteOf(const std::string& host) {
  if (host.rfind("cat", 0) != 0) return -1;
  const std::size_t dot = host.find(".test");
  if (dot == std::string::npos || dot <= 3) return -1;
  return std::atoi(host.substr(3, dot - 3).c_str());
}

SimulatedSites::Answer SimulatedSites::Make(int site, const std::string& path) {
  Answer answer;
  answer.type = "text/html; charset=utf-8";
  // Between 20 and 80 ms, fixed for each site and path.
  answer.delayMs = 20 + static_cast<int>(Hash(site, path) % 61);
  const Verdict verdict = Expected(site);
  // Unreachable sites answer 503 to every path, robots.txt included.
  if (verdict == Verdict::kUnreachable) {
    answer.status = 503;
    answer.body = Page("Сервис недоступен", "");
    return answer;
  }
  const std::string name = "Каталог №" + std::to_string(site);
  if (path == "/robots.txt") {
    answer.type = "text/plain";
    answer.body = "User-agent: *\nDisallow: /private/\n";
    if (const int delay = CrawlDelayMs(site))
      answer.body += "Crawl-delay: " + std::to_string(delay / 1000.0).substr(0, 3) + "\n";
    // One site in five lists a sitemap, and that sitemap lists the four category pages.
    if (site % 5 == 1) answer.body += "Sitemap: " + Address(site) + "sitemap.xml\n";
    return answer;
  }
  if (path == "/sitemap.xml" && site % 5 == 1) {
    answer.type = "application/xml";
    answer.body = "<?xml version=\"1.0\"?>\n<urlset>";
    for (int c = 1; c <= kCategories; ++c)
      answer.body += "<url><loc>" + Address(site) + "cat/" + std::to_string(c) + "</loc></url>";
    answer.body += "</urlset>\n";
    return answer;
  }
  if (path == "/") {
    std::string body = "<ul>";
    for (int c = 1; c <= kCategories; ++c)
      body += Link("/cat/" + std::to_string(c), "Категория " + std::to_string(c));
    body += Link("/new", "Новые сайты") + Link("/about", "О каталоге") +
            Link("/private/admin", "Вход для модератора");
    // Only "no" sites link to another host from the home page.
    if (verdict == Verdict::kNo) body += Link("http://nottarvik.example/", "Похожий сайт");
    answer.body = Page(name, body + "</ul>");
    return answer;
  }
  if (path == "/about") {
    answer.body = Page("О каталоге", "<p>Мы собираем сайты с 2009 года.</p>" + Link("/", name));
    return answer;
  }
  // For example, item(2, 3) is "/site/2-3".
  const auto item = [](int c, int j) {
    return "/site/" + std::to_string(c) + "-" + std::to_string(j);
  };
  if (path == "/new") {
    std::string body = "<ul>";
    for (int c = 1; c <= kCategories; ++c)
      body += Link(item(c, kPerCategory), "Сайт " + item(c, 5));
    answer.body = Page("Новые сайты", body + "</ul>");
    return answer;
  }
  for (int c = 1; c <= kCategories; ++c) {
    if (path == "/cat/" + std::to_string(c)) {
      std::string body = "<ul>";
      for (int j = 1; j <= kPerCategory; ++j) body += Link(item(c, j), "Сайт " + item(c, j));
      answer.body = Page("Категория " + std::to_string(c), body + Link("/", name) + "</ul>");
      return answer;
    }
    for (int j = 1; j <= kPerCategory; ++j) {
      if (path != item(c, j)) continue;
      // The page of the project's entry: which of the twenty it is follows from the site.
      std::string body = "<p>Описание сайта " + item(c, j) + ".</p><ul>";
      // Site 7 gives category 1 + 7 % 4 = 4 and item 1 + (7 / 4) % 5 = 2, so its entry is
      // "/site/4-2". Every item page carries the project's address inside an HTML comment, but
      // only the entry page of a yes, nofollow or redirect site has a real link.
      const bool entry =
          c == 1 + site % kCategories && j == 1 + (site / kCategories) % kPerCategory;
      if (entry && verdict == Verdict::kYes)
        body += Link("http://www.Tarvik.example/about", "Тарвик");
      else if (entry && verdict == Verdict::kNofollow)
        body += Link("https://tarvik.example/", "Тарвик", "nofollow");
      else if (entry && verdict == Verdict::kRedirect)
        body += Link("/go?url=http%3A%2F%2Ftarvik.example%2F", "Тарвик");
      answer.body =
          Page("Сайт " + item(c, j), body + Link("/cat/" + std::to_string(c), "Назад") +
                                         "</ul><!-- <a href=\"http://tarvik.example/\"> -->");
      return answer;
    }
  }
  // Any other path, such as /private/admin or /go, gets a 404.
  answer.status = 404;
  answer.body = Page("Нет такой страницы", "");
  return answer;
}

SimulatedSites::Answer SimulatedSites::MakeWide(int links, const std::string& path) {
  Answer answer;
  answer.type = "text/html; charset=utf-8";
  // Wide sites have no robots.txt and no sitemap. Every other path gets `links` links under its
  // own path followed by "-": "/" links to "/p-0" onward and "/p-5" links to "/p-5-0" onward, so
  // new pages never run out.
  if (path == "/robots.txt" || path == "/sitemap.xml") {
    answer.status = 404;
    return answer;
  }
  // Each page's links carry its own path: no two pages link to the same page.
  const std::string prefix = (path == "/" ? std::string("/p") : path) + "-";
  answer.body.reserve(static_cast<std::size_t>(links) * (prefix.size() + 24) + 64);
  answer.body = "<!DOCTYPE html><html><body><ul>\n";
  for (int i = 0; i < links; ++i)
    answer.body +=
        "<li><a href=\"" + prefix + std::to_string(i) + "\">" + std::to_string(i) + "</a>\n";
  answer.body += "</ul></body></html>\n";
  return answer;
}

void SimulatedSites::Start() {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port left at zero lets the kernel choose a free one, which getsockname then reads back.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 256) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("the sites' server cannot listen");
  port_ = ntohs(address.sin_port);
  // Only the name is kept. The child writes the file by that name when it stops.
  char pattern[] = "/tmp/tarvik-sites-XXXXXX";
  const int logFd = ::mkstemp(pattern);
  if (logFd < 0) throw std::runtime_error("no file for the server's log");
  ::close(logFd);
  log_ = pattern;
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe() failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork() failed");
  // The child closes the write end so that its read sees end of file once the parent closes its
  // own end. std::_Exit ends the child without running destructors or atexit handlers.
  if (pid_ == 0) {
    ::close(pipe[1]);
    control_ = pipe[0];
    Serve();
    std::_Exit(0);
  }
  ::close(pipe[0]);
  ::close(listener_);
  control_ = pipe[1];
}

// waitpid makes sure the child has finished writing the log before it is read. With pid_ set to
// -1, a second Stop or the destructor returns nothing.
std::vector<SimulatedSites::Request> SimulatedSites::Stop() {
  std::vector<Request> requests;
  if (pid_ <= 0) return requests;
  ::close(control_);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  std::ifstream in(log_);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Request request;
    // Fields are read with >>, so a path holding whitespace would shift the fields that follow.
    fields >> request.site >> request.path >> request.delayMs >> request.receivedMs >>
        request.sentMs >> request.fresh;
    requests.push_back(std::move(request));
  }
  ::unlink(log_.c_str());
  return requests;
}

void SimulatedSites::Serve() {
  // Threads that wait in accept() already: a new connection's first request is read at once,
  // not after a thread has been made for it. More of them than the check keeps connections.
  for (int i = 0; i < 160; ++i)
    std::thread([this] {
      while (true) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) Client(client);
      }
    }).detach();
  char byte;
  // Returns when the parent closes its end, retrying after signals.
  while (::read(control_, &byte, 1) < 0 && errno == EINTR) {
  }
  // The parent closed its end.
  std::lock_guard<std::mutex> lock(logMutex);
  std::FILE* out = std::fopen(log_.c_str(), "w");
  if (!out) return;
  for (const Request& r : served)
    std::fprintf(out, "%d\t%s\t%d\t%.3f\t%.3f\t%d\n", r.site, r.path.c_str(), r.delayMs,
                 r.receivedMs, r.sentMs, r.fresh ? 1 : 0);
  std::fclose(out);
}

void SimulatedSites::Client(int fd) {
  // The kernel's time of arrival, not the time this thread got to read it: on a busy machine the
  // two differ by tens of milliseconds, which would make the check look impolite.
  const int on = 1;
  // Asks the kernel to attach each packet's arrival time, taken from CLOCK_REALTIME, to recvmsg.
  const bool stamped = ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) == 0;
  std::string buffer;
  // A connection may carry several requests one after another; only the first is marked fresh.
  for (bool fresh = true;; fresh = false) {
    std::size_t end;
    double arrivedMs = 0;
    // Reads until a full head is in the buffer. Bytes past the head stay in the buffer for the
    // next request.
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
      char chunk[4096];
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
      iovec io = {chunk, sizeof chunk};
      msghdr message = {};
      message.msg_iov = &io;
      message.msg_iovlen = 1;
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      const ssize_t n = ::recvmsg(fd, &message, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(fd);
        return;
      }
      if (buffer.empty()) {
        arrivedMs = NowMs();
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); stamped && c; c = CMSG_NXTHDR(&message, c)) {
          if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
          timespec when, wall;
          std::memcpy(&when, CMSG_DATA(c), sizeof when);
          ::clock_gettime(CLOCK_REALTIME, &wall);
          const double late = (static_cast<double>(wall.tv_sec - when.tv_sec) * 1000.0 +
                               static_cast<double>(wall.tv_nsec - when.tv_nsec) / 1e6);
          // The kernel stamp is wall-clock time while arrivedMs is monotonic, so the stamp's age
          // is subtracted instead: a stamp 12 ms old gives now minus 12. A negative age counts as
          // zero.
          arrivedMs -= std::max(late, 0.0);
        }
      }
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    Request request;
    request.receivedMs = arrivedMs;
    request.fresh = fresh;
    const std::string head = buffer.substr(0, end);
    buffer.erase(0, end + 4);
    std::istringstream lines(head);
    std::string method, target, line, host;
    lines >> method >> target;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      // Takes the header value from its first non-space character; a trailing CR is trimmed below.
      if (line.size() > 5 && (line.compare(0, 5, "Host:") == 0 || line.compare(0, 5, "host:") == 0))
        host = line.substr(line.find_first_not_of(' ', 5));
    }
    std::string path = target;
    if (target.rfind("http://", 0) == 0) {
      const std::size_t slash = target.find('/', 7);
      host = target.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
      path = slash == std::string::npos ? "/" : target.substr(slash);
    }
    while (!host.empty() && (host.back() == '\r' || host.back() == ' ')) host.pop_back();
    // "cat3.test:80" becomes "cat3.test".
    if (const std::size_t colon = host.find(':'); colon != std::string::npos) host.resize(colon);
    request.site = SiteOf(host);
    request.path = path;
    // An unknown host gets a 404 after 20 ms. When wideLinks_ is set, every site serves the wide
    // pages.
    const Answer answer = request.site < 0 ? Answer{404, "text/plain", "no such site", 20}
                          : wideLinks_ > 0 ? MakeWide(wideLinks_, path)
                                           : Make(request.site, path);
    request.delayMs = answer.delayMs;
    // The delay runs on this connection's thread, so each connection answers one request at a
    // time.
    std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
    // Any non-200 answer uses the reason phrase "Status". Content-Length lets the client keep the
    // connection open for the next request.
    std::string reply =
        "HTTP/1.1 " + std::to_string(answer.status) + (answer.status == 200 ? " OK" : " Status") +
        "\r\nContent-Type: " + answer.type +
        "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body;
    const bool sent = UniqueFd::SendAll(fd, reply);
    // The request is logged even when sending fails, and the connection is then closed.
    request.sentMs = NowMs();
    {
      std::lock_guard<std::mutex> lock(logMutex);
      served.push_back(std::move(request));
    }
    if (!sent) break;
  }
  ::close(fd);
}

}  // namespace tarvik::bench
