#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace text {

// UTF-8 to GBK as code page 936 converts it, private-use characters included; a character
// it lacks, or a malformed byte, becomes "?".
Text Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8 as code page 936 converts it: every two-byte code gives a character, the
// user-defined areas and the open places private-use ones; a malformed byte becomes "?".
std::string GbkToUtf8(std::string_view gbk);

}  // namespace text
