#pragma once
// The shortest decimal text of a floating-point number that reads back as the same value.

#include <string>

namespace qvn {

// Plain notation with at least one digit after the point ("1.0", "1.15", "0.001") for ordinary
// magnitudes; exponent notation ("1e20", "1.5e-7") for very large or very small ones. The value
// must be finite.
std::string shortest_text(double value);
std::string shortest_text(float value);

// The same digits in plain notation only, always with a decimal point: 1e21 as
// "1000000000000000000000.0", 1.25e-7 as "0.000000125". Used where error texts quote a number.
std::string plain_text(double value);

}  // namespace qvn
