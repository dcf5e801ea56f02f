#pragma once
// Dialog template 102: the converter dialog's controls in dialog units, in
// template order, which is also the tab order.

#include <cstddef>
#include <span>

namespace Rozideve {

enum class ControlKind { DefaultButton, Button, CheckBox, Edit, Static, ProgressBar };

// Control identifiers of the template; static texts without one use kNoControlId.
namespace ControlId {
inline constexpr int kConvert = 1;
inline constexpr int kExit = 2;
inline constexpr int kReverseComplement = 1000;
inline constexpr int kInputPath = 1001;
inline constexpr int kOpenFile = 1002;
inline constexpr int kChooseFile = 1003;
inline constexpr int kOutputPath = 1004;
inline constexpr int kIdentifier = 1005;
inline constexpr int kStatusLine = 1007;
inline constexpr int kProgress = 1008;
}  // namespace ControlId
inline constexpr int kNoControlId = -1;

// The captions above the fields have no identifier; these are their rows.
namespace CaptionRow {
inline constexpr size_t kInputPath = 7;
inline constexpr size_t kOutputPath = 8;
inline constexpr size_t kIdentifier = 10;
}  // namespace CaptionRow

struct TemplateControl {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, width, height;  // dialog units
};

struct DialogTemplate {
    const char* caption;
    int width, height;  // client area, dialog units
    std::span<const TemplateControl> controls;
};

const DialogTemplate& ConverterDialogTemplate();

}  // namespace Rozideve
