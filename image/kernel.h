// A 3×3 kernel: nine weights k0..k8. k0 is the centre; "upper" means the row above on the
// screen, which is row y + 1 because rows are stored bottom-up:
//   k1 (x−1, y+1)  k2 (x, y+1)  k3 (x+1, y+1)
//   k4 (x−1, y)    k0 (x, y)    k5 (x+1, y)
//   k6 (x−1, y−1)  k7 (x, y−1)  k8 (x+1, y−1)
#pragma once

#include <array>
#include <string>

using CKernel = std::array<double, 9>;

// The kernel dialog's own starting weights, also a view's kernel before any preset.
constexpr CKernel kInitialKernel = {1.5, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

enum class EKernelPreset { Edge, Sharpen, Emboss, Blur, Average };

struct CKernelPreset {
  const char* title;
  CKernel weights;
};

// The five presets. Average is 0.111 everywhere, not 1/9: its weights sum to 0.999.
inline const CKernelPreset& KernelPreset(EKernelPreset preset) {
  static const CKernelPreset kPresets[] = {
      {"Edge Detection", {4.0, 0, -1.0, 0, -1.0, -1.0, 0, -1.0, 0}},
      {"Sharpen", {5.0, 0, -1.0, 0, -1.0, -1.0, 0, -1.0, 0}},
      {"Emboss", {1.0, -1.0, 0, 0, 0, 0, 0, 0, 1.0}},
      {"Blur", {0.2, 0.05, 0.15, 0.05, 0.15, 0.15, 0.05, 0.15, 0.05}},
      {"Average", {0.111, 0.111, 0.111, 0.111, 0.111, 0.111, 0.111, 0.111, 0.111}},
  };
  return kPresets[static_cast<int>(preset)];
}
