// A name put into a message of one line: shown as VisibleUtf8 shows it, with
// control characters as escapes ("\n", "\t", "\r", "\xNN"), so that a line
// break in a file name cannot break the message.
#pragma once

#include <string>
#include <string_view>

std::string VisibleLine(std::string_view text);
