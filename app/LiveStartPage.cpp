#include "app/LiveStartPage.h"

#include <glibmm/main.h>

namespace tarvik {

LiveStartPage::LiveStartPage(TCppWebBrowser& browser, Catalogue& base) : browser_(browser) {
  watched_.push_back(browser.OnBeforeNavigate2().connect([this](const Glib::ustring& uri) {
    shown_ = uri.raw();
    loaded_ = false;
  }));
  watched_.push_back(browser.OnPageLoaded().connect(
      [this](const Glib::ustring& uri) { loaded_ = uri.raw() == shown_; }));
  // A start page that did not load is not kept trying.
  watched_.push_back(browser.OnLoadError().connect([this](const Glib::ustring&) {
    shown_.clear();
    loaded_ = false;
  }));
  watched_.push_back(base.signal_cell_changed().connect([this](int, int) { Changed(); }));
  watched_.push_back(base.signal_row_count_changed().connect([this](int, int) { Changed(); }));
  watched_.push_back(base.signal_column_replaced().connect([this](int) { Changed(); }));
}

LiveStartPage::~LiveStartPage() {
  timer_.disconnect();
  for (auto& connection : watched_) connection.disconnect();
}

void LiveStartPage::Changed() {
  if (timer_.connected() || shown_ != kAddress) return;
  timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &LiveStartPage::Due), kDelayMs);
}

bool LiveStartPage::Due() {
  if (shown_ != kAddress) return false;
  // A load of it under way may have been built before the change: once it is in, again.
  if (!loaded_) return true;
  ++reloads_;
  browser_.Navigate(kAddress);
  return false;
}

}  // namespace tarvik
