#pragma once

#include <string>
#include <vector>

namespace tarvik {

// One form control as a person reading the page sees it, reported by the page bridge. Texts are
// UTF-8 as the page has them; the classifier does its own folding.
struct ControlDescription {
  std::string kind;  // the element: "input", "textarea", "select"
  std::string type;  // an input's type as the browser reads it ("text", "password", ...)
  std::string name;
  std::string id;
  std::string autocomplete;
  std::string inputMode;  // what keyboard the page asks for: "url", "email", ...
  std::string placeholder;
  std::string title;
  std::string ariaLabel;
  int maxLength = -1;  // in UTF-16 code units, as the page counts them; -1: none
  std::string label;   // the text of its <label> (for= or wrapping) or aria-labelledby
  std::string before;  // the text just before it: the cell to its left, the words in front
  std::string after;   // the hint just after it on its line or in its cell
  std::string form;    // the surrounding form's role, name, id, class and action
  std::string action;  // where the form sends it, resolved; empty outside a form
  bool disabled = false;
  bool readOnly = false;
  bool visible = true;
  // Which form of the page it belongs to (controls outside any form: one group a document), and
  // the path that form sends to.
  int formIndex = -1;
  std::string formPath;
  // A list's options, as a person reads them; "" for a placeholder or a disabled option.
  std::vector<std::string> options;
  bool userChose = false;  // a list whose choice the user has made
};

}  // namespace tarvik
