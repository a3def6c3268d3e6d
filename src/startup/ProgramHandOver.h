#pragma once

// The suite's programs are started with the four tokens of the suite's command line alone. What
// the starting program has on screen reaches the started one in these environment variables, so
// that it opens where the clerk was working. Fee months are in the shown form (YYY/MM), classes
// are class keys.

// The printing program TF40140: the fee month and class of the fee screen.
inline constexpr char PrintFeeMonthVariable[] = "TF40140_FEE_YM";
inline constexpr char PrintClassVariable[] = "TF40140_CLASS_NO";

// The class overview TF40130: the fee month and class it opens on.
inline constexpr char ClassViewFeeMonthVariable[] = "TF40130_FEE_YM";
inline constexpr char ClassViewClassVariable[] = "TF40130_CLASS_NO";

// The fee screen TF40110, started from the class overview: the fee month, class and student it
// opens on.
inline constexpr char FeeScreenFeeMonthVariable[] = "TF40110_FEE_YM";
inline constexpr char FeeScreenClassVariable[] = "TF40110_CLASS_NO";
inline constexpr char FeeScreenStudentVariable[] = "TF40110_STUD_NO";
