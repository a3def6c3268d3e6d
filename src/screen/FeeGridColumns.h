#pragma once

#include <QColor>
#include <QString>
#include <array>

#include "fees/FeeLineTable.h"

// How one column of the fee grid looks. Widths are in twips; an invalid colour means the
// grid's default.
struct FeeGridColumn {
    QString caption;  // heading lines joined by "\r"
    int width;
    Qt::Alignment alignment;
    int maxChars;
    bool locked;
    QColor back;
    QColor text;
    bool visible;
    bool styledPerCell;  // lines with a negative total are coloured in this column
};

// Grid column c shows table column c + 1.
const std::array<FeeGridColumn, FeeLineTable::FeeGridColumns>& FeeGridLayout();

// The heading lines the grid shows.
constexpr int FeeGridHeadingLines = 3;
