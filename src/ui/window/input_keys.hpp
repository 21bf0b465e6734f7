#pragma once
// The key codes that index the toolkit's key state: the window's backend reports GLFW key codes,
// and the headless harness uses the same numbers.

namespace qvn {

inline constexpr int kKeyN = 78;        // GLFW_KEY_N
inline constexpr int kKeyV = 86;        // GLFW_KEY_V
inline constexpr int kKeyEscape = 256;  // GLFW_KEY_ESCAPE
inline constexpr int kKeyEnter = 257;   // GLFW_KEY_ENTER
inline constexpr int kKeyInsert = 260;  // GLFW_KEY_INSERT

}  // namespace qvn
