#pragma once

// Where the code picker opens, all in twips: under the fee kind cell of the current line,
// as wide as the fee kind and fee name columns together.
struct PickerPlacementInput {
    double frameLeft, frameTop;  // the receivable frame, on the window
    double gridLeft, gridTop;    // the fee grid, in that frame
    double hiddenWidth;          // width of the fee grid's hidden first column
    double kindWidth;            // width of the fee kind column (the button's)
    double nameWidth;            // width of the fee name column right of it
    double rowHeight;            // the fee grid's row height
    int shownRow;                // the current line among the lines shown, 0 = top
    int pickerRows;              // rows of the list, its empty last row included
    double pickerRowHeight;
};

struct PickerPlacement {
    double left, top, width, height;
    double codeWidth;  // the code column; the name column takes the rest
    bool scrollBar;    // more rows than the list shows at once
};

PickerPlacement PlacePicker(const PickerPlacementInput& in);
