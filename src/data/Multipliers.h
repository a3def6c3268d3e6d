#pragma once

#include <array>
#include <cstdint>

// The eight multipliers of the statement checksum, positions 0 to 7. The program signs with
// them and the remote service checks with them, so this is the only copy of the table.
// Small values keep every sum far inside 64 bits for any statement the service accepts.
inline constexpr std::array<std::int16_t, 8> Multipliers = {29, 3, 17, 11, 5, 23, 7, 13};
