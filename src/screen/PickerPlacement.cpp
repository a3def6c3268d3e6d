/*
 * Adds up window, frame and grid measures into the picker's position and size.
 */
#include "PickerPlacement.h"

namespace {

constexpr int ShownRows = 10;
constexpr int HeadingLines = 3;

}  // namespace

// The sums are kept in single precision, as the window's positions are.
PickerPlacement PlacePicker(const PickerPlacementInput& in) {
    PickerPlacement out{};
    out.left = float(in.frameLeft + in.gridLeft + in.hiddenWidth + 45 - 500);
    out.top = float(in.frameTop + in.gridTop + in.rowHeight * (in.shownRow + HeadingLines) + 130);
    out.width = in.nameWidth + in.kindWidth + 15;
    out.codeWidth = in.kindWidth;
    const int n = in.pickerRows;
    out.scrollBar = n > ShownRows;
    // With rows of 240, 4 rows give 960 - 12 = 948, and 11 rows give 2400 - 45 = 2355.
    out.height =
        out.scrollBar ? in.pickerRowHeight * ShownRows - 45 : in.pickerRowHeight * n - 3 * n;
    return out;
}
