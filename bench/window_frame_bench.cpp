// What one frame of the window costs: every cell drawn in the VGA font
// (the start-up fade and every palette change redraw them all) and the
// picture scaled into windows from 720x400 to 4K. Run by hand.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/window/cellraster.h"
#include "platform/window/psffont.h"
#include "platform/window/viewport.h"

namespace {

// Falls back to a computed pattern when the console font cannot be read or converted, so the
// benchmark still runs; the error text is dropped.
VgaGlyphs fontOrPattern() {
    VgaGlyphs glyphs;
    PsfFont font;
    std::string error;
    if (readPsfFile(defaultConsoleFont, font, error) && vgaGlyphsFromFont(font, glyphs, error)) return glyphs;
    // Overwrites all 256 glyphs of 16 rows, keeping the low byte: c = 65, r = 2 gives 2029, stored
    // as 237.
    for (int c = 0; c < 256; c++)
        for (int r = 0; r < 16; r++) glyphs.rows[c][r] = static_cast<uint8_t>(c * 31 + r * 7);
    return glyphs;
}

void rasterWholeScreen(benchmark::State& state) {
    VgaGlyphs glyphs = fontOrPattern();
    uint8_t cells[screenRows][screenColumns][2];
    for (int r = 0; r < screenRows; r++)
        for (int c = 0; c < screenColumns; c++) {
            // Codes run from 32 to 231 and repeat every 200 cells.
            cells[r][c][0] = static_cast<uint8_t>(32 + (r * 80 + c) % 200);
            cells[r][c][1] = static_cast<uint8_t>(0x1F ^ c);
        }
    Pixel colours[16];
    // A grey ramp under full top bits: entry 15 is 0xFFF0F0F0.
    for (int i = 0; i < 16; i++) colours[i] = 0xFF000000u | static_cast<Pixel>(i * 0x101010);
    std::vector<Pixel> picture(screenWidth * screenHeight);
    for (auto _ : state) {
        rasterScreen(glyphs, cells, colours, picture.data());
        // Keeps the compiler from discarding pixels nobody reads.
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(rasterWholeScreen)->Unit(benchmark::kMicrosecond);

void scaleToWindow(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    // Allocated before the timed loop, so only scaling is measured; the cast makes the product
    // size_t arithmetic.
    std::vector<Pixel> picture(screenWidth * screenHeight, 0xFF123456), window(static_cast<size_t>(width) * height);
    Viewport viewport = fitViewport(width, height);
    for (auto _ : state) {
        scalePicture(picture.data(), viewport, window.data(), width, 0, 0, width, height);
        benchmark::DoNotOptimize(window.data());
    }
    state.counters["scale"] = viewport.scale;
}
// Each pair arrives as range(0), the width, and range(1), the height.
BENCHMARK(scaleToWindow)
    ->Args({720, 400})
    ->Args({1440, 800})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
