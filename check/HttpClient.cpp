/*
 * Runs GET requests on one shared libsoup session, each as a Transfer that owns itself and moves
 * from Get to Sent, then Headers, then ReadMore and Read in a loop, and ends in Finish or Fail.
 * The client keeps the set of live transfers so that CancelAll and the destructor can reach them;
 * a transfer whose client has gone frees itself without calling back. One timer holds two
 * deadlines in turn, connectMs until the head and then responseMs for the body. When it fires it
 * cancels the transfer, which Fail then reports as a time-out.
 */
#include "check/HttpClient.h"

#include <libsoup/soup.h>

#include <algorithm>

#include "text/GlibPtr.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

constexpr gsize kChunk = 64 * 1024;

// The specific I/O codes are tested before the resolver domain; any other error, TLS and proxy
// failures included, is kFailed.
HttpClient::Answer::Outcome OutcomeOf(const GError* error) {
  using O = HttpClient::Answer::Outcome;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) return O::kRefused;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return O::kTimedOut;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return O::kCancelled;
  if (error->domain == G_RESOLVER_ERROR) return O::kNoHost;
  return O::kFailed;
}

// What went wrong, in Russian; the system's own words follow in brackets.
std::string Reason(const GError* error) {
  std::string reason = "соединение не удалось";
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED))
    reason = "сервер не принимает соединений";
  else if (error->domain == G_RESOLVER_ERROR)
    reason = "имя сайта не найдено";
  else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
    reason = "нет ответа в отведённое время";
  else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    reason = "запрос прерван";
  else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE))
    reason = "сервер недоступен по сети";
  else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT))
    reason = "сервер оборвал соединение";
  else if (error->domain == G_TLS_ERROR)
    reason = "защищённое соединение не установлено";
  else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PROXY_FAILED) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PROXY_NOT_ALLOWED))
    reason = "прокси не пропустил запрос";
  else if (error->domain == SOUP_SESSION_ERROR)
    reason = "ответ сервера не по правилам HTTP";
  // The system's message is appended only when it is present and not empty.
  if (error->message && *error->message) reason += std::string(" (") + error->message + ")";
  return reason;
}

}  // namespace

// One request under way. It owns itself until libsoup's last callback, which may come after
// the client has gone: `client` is then null and nothing is reported.
struct HttpClient::Transfer {
  HttpClient* client = nullptr;
  Done done;
  GObjectPtr<SoupSession> session;
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  GObjectPtr<GInputStream> stream;
  Answer answer;
  std::string buffer;
  // Id of the pending timeout source, 0 when there is none; the timer clears it itself when it
  // fires, so Finish never removes a source that has already gone.
  guint deadline = 0;
  // Set by the timer so that the cancellation it causes is reported as kTimedOut rather than
  // kCancelled.
  bool timedOut = false;
  std::size_t maxBytes = 0;

  void Arm(int ms) {
    // Re-arming replaces the connect deadline with the response deadline instead of keeping both.
    if (deadline) g_source_remove(deadline);
    deadline = g_timeout_add(
        static_cast<guint>(ms),
        [](gpointer self) -> gboolean {
          auto* transfer = static_cast<Transfer*>(self);
          transfer->deadline = 0;
          transfer->timedOut = true;
          g_cancellable_cancel(transfer->cancellable.get());
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void Fail(const GError* error) {
    answer.outcome = timedOut ? Answer::Outcome::kTimedOut : OutcomeOf(error);
    answer.error = timedOut ? "нет ответа в отведённое время" : Reason(error);
    Finish();
  }

  void Finish() {
    if (deadline) g_source_remove(deadline);
    deadline = 0;
    // Handlers connected with this transfer as their data, such as wrote-headers, are removed
    // before the delete, so none of them can run with a freed transfer.
    if (message) g_signal_handlers_disconnect_by_data(message.get(), this);
    if (client) {
      client->transfers_.erase(this);
      // `done` and `answer` are moved out so that the transfer is freed before the callback runs;
      // the callback may then start a Get or destroy the client without ever meeting this
      // transfer.
      Done callback = std::move(done);
      Answer result = std::move(answer);
      delete this;
      callback(result);
      return;
    }
    delete this;
  }

  static void Sent(GObject* source, GAsyncResult* result, gpointer self) {
    auto* transfer = static_cast<Transfer*>(self);
    GError* error = nullptr;
    GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    // GErrorPtr takes ownership of the error, so it is freed on both paths after Fail has read it.
    GErrorPtr owned(error);
    if (!stream) {
      transfer->Fail(error);
      return;
    }
    transfer->stream.reset(stream);
    transfer->Headers();
  }

  void Headers() {
    Answer& a = answer;
    a.outcome = Answer::Outcome::kAnswered;
    a.status = static_cast<int>(soup_message_get_status(message.get()));
    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
    if (const char* location = soup_message_headers_get_one(headers, "Location"))
      a.location = location;
    if (const char* type = soup_message_headers_get_content_type(headers, nullptr))
      a.contentType = TextRules::AsciiLower(type);
    // A redirect finishes on its head alone: the body is never read and the caller decides on
    // `location`.
    if (a.status >= 300 && a.status < 400) {
      Finish();
      return;
    }
    // For any other content type the answer ends here with bodyRead left false.
    if (!Readable(a.contentType)) {
      Finish();
      return;
    }
    a.bodyRead = true;
    // Without a client there are no limits to read; the destructor has already cancelled the
    // cancellable, so the read that follows fails and ends the transfer.
    if (client) Arm(client->limits_.responseMs);
    ReadMore();
  }

  void ReadMore() {
    // The buffer is sized to a full chunk for each read; after it, only the first n bytes count.
    buffer.resize(kChunk);
    g_input_stream_read_async(stream.get(), buffer.data(), kChunk, G_PRIORITY_DEFAULT,
                              cancellable.get(), &Transfer::Read, this);
  }

  static void Read(GObject* source, GAsyncResult* result, gpointer self) {
    auto* transfer = static_cast<Transfer*>(self);
    GError* error = nullptr;
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
    GErrorPtr owned(error);
    if (n < 0) {
      transfer->Fail(error);
      return;
    }
    Answer& a = transfer->answer;
    // A read of zero bytes is the end of the stream: the body is complete and not cut.
    if (n == 0) {
      transfer->Finish();
      return;
    }
    // Never more than the bound is kept, not even for a moment.
    const std::size_t room = transfer->maxBytes - a.body.size();
    a.body.append(transfer->buffer.data(), std::min(room, static_cast<std::size_t>(n)));
    if (static_cast<std::size_t>(n) > room) {
      a.cut = true;
      transfer->Finish();
      return;
    }
    transfer->ReadMore();
  }
};

HttpClient::HttpClient(const std::string& userAgent, Limits limits, const std::string& proxy)
    : limits_(limits) {
  // The I/O time-out is a backstop; the transfer's own deadlines are the ones that count.
  const guint seconds = static_cast<guint>((limits.connectMs + limits.responseMs) / 1000 + 1);
  session_ = soup_session_new_with_options("user-agent", userAgent.c_str(), "timeout", seconds,
                                           "max-conns-per-host", 2, "max-conns", 64, nullptr);
  if (!proxy.empty()) {
    const char* const ignore[] = {"127.0.0.1", nullptr};
    GObjectPtr<GProxyResolver> resolver(
        g_simple_proxy_resolver_new(proxy.c_str(), const_cast<char**>(ignore)));
    soup_session_set_proxy_resolver(session_, resolver.get());
  }
  // Added only when it is absent, so the decoder is never installed twice; decoded bodies are what
  // maxBytes counts.
  if (!soup_session_has_feature(session_, SOUP_TYPE_CONTENT_DECODER))
    soup_session_add_feature_by_type(session_, SOUP_TYPE_CONTENT_DECODER);
}

HttpClient::~HttpClient() {
  // Each transfer is detached and cancelled, so its pending callbacks fail and it frees itself
  // without reporting; the set is cleared because those transfers no longer erase themselves from
  // it.
  for (Transfer* transfer : transfers_) {
    transfer->client = nullptr;
    g_cancellable_cancel(transfer->cancellable.get());
  }
  transfers_.clear();
  // Each transfer holds its own reference to the session, so the session outlives this unref until
  // the last transfer has gone.
  soup_session_abort(session_);
  g_object_unref(session_);
}

void HttpClient::CancelAll() {
  // The transfers stay registered and each still reports through `done`, as kCancelled unless its
  // deadline fired first.
  for (Transfer* transfer : transfers_) g_cancellable_cancel(transfer->cancellable.get());
}

bool HttpClient::Readable(const std::string& contentType) {
  // An empty type counts as readable, so a response without a Content-Type has its body read.
  return contentType.empty() || contentType == "text/html" ||
         contentType == "application/xhtml+xml" || contentType == "text/xml" ||
         contentType == "application/xml" || contentType == "text/plain";
}

void HttpClient::Get(const std::string& address, Done done) {
  auto* transfer = new Transfer;
  transfer->client = this;
  transfer->done = std::move(done);
  // The transfer's own session reference keeps the session alive for callbacks that arrive after
  // the client's destructor.
  transfer->session.reset(SOUP_SESSION(g_object_ref(session_)));
  transfer->maxBytes = limits_.maxBytes;
  SoupMessage* message = soup_message_new("GET", address.c_str());
  // soup_message_new gives null when the address cannot be parsed as a URI.
  if (!message) {
    // Reported from the main loop like every other answer.
    transfer->answer.outcome = Answer::Outcome::kFailed;
    transfer->answer.error = "адрес не читается";
    // The transfer is registered before the idle runs, so Finish erases it, and a destructor
    // called in between detaches it instead.
    transfers_.insert(transfer);
    g_idle_add(
        [](gpointer self) -> gboolean {
          static_cast<Transfer*>(self)->Finish();
          return G_SOURCE_REMOVE;
        },
        transfer);
    return;
  }
  transfer->message.reset(message);
  // Redirects come back as 3xx answers rather than being followed.
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  // When the request has gone out, which the spacing between requests runs from: noted once it
  // is written, so never before the site could have seen it.
  g_signal_connect(message, "wrote-headers", G_CALLBACK(+[](SoupMessage*, gpointer self) {
                     static_cast<Transfer*>(self)->answer.sentUs = g_get_monotonic_time();
                   }),
                   transfer);
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  // Asks for the same types that Readable accepts, preferring HTML.
  soup_message_headers_replace(headers, "Accept",
                               "text/html,application/xhtml+xml,application/xml;q=0.9,"
                               "text/plain;q=0.8");
  transfers_.insert(transfer);
  // The connect deadline runs from here until Headers re-arms the timer for the body.
  transfer->Arm(limits_.connectMs);
  soup_session_send_async(session_, message, G_PRIORITY_DEFAULT, transfer->cancellable.get(),
                          &Transfer::Sent, transfer);
}

}  // namespace tarvik
