#include <gtest/gtest.h>

#include <vector>

#include "profile/ProfileModel.h"

namespace tarvik {
namespace {

// Loaded texts are shown but unsaved only after the user changes one; a save clears it.
TEST(ProfileModel, OnlyTheUsersChangesAreUnsaved) {
  ProfileModel model;
  std::vector<ProfileField> changed;
  int unsavedChanges = 0;
  model.signal_text_changed().connect([&](ProfileField f) { changed.push_back(f); });
  model.signal_unsaved_changed().connect([&] { ++unsavedChanges; });

  model.Load(ProfileField::PName, "Проект");
  model.Load(ProfileField::PPassword, "secret");
  EXPECT_FALSE(model.Unsaved());
  EXPECT_EQ(model.Text(ProfileField::PName), "Проект");

  model.Set(ProfileField::PName, "Проект");  // the same text: no change
  EXPECT_FALSE(model.Unsaved());
  model.Set(ProfileField::PMail, "me@example.org");
  EXPECT_TRUE(model.Unsaved());
  model.Set(ProfileField::PMail, "you@example.org");
  EXPECT_EQ(unsavedChanges, 1);

  model.MarkSaved();
  EXPECT_FALSE(model.Unsaved());
  EXPECT_EQ(unsavedChanges, 2);
  EXPECT_EQ(changed, (std::vector<ProfileField>{ProfileField::PName, ProfileField::PPassword,
                                                ProfileField::PMail, ProfileField::PMail}));
}

}  // namespace
}  // namespace tarvik
