#include "app/Unit1.h"

#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <sigc++/adaptors/track_obj.h>

#include <utility>

#include "app/FailureDisplay.h"
#include "app/ShareCataloguesDialog.h"
#include "browser/AccessibleName.h"
#include "text/HandlerGuard.h"

// The window takes the bounds it has always had (1024 x 722 of the form's pixels) where the screen
// holds them: not centred.
TForm1::TForm1(const std::string& dataDir) : font_(*this, 1024, 722) {
  set_title("Tarvik");
  move(-4, -4);
  // Key preview: the window's handler runs before the focused control sees the key.
  signal_key_press_event().connect(sigc::mem_fun(*this, &TForm1::FormKeyDown), false);
  takeCatalogues.set_label(tarvik::ShareCataloguesDialog::kActionName);
  tarvik::AccessibleName::Set(takeCatalogues, "Взять новые каталоги из другого проекта");
  projectBar_.set_border_width(2);
  projectBar_.pack_start(projectChooser, Gtk::PACK_EXPAND_WIDGET);
  projectBar_.pack_start(takeCatalogues, Gtk::PACK_SHRINK);
  frame_.pack_start(projectBar_, Gtk::PACK_SHRINK);
  add(frame_);
  frame_.show_all();
  ShowView(std::make_unique<tarvik::ProjectView>(*this, dataDir, font_, settings_, &frame_));
  // Told once for the whole program, not by each part that keeps its settings there.
  if (!settings_.Problem().empty()) {
    Glib::signal_idle().connect_once(sigc::track_obj(
        [this] { tarvik::FailureDisplay::Inform(this, settings_.Problem()); }, *this));
  }
  // A switch goes through OpenProject, as any other would; the box and the settings follow it.
  projectControls_ = std::make_unique<tarvik::ProjectControls>(
      *this, projectChooser, projects_,
      [this](const std::string& folder) { return OpenProject(folder); },
      [this]() -> tarvik::Project& { return view_->Project(); });
  takeCatalogues.signal_clicked().connect([this] {
    tarvik::HandlerGuard::Run(
        [this](const std::string& message) { tarvik::FailureDisplay::Show(this, message); },
        [this] { projectControls_->TakeCatalogues(); });
  });
  // Once the window is up: the question about a copied folder has a window to stand over.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this, dataDir] {
        tarvik::HandlerGuard::Run(
            [this](const std::string& message) { tarvik::FailureDisplay::Show(this, message); },
            [this, dataDir] { projectControls_->Shown(dataDir); });
      },
      *this));
  // The timer runs from the window's creation to the end of the run.
  timer1_ = Glib::signal_timeout().connect(
      [this] {
        tarvik::HandlerGuard::Run(
            [this](const std::string& message) { tarvik::FailureDisplay::Show(this, message); },
            [this] { Timer1Timer(); });
        return true;
      },
      60000);
}

TForm1::~TForm1() { timer1_.disconnect(); }

void TForm1::ShowView(std::unique_ptr<tarvik::ProjectView> view) {
  view_ = std::move(view);
  if (form2_) view_->SetForm2(*form2_);
}

void TForm1::SetForm2(TForm2& form2) {
  form2_ = &form2;
  view_->SetForm2(form2);
}

bool TForm1::OpenProject(const std::string& dataDir) {
  if (!view_->MayClose()) return false;
  // A password saved just now is still on its way to the keyring; the profile it belongs to
  // goes with the view.
  while (view_->Profile().PasswordSaving()) g_main_context_iteration(nullptr, TRUE);
  // The old view goes before the new one is made: no part of the two is alive at once.
  view_.reset();
  ShowView(std::make_unique<tarvik::ProjectView>(*this, dataDir, font_, settings_, &frame_));
  return true;
}

bool TForm1::FormKeyDown(GdkEventKey* event) { return view_->KeyDown(event); }

bool TForm1::FormClose() { return view_->CloseTimeWork(); }

bool TForm1::on_delete_event(GdkEventAny*) {
  // The close-time work failed, or the user stays with the profile: the window stays open.
  if (!view_->MayClose()) return true;
  closed_ = true;
  hide();
  if (Gtk::Main::level() > 0) Gtk::Main::quit();
  return true;
}

void TForm1::Timer1Timer() { view_->Timer1Timer(); }
