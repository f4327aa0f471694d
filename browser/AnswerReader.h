#pragma once

#include <glib.h>
#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/AnswerRules.h"
#include "browser/CatalogueAnswer.h"
#include "browser/PageScript.h"
#include "browser/TCppWebBrowser.h"

namespace tarvik {

// Reads what a catalogue answered to a sent form: when the main frame has loaded a page it came
// to by sending a form (the redirects after it included), reads its visible text through a page
// script of its own and classifies it, then watches the page for a while and reads again when a
// script of the page writes its message later.
class AnswerReader {
 public:
  explicit AnswerReader(TCppWebBrowser& browser, const AnswerRules& rules = AnswerRules::Builtin());
  ~AnswerReader();
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;

  // Which loaded pages are read (the address of the page loaded): all of those a form led to,
  // until this is set.
  void SetScope(std::function<bool(const std::string& uri)> scope) { scope_ = std::move(scope); }

  // The answer of the page shown, once it was read; forgotten when another page starts.
  const std::optional<CatalogueAnswer>& Answer() const { return answer_; }
  // Drops the answer read and stops watching the page.
  void Forget();
  // Whether the page shown is being read or watched still.
  bool Reading() const { return reading_; }

  // Told each time the answer is read, and again when a later read of the same page tells
  // another one.
  sigc::signal<void(const CatalogueAnswer&)>& signal_read() { return read_; }

  // How long after the load a message written by the page's scripts still counts.
  static constexpr int kWatchMs = 2000;

  // The blocks of the page script's answer.
  static std::vector<AnswerRules::Block> Blocks(JSCValue* list);

 private:
  void Loaded(const Glib::ustring& uri);
  void Posted(JSCValue* message);
  void Classified(const std::vector<AnswerRules::Block>& blocks);
  void Read(unsigned page, gint64 watchUntil);
  void Watch(unsigned page, gint64 watchUntil);

  PageScript script_;
  const AnswerRules& rules_;
  std::function<bool(const std::string&)> scope_;
  std::optional<CatalogueAnswer> answer_;
  std::string address_;  // of the page shown, without its fragment
  unsigned page_ = 0;    // counts the main frame's addresses: an older page's answer is dropped
  bool formSent_ = false;
  bool reading_ = false;
  bool loaded_ = false;                                    // the page shown has loaded
  std::optional<std::vector<AnswerRules::Block>> posted_;  // what the page shown posted
  sigc::connection addressSignal_, loadedSignal_, message_;
  sigc::signal<void(const CatalogueAnswer&)> read_;
};

}  // namespace tarvik
