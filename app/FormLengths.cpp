/*
 * Turns one control's recorded form lengths into window pixels by rounding each length times the
 * scale, with a size taken as the distance between two rounded edges.
 */
#include "app/FormLengths.h"

#include <cmath>

namespace tarvik {

int FormLengths::Scaled(double scale, int length) {
  return static_cast<int>(std::lround(length * scale));
}

int FormLengths::Extent(double scale, int start, int length) {
  // Negative lengths (kOwn, kAsSet) pass unscaled. At scale 1.5, x 10 and width 15 give 38 − 15 =
  // 23, so the control ends at pixel 38, where a neighbour at x 25 begins.
  return length < 0 ? length : Scaled(scale, start + length) - Scaled(scale, start);
}

void FormLengths::Place(int x, int y, int width, int height) {
  form_.placed = true;
  form_.x = x;
  form_.y = y;
  // Size() zeroes the size origin, so it is set only afterwards.
  Size(width, height);
  sizeX_ = x;
  sizeY_ = y;
}

void FormLengths::Size(int width, int height) {
  form_.sized = true;
  form_.width = width;
  form_.height = height;
  sizeX_ = 0;
  sizeY_ = 0;
}

void FormLengths::Height(int height) { Size(kAsSet, height); }

void FormLengths::Margins(int top, int start, int end) {
  form_.margins = true;
  form_.top = top;
  form_.start = start;
  form_.end = end;
}

FormLengths::Pixels FormLengths::At(double scale) const {
  Pixels p = form_;
  p.x = Scaled(scale, form_.x);
  p.y = Scaled(scale, form_.y);
  p.width = Extent(scale, sizeX_, form_.width);
  p.height = Extent(scale, sizeY_, form_.height);
  p.top = Scaled(scale, form_.top);
  p.start = Scaled(scale, form_.start);
  p.end = Scaled(scale, form_.end);
  return p;
}

}  // namespace tarvik
