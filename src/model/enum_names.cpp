/*
 * Maps the stored enumerations to their variant texts and back through the header's name arrays,
 * whose positions equal the enumerator values, so an index and a cast are the whole mapping.
 */
#include "model/enum_names.hpp"

#include "model/json/json_texts.hpp"

namespace qvn {
namespace {

template <class Enum, std::size_t N>
Result<Enum> parse_name(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) return static_cast<Enum>(i);
    }
    // Fails with the message built from the rejected text and every accepted name.
    return fail(unknown_variant_message(text, names));
}

}  // namespace

// at() throws std::out_of_range for a value past the array rather than reading beyond it.
std::string_view media_mode_name(MediaMode mode) { return kMediaModeNames.at(static_cast<std::size_t>(mode)); }
std::string_view category_name(Category category) { return kCategoryNames.at(static_cast<std::size_t>(category)); }
std::string_view status_name(Status status) { return kStatusNames.at(static_cast<std::size_t>(status)); }

Result<MediaMode> parse_media_mode_name(std::string_view text) { return parse_name<MediaMode>(text, kMediaModeNames); }
Result<Category> parse_category_name(std::string_view text) { return parse_name<Category>(text, kCategoryNames); }
Result<Status> parse_status_name(std::string_view text) { return parse_name<Status>(text, kStatusNames); }

}  // namespace qvn
