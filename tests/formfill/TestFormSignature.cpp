// A form's signature: the same form on two sites gives one, whatever their hosts and hidden
// tokens; another control, name, kind, order or action path gives another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formfill/FormSignature.h"

namespace {

using tarvik::ControlDescription;
using tarvik::FormSignature;

ControlDescription Control(const char* kind, const char* type, const char* name) {
  ControlDescription d;
  d.kind = kind;
  d.type = type;
  d.name = name;
  d.label = "whatever the site wrote";
  return d;
}

std::vector<ControlDescription> AddForm() {
  return {Control("input", "text", "url"),    Control("input", "hidden", "token_a1"),
          Control("input", "text", "title"),  Control("textarea", "textarea", "descr"),
          Control("select", "select", "cat"), Control("input", "submit", "go")};
}

TEST(FormSignature, TheSameFormOnAnotherSiteIsTheSameFormAnythingElseIsNot) {
  const FormSignature first(AddForm(), "/add.php");
  auto otherSite = AddForm();
  otherSite[1].name = "token_77";  // a token named per site
  otherSite[0].label = "Адрес";    // its own words
  EXPECT_EQ(FormSignature(otherSite, "/add.php").Key(), first.Key());
  EXPECT_EQ(first.Key().size(), 16u);

  auto renamed = AddForm();
  renamed[2].name = "name";
  auto rekinded = AddForm();
  rekinded[3] = Control("input", "text", "descr");
  auto reordered = AddForm();
  std::swap(reordered[0], reordered[2]);
  auto longer = AddForm();
  longer.push_back(Control("input", "text", "mail"));
  for (const auto& other :
       {FormSignature(renamed, "/add.php"), FormSignature(rekinded, "/add.php"),
        FormSignature(reordered, "/add.php"), FormSignature(longer, "/add.php"),
        FormSignature(AddForm(), "/catalog/add.php"), FormSignature(AddForm(), "")}) {
    EXPECT_NE(other.Key(), first.Key()) << other.Path();
  }
  // Names that run into each other do not make one form of two.
  EXPECT_NE(
      FormSignature({Control("input", "text", "ab"), Control("input", "text", "c")}, "/").Key(),
      FormSignature({Control("input", "text", "a"), Control("input", "text", "bc")}, "/").Key());
}

TEST(FormSignature, PositionsCountTheControlsItKeepsAndItReadsAsText) {
  const FormSignature s(AddForm(), "/add.php");
  EXPECT_EQ(s.PositionOf(0), 0);
  EXPECT_EQ(s.PositionOf(1), -1);  // the hidden token
  EXPECT_EQ(s.PositionOf(2), 1);
  EXPECT_EQ(s.PositionOf(5), 4);
  EXPECT_EQ(s.PositionOf(6), -1);
  EXPECT_EQ(s.Path(), "/add.php");
  const std::vector<std::string> controls = {"input text url", "input text title",
                                             "textarea textarea descr", "select select cat",
                                             "input submit go"};
  EXPECT_EQ(s.Controls(), controls);
}

}  // namespace
