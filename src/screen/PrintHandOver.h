#pragma once

// The printing program is started with the four tokens of the suite's command line alone; the
// fee month and class on the fee screen reach it in these environment variables, so that it
// opens on the notices of the class the clerk was working on.
inline constexpr char PrintFeeMonthVariable[] = "TF40140_FEE_YM";  // shown form, YYY/MM
inline constexpr char PrintClassVariable[] = "TF40140_CLASS_NO";   // the class key
