// Decimal formatting of the numbers that the statistics and the ASC writer show.
#pragma once

#include <cstdint>

// Writes the decimal digits of n (most significant first, no sign, no leading zeros; 0 is
// the single digit 0) and a terminating zero byte at dst. Writes at most 11 bytes.
// Returns the position just after the zero byte; a caller that appends more text backs
// up over it.
char* format_uint(uint32_t n, char* dst);

// Writes v as "<integer part>.<fraction digits>" at dst, without a terminator: the
// integer part in full, then one to six fraction digits, truncated (never rounded up),
// stopping early once the remaining fraction is exactly zero. 1.5 gives 1.5, 2.0 gives
// 2.0, 0.1f gives 0.100000, 1e9 gives 1000000000.0.
// A negative value (sign bit set, so -0.0 too) gets its "-" at dst[-1]: the caller
// leaves one byte of room before dst. NaN is written as 0.0 and an infinity as 0.0
// with its sign, since the text has no form for them.
// Writes at most 46 bytes from dst (39 integer digits of the largest float).
// Returns the position just after the last fraction digit.
char* format_float(float v, char* dst);
