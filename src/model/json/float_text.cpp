#include "model/json/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace qvn {
namespace {

// The shortest round-trip digits of a value, with the decimal exponent of the first digit.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

template <class Float>
Decimal shortest_decimal(Float value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    (void)error;  // the buffer fits every finite value
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

    Decimal decimal;
    if (!text.empty() && text.front() == '-') {
        decimal.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') decimal.digits.push_back(c);
    }
    decimal.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    return decimal;
}

// Lays the digits out: plain notation while the integer part has at most `max_integer_digits`
// digits and the value is not below 10^-`max_leading_zeros`; exponent notation otherwise.
template <class Float>
std::string layout(Float value, int max_integer_digits, int max_leading_zeros) {
    std::string out;
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    const Decimal decimal = shortest_decimal(value);
    if (decimal.negative) out.push_back('-');

    const int length = static_cast<int>(decimal.digits.size());
    const int point = decimal.exponent + 1;  // digits before the decimal point
    const std::string& digits = decimal.digits;
    if (point >= length && point <= max_integer_digits) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (point > 0 && point <= max_integer_digits) {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (point <= 0 && -point < max_leading_zeros) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out.push_back(digits.front());
        if (length > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out += std::to_string(point - 1);
    }
    return out;
}

}  // namespace

std::string shortest_text(double value) { return layout(value, 16, 5); }

std::string shortest_text(float value) { return layout(value, 13, 6); }

std::string plain_text(double value) {
    constexpr int kUnlimited = std::numeric_limits<int>::max();
    return layout(value, kUnlimited, kUnlimited);
}

}  // namespace qvn
