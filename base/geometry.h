// Integer sizes and rectangles in pixels, as windows and pictures measure them.
#pragma once

struct CSize {
  int cx = 0;  // width
  int cy = 0;  // height
  bool operator==(const CSize&) const = default;
};

// Window coordinates: y grows downwards, right and bottom are exclusive.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const CRect&) const = default;
};
