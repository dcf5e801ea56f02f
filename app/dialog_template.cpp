/*
 * Holds the converter dialog's controls as a constant table and hands it out by reference. The
 * table's order carries meaning: needed widths and pixel rectangles are matched to it by index,
 * and the caption rows in the header are indexes into it. The compiler checks those rows, so a
 * reordering that breaks a caption stops the build.
 */
#include "app/dialog_template.h"

#include <array>

namespace Rozideve {

namespace {

// Static storage matters here: kTemplate's span only refers to these elements and does not copy
// them.
constexpr std::array<TemplateControl, 13> kControls{{
    {ControlId::kConvert, ControlKind::DefaultButton, "Convert", 155, 86, 50, 14},
    {ControlId::kExit, ControlKind::Button, "Exit", 211, 86, 50, 14},
    {ControlId::kReverseComplement, ControlKind::CheckBox, "Use reverse complement", 157, 68, 95, 10},
    {ControlId::kInputPath, ControlKind::Edit, "", 7, 18, 186, 12},
    {ControlId::kOpenFile, ControlKind::Button, "Open File...", 205, 16, 54, 15},
    {ControlId::kChooseFile, ControlKind::Button, "Choose File...", 205, 44, 54, 15},
    {ControlId::kOutputPath, ControlKind::Edit, "", 7, 46, 186, 12},
    {kNoControlId, ControlKind::Static, "Input File (Aligned DNA sequences)", 7, 7, 114, 8},
    {kNoControlId, ControlKind::Static, "Output File", 7, 34, 36, 8},
    {ControlId::kIdentifier, ControlKind::Edit, "", 7, 72, 128, 12},
    {kNoControlId, ControlKind::Static, "Haplotype Identifier", 7, 60, 65, 8},
    // The status line shares its row with the progress of a run.
    {ControlId::kStatusLine, ControlKind::Static, "", 7, 88, 79, 8},
    {ControlId::kProgress, ControlKind::ProgressBar, "", 90, 88, 59, 8},
}};

// A caption is a static text without identifier, set above the field it names.
constexpr bool Captions(size_t row, int fieldId)
{
    const TemplateControl& caption = kControls[row];
    for (const TemplateControl& field : kControls)
        if (field.id == fieldId)
            return caption.id == kNoControlId && caption.kind == ControlKind::Static &&
                   caption.x == field.x && caption.y + caption.height <= field.y;
    // An identifier that is not in the table also fails the assertion below.
    return false;
}
// Row 7, for example, has x 7 and ends at y 7 + 8 = 15; the input field has x 7 and starts at y
// 18, so the check holds.
static_assert(Captions(CaptionRow::kInputPath, ControlId::kInputPath) &&
              Captions(CaptionRow::kOutputPath, ControlId::kOutputPath) &&
              Captions(CaptionRow::kIdentifier, ControlId::kIdentifier));

constexpr DialogTemplate kTemplate{"Rozideve", 268, 106, kControls};

}  // namespace

const DialogTemplate& ConverterDialogTemplate()
{
    return kTemplate;
}

}  // namespace Rozideve
