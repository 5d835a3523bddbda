// Painting a 1024 × 768 picture the way a view window does (over the picture's own bytes,
// flipped by the painter) into a window-sized surface. A frame at 60 Hz is 16.7 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "app/picture_image.h"
#include "image/image_buffer.h"

namespace {

void BM_PaintPicture(benchmark::State& state) {
  CImageBuffer dib;
  dib.Create(1024, 768);  // the test pattern
  QImage window(1100, 850, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&window);
    painter.fillRect(window.rect(), Qt::white);
    DrawPicture(painter, dib, QRectF(38, 41, 1024, 768));
    painter.end();
    benchmark::DoNotOptimize(window.constBits());
  }
}
BENCHMARK(BM_PaintPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
