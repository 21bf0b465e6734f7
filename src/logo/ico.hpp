#pragma once
// The logo as a Windows icon file whose seven images are PNG files.

#include <cstdint>
#include <vector>

namespace qvn {

// The sizes of the images in an icon file, in file order.
inline constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The bytes of an ICO file holding the logo in the given variant at every size of kIcoSizes.
std::vector<std::uint8_t> write_logo_ico(int variant);

}  // namespace qvn
