#pragma once
// Turns a dialog template into pixel geometry for a given font.
//
// Dialog units follow the font: a horizontal unit is a quarter of the average
// character width, a vertical unit an eighth of the font height. Templates are
// often drawn for a narrower font than the one in use, so a control whose text
// needs more room is widened to it; controls to its right on the same rows move
// along to keep their gap, and the dialog grows by what then sticks out.

#include <span>
#include <vector>

#include "app/dialog_template.h"

namespace Rozideve {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

struct DialogGeometry {
    int width = 0, height = 0;
    std::vector<PixelRect> controls;  // in template order
};

struct FontUnits {
    double averageCharWidth = 0;  // pixels
    double height = 0;            // pixels
};

// `neededWidths` holds, per control in template order, the pixel width its
// content needs (0 when any width will do).
DialogGeometry LayOutDialog(const DialogTemplate& dialog, FontUnits font, std::span<const int> neededWidths);

}  // namespace Rozideve
