#pragma once

namespace tarvik {

// One control's lengths as the form gives them, in the form's pixels: its place in its panel, its
// size and its margins, whichever it was given. What they come to in the window's pixels depends
// only on the text's scale, so a control placed anew after the desktop's font has changed stands
// exactly where one placed at the start with that font stands.
class FormLengths {
 public:
  // A width or height the control keeps as its own.
  static constexpr int kOwn = -1;
  // A width left as it was set in the window's pixels.
  static constexpr int kAsSet = -2;

  struct Pixels {
    bool placed = false;
    int x = 0, y = 0;
    bool sized = false;
    int width = kOwn, height = kOwn;
    bool margins = false;
    int top = 0, start = 0, end = 0;
  };

  // A length of the form at `scale`.
  static int Scaled(double scale, int length);

  // At (x, y) in its panel; its size is measured from there.
  void Place(int x, int y, int width, int height);
  void Size(int width, int height);
  // Its height only: the width stays as set.
  void Height(int height);
  void Margins(int top, int start, int end);

  Pixels At(double scale) const;

 private:
  // A far edge is scaled as the place is, so that two controls side by side in the form stay side
  // by side, however the rounding falls.
  static int Extent(double scale, int start, int length);

  Pixels form_;
  int sizeX_ = 0, sizeY_ = 0;  // where the size is measured from
};

}  // namespace tarvik
