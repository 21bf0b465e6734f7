#pragma once
// Questions through the desktop's dialog tool: zenity, else kdialog.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace qvn {

struct Question {
    std::string title;
    std::string text;
    std::string yes_label;  // empty: the tool's own "Yes"
    std::string no_label;   // empty: the tool's own "No"
};

// True for the first button, false for the second or a closed dialog. Fails with a sentence when
// there is no display or neither tool is installed, so that nobody is asked where nobody can see.
Result<bool> ask_question(const Question& question);

}  // namespace qvn
