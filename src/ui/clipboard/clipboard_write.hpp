#pragma once
// Putting a text on the clipboard from the window thread, through the window toolkit's connection,
// which keeps serving it to other programs while the window's loop runs (the window itself need
// not exist yet).

#include <chrono>
#include <functional>
#include <string>

namespace qvn {

inline constexpr int kClipboardWriteAttempts = 6;
inline constexpr std::chrono::milliseconds kClipboardWritePause{40};

using PauseFunction = std::function<void(std::chrono::milliseconds)>;

// `copy_text_to_clipboard`: true when the program owns the clipboard with `text` afterwards. Up to
// six attempts, with a pause of 40 ms after each failed one (the last included).
bool copy_text_to_clipboard(const std::string& text, const PauseFunction& pause = {});

}  // namespace qvn
