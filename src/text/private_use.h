#pragma once

#include <cstdint>
#include <optional>

namespace text {

// Code page 936 gives a character of the Unicode private-use area to every two-byte code that
// GBK leaves open: the three user-defined areas and the unassigned places among the defined
// characters. The system converter knows none of them, so without this table those codes
// would come back as "?" after a round trip through Unicode.

// The private-use character of the two-byte code `lead trail`; nothing when the code is a
// defined character or not a two-byte code at all.
std::optional<char32_t> PrivateUseOfCode(unsigned char lead, unsigned char trail);

// The two-byte code (lead byte high) of a private-use character; nothing for a character that
// code page 936 does not give to such a code.
std::optional<std::uint16_t> CodeOfPrivateUse(char32_t character);

}  // namespace text
