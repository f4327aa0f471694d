// The form as a whole: one box per profile text and form, the best evidenced, the first on a
// tie; a password and an e-mail also go into their confirmation.
#include "formfill/FormAssignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tarvik::FormAssignment;
using tarvik::ProfileField;
using C = FormAssignment::Candidate;

constexpr ProfileField kUrl = ProfileField::PURL;
constexpr ProfileField kName = ProfileField::PName;
constexpr ProfileField kMail = ProfileField::PMail;
constexpr ProfileField kPassword = ProfileField::PPassword;

TEST(FormAssignment, EachTextOncePerForm) {
  const struct {
    const char* what;
    std::vector<C> candidates;
    std::vector<bool> keep;
  } cases[] = {
      {"deep-link rows after the first stay empty",
       {{0, kName, 1, false}, {0, kUrl, 3, false}, {0, kName, 1, false}, {0, kUrl, 3, false}},
       {true, true, false, false}},
      {"the best evidence wins over the first",
       {{0, kUrl, 1, false}, {0, kUrl, 5, false}},
       {false, true}},
      {"the first wins a tie", {{0, kUrl, 3, false}, {0, kUrl, 3, false}}, {true, false}},
      {"each form has its own",
       {{0, kUrl, 3, false}, {1, kUrl, 3, false}, {1, kUrl, 3, false}},
       {true, true, false}},
      {"a password and its confirmation",
       {{0, kPassword, 6, false}, {0, kPassword, 6, true}, {0, kPassword, 6, false}},
       {true, true, false}},
      {"a second password box is its confirmation however it is worded",
       {{0, kPassword, 6, false}, {0, kPassword, 6, false}},
       {true, true}},
      {"an e-mail and its confirmation", {{0, kMail, 5, false}, {0, kMail, 5, true}}, {true, true}},
      {"a second e-mail that is no confirmation stays empty",
       {{0, kMail, 5, false}, {0, kMail, 5, false}},
       {true, false}},
      {"the confirmation is not taken for the e-mail itself",
       {{0, kMail, 1, false}, {0, kMail, 5, true}},
       {true, true}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormAssignment::Keep(c.candidates), c.keep) << c.what;
  }
}

}  // namespace
