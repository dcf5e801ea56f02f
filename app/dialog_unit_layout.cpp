/*
 * Computes a dialog's pixel rectangles in three passes: convert the template's edges, find how far
 * each control must grow to its needed width, then push along what stands to the right. Which
 * control pushes which is decided in dialog units, so rounding to pixels cannot change it.
 */
#include "app/dialog_unit_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Rozideve {

namespace {

int ToPixels(int units, double base, int unitsPerBase)
{
    return static_cast<int>(std::lround(units * base / unitsPerBase));
}

bool RowsOverlap(const TemplateControl& a, const TemplateControl& b)
{
    // Strict comparisons: rows that merely touch, one ending at y 15 and the next starting there,
    // do not overlap.
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

DialogGeometry LayOutDialog(const DialogTemplate& dialog, FontUnits font, std::span<const int> neededWidths)
{
    const auto x = [&](int units) { return ToPixels(units, font.averageCharWidth, 4); };
    const auto y = [&](int units) { return ToPixels(units, font.height, 8); };

    const auto& controls = dialog.controls;
    const size_t count = controls.size();
    DialogGeometry result;
    result.width = x(dialog.width);
    result.height = y(dialog.height);
    result.controls.resize(count);

    // Edges are converted, not sizes, so that controls which meet in the
    // template still meet in pixels.
    int templateRight = 0;
    for (size_t i = 0; i < count; ++i) {
        const TemplateControl& c = controls[i];
        // With an average character width of 6, units 5 to 10 become pixels 8 to 15, a width of 7;
        // converting the width alone would give 8 and overlap the neighbour.
        result.controls[i] = {x(c.x), y(c.y), x(c.x + c.width) - x(c.x), y(c.y + c.height) - y(c.y)};
        templateRight = std::max(templateRight, result.controls[i].Right());
    }

    std::vector<int> growth(count, 0);
    // Controls beyond the end of neededWidths keep their template width, and none ever shrinks.
    for (size_t i = 0; i < count && i < neededWidths.size(); ++i)
        growth[i] = std::max(0, neededWidths[i] - result.controls[i].width);

    // Left to right, so a control's own shift is final before it passes it on.
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return controls[a].x < controls[b].x; });
    std::vector<int> shift(count, 0);
    for (size_t k = 0; k < count; ++k) {
        const size_t j = order[k];
        for (size_t m = 0; m < k; ++m) {
            const size_t i = order[m];
            const bool leftOfJ = controls[i].x + controls[i].width <= controls[j].x;
            // The largest push counts, not the sum, since controls to the left may stand above one
            // another.
            if (leftOfJ && RowsOverlap(controls[i], controls[j]))
                shift[j] = std::max(shift[j], shift[i] + growth[i]);
        }
        result.controls[j].x += shift[j];
        result.controls[j].width += growth[j];
    }

    // Starting from the template's right edge keeps the right margin and never narrows the dialog.
    int right = templateRight;
    for (const PixelRect& r : result.controls) right = std::max(right, r.Right());
    result.width += right - templateRight;
    return result;
}

}  // namespace Rozideve
