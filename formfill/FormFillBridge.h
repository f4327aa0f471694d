#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <map>
#include <string>

#include "browser/PageScript.h"
#include "browser/TCppWebBrowser.h"
#include "formfill/FillCorrections.h"
#include "formfill/FillValue.h"
#include "formfill/FormSignature.h"
#include "formfill/UserInputHook.h"
#include "formfill/UserInputWatch.h"

namespace tarvik {

// Fills the forms of the page shown in a browser from the profile. The form script, in a script
// world of its own (PageScript), reports the page's controls; the classifier picks a profile
// field for each, and only the chosen controls get their values, only now, only on http: and
// https: pages.
class FormFillBridge {
 public:
  // What a form of the page itself with a password box held as the user sent it: the box the
  // classifier takes for the login, the one for the e-mail, the first password box not empty.
  // Any of them may be empty. Never written to any log.
  struct SentAccount {
    std::string page;  // the address the browser showed as it was sent
    std::string login, email, password;
  };

  // `profile` is asked for the texts at fill time, so a fill uses the profile as it stands.
  // With `corrections`, fills follow what the user taught, and the user's edits of the page's
  // boxes teach it.
  FormFillBridge(TCppWebBrowser& browser, std::function<ProfileTexts()> profile,
                 FillCorrections* corrections = nullptr);
  ~FormFillBridge();
  FormFillBridge(const FormFillBridge&) = delete;
  FormFillBridge& operator=(const FormFillBridge&) = delete;

  // The profile's variants for a fill, and the one the record takes in turn (-1: none).
  struct Variants {
    ProfileVariants texts;
    int turn = -1;
  };
  // `variants` is asked at fill time, as the profile is; without it no variant is used.
  void SetVariants(std::function<Variants()> variants) { variants_ = std::move(variants); }

  // Fills every form of the page and of its frames of the same origin. The password goes only
  // into password boxes, and only when `withPassword`. The outcome comes through signal_filled.
  void Fill(bool withPassword);

  // After each fill: how many boxes got a new value (0 where the page is no web page, or did
  // not answer).
  sigc::signal<void(int)>& signal_filled() { return filled_; }

  // Just before the password goes into a page that is not https:, or into a form that sends to
  // another origin: what the status bar says about it (FillScope::PasswordWarning).
  sigc::signal<void(const std::string&)>& signal_password_warning() { return passwordWarning_; }
  // After a fill: the warning, when the password did go in there; empty otherwise.
  const std::string& PasswordWarning() const { return lastWarning_; }
  // After a fill: the captions of the boxes that looked like the profile's and got nothing
  // (FillPlan::Missed).
  const std::vector<std::string>& Missed() const { return lastMissed_; }
  // Forgets what the user taught for the forms of the page shown; the outcome comes through
  // signal_forgotten.
  void ForgetPageForms();
  // How many of the page's forms had lessons, now forgotten.
  sigc::signal<void(int)>& signal_forgotten() { return forgotten_; }
  // A lesson now kept: where, what the box had been taught before and what it is taught now.
  struct Learned {
    FormSignature form;
    int position = -1;
    FillCorrections::Lesson before, after;
    std::string box;  // what the page calls the box, short and printable; may be empty
  };
  // The user's edit of a box taught something new, now kept. Only an edit the user made counts:
  // the page must report a change that follows a key press, click or paste of the user's that
  // the view got from the window system, in that very box, and that nothing else changed since.
  sigc::signal<void(const Learned&)>& signal_learned() { return learned_; }
  // Puts back what the box had before `lesson`, that lesson only; whether it could. A failure
  // comes through signal_failed.
  bool Unlearn(const Learned& lesson);
  // A form with a password box of the page shown (not of a frame) is being sent.
  sigc::signal<void(const SentAccount&)>& signal_sent() { return sent_; }
  // A lesson could not be kept or forgotten: the message says why.
  sigc::signal<void(const std::string&)>& signal_failed() { return failed_; }

 private:
  struct Request {
    int id;
    bool withPassword;
    std::string uri;
  };

  void Reported(const Request& asked, const PageScript::Answer& answer);
  void Finished(int count, const std::string& warning = std::string(),
                std::vector<std::string> missed = {});
  void Input(JSCValue* input);
  void Edited(JSCValue* edit);
  void Forget(const PageScript::Answer& answer);
  void Sent(JSCValue* message);

  TCppWebBrowser& browser_;
  std::function<ProfileTexts()> profile_;
  std::function<Variants()> variants_;
  FillCorrections* corrections_;
  // Names the hand-over of the page's closed shadow roots to the form script.
  const std::string rootsKey_;
  PageScript script_;
  int lastRequest_ = 0;
  sigc::signal<void(int)> filled_;
  sigc::signal<void(const std::string&)> passwordWarning_;
  std::string lastWarning_;
  std::vector<std::string> lastMissed_;
  sigc::signal<void(int)> forgotten_;
  sigc::signal<void(const Learned&)> learned_;
  // Of the page shown (its script's token): for each box, whether a change of it was the user's,
  // and whether any was not.
  struct Trust {
    bool user = false;
    bool doubted = false;
  };
  std::string page_;
  std::map<int, Trust> boxes_;
  UserInputWatch inputs_;
  UserInputHook hook_;
  sigc::signal<void(const std::string&)> failed_;
  sigc::signal<void(const SentAccount&)> sent_;
  sigc::connection message_;
};

}  // namespace tarvik
