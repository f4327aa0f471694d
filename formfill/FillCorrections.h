#pragma once

#include <glib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formfill/ControlDescription.h"
#include "formfill/FillSettings.h"
#include "formfill/FillShape.h"
#include "formfill/FillValue.h"
#include "formfill/FormSignature.h"
#include "profile/ProfileField.h"
#include "text/SettingsFile.h"

namespace tarvik {

// What the user taught by correcting a fill: for a form's signature, what each of its controls
// takes (a profile field, several joined, the first words of one), or that it stays empty. Kept
// between runs in a key file of its own beside the settings
// ($XDG_CONFIG_HOME/tarvik/corrections.ini), one group a form, that a person can read; it holds
// field names only, never a profile text. The file is replaced whole, never left half written, and
// what else it holds is kept.
class FillCorrections {
 public:
  // One control's lesson: what it takes; an empty shape when it is to stay empty.
  struct Lesson {
    bool taught = false;  // whether the user taught anything there
    FillShape shape;
  };

  explicit FillCorrections(std::string directory = FillSettings::DefaultDirectory());
  FillCorrections(const FillCorrections&) = delete;
  FillCorrections& operator=(const FillCorrections&) = delete;

  std::string File() const;

  // Reads the file; a missing file teaches nothing. A file that cannot be read or parsed teaches
  // nothing either, the text says why (empty when all went well), and it is never written over.
  std::string Load();
  // Whether corrections can be kept (the file was not found broken).
  bool Writable() const { return !unreadable_; }

  // What the user taught for the control at `position` (FormSignature::PositionOf) of `form`.
  Lesson Lookup(const FormSignature& form, int position) const;
  bool Knows(const FormSignature& form) const;
  // For each of a page's controls (in document order, their forms told apart by formIndex and
  // sending to formPath), what the user taught for its place in its form.
  std::vector<Lesson> LessonsFor(const std::vector<ControlDescription>& page) const;

  // Remembers the lesson, replacing an earlier one for that control; returns whether anything
  // changed. The password is never taught. Throws std::runtime_error with a message the user can
  // act on when the file cannot be written; what was kept before stays, in the file and here.
  bool Learn(const FormSignature& form, int position, const FillShape& shape);
  // Puts back what the control had before a lesson: `before` itself, or no lesson at all (the
  // form's group goes with its last one). Throws as Learn does.
  void Unlearn(const FormSignature& form, int position, const Lesson& before);
  // Forgets every lesson of `form`; returns whether there was any. Throws as Learn does.
  bool Forget(const FormSignature& form);

  // What the user's edit of a box teaches: `value` is what the box holds now, `filled` whether
  // the last fill wrote it, `filledText` what it wrote. A profile text (the password never),
  // whole, cut by the box's `maxLength`, or kept inside the user's own words, teaches its field;
  // texts joined word by word teach that shape (the name and the surname), and so does the
  // filled text cut to its first words. A filled box emptied, or rewritten into something else,
  // teaches that it stays empty; a filled text extended or shortened in a way none of that
  // tells never does, it teaches nothing. Anything else in a box the fill left teaches nothing.
  static Lesson FromEdit(const std::string& value, bool filled, int maxLength,
                         const ProfileTexts& profile, const std::string& filledText = {});

  // What a control gets: the lesson's shape, where the user taught one and the control is a
  // text box that may be written at all (never a password box); `classified` otherwise.
  static FillShape Heed(const Lesson& lesson, const ControlDescription& control,
                        std::optional<ProfileField> classified);

 private:
  using KeyFilePtr = GKeyFilePtr;

  KeyFilePtr Copy() const;
  void Put(const FormSignature& form, int position, const Lesson& lesson);
  void Save(KeyFilePtr next);

  std::string directory_;
  KeyFilePtr keys_;
  bool unreadable_ = false;
};

}  // namespace tarvik
