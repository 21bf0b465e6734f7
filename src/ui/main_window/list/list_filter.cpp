/*
 * Decides which downloads a sidebar view lists and in what order, counts them for the top bar,
 * picks the bar's width class and search width, case-maps text for searching, and works out which
 * rows of a scrolled list need drawing. visible_downloads passes each download through
 * filter_accepts, which checks the view, then the excluded id, then the lower-cased needle against
 * the lower-cased file name and URL. Case mapping uses a UTF-8 locale that is created on first use
 * and only read after that; if it cannot be created, only ASCII changes case.
 */
#include "ui/main_window/list/list_filter.hpp"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cwctype>

#include <fmt/format.h>

#include "model/text/utf8.hpp"

namespace qvn {

// Views numbered up to SidebarView::Other are category views and match when the download's
// category has the same number. Later views match by status. Any other view, such as Settings,
// lists nothing.
bool view_accepts(SidebarView view, const Download& download) {
    const auto value = static_cast<std::uint8_t>(view);
    if (value <= static_cast<std::uint8_t>(SidebarView::Other)) {
        return static_cast<std::uint8_t>(download.category) == value;
    }
    switch (view) {
        case SidebarView::AllDownloads:
            return true;
        case SidebarView::Downloading:
            return is_active(download.status);
        case SidebarView::Queue:
            return download.status == Status::Queued;
        case SidebarView::History:
            return download.status == Status::Completed;
        case SidebarView::Unfinished:
            return download.status == Status::Paused || download.status == Status::Failed;
        default:
            return false;
    }
}

// Each download increments its category slot and the All slot. It increments at most one status
// slot; a status outside these five cases adds to no status view. Connecting and Downloading also
// add to the active count.
ViewCounts count_views(std::span<const Download> downloads) {
    ViewCounts counts;
    for (const Download& d : downloads) {
        ++counts.by_view[static_cast<std::size_t>(d.category) % 7];
        ++counts.by_view[static_cast<std::size_t>(SidebarView::AllDownloads)];
        switch (d.status) {
            case Status::Connecting:
            case Status::Downloading:
                ++counts.by_view[static_cast<std::size_t>(SidebarView::Downloading)];
                ++counts.active;
                break;
            case Status::Queued:
                ++counts.by_view[static_cast<std::size_t>(SidebarView::Queue)];
                break;
            case Status::Completed:
                ++counts.by_view[static_cast<std::size_t>(SidebarView::History)];
                break;
            case Status::Paused:
            case Status::Failed:
                ++counts.by_view[static_cast<std::size_t>(SidebarView::Unfinished)];
                break;
        }
    }
    return counts;
}

std::size_t view_count(SidebarView view, std::span<const Download> downloads) {
    return static_cast<std::size_t>(
        std::ranges::count_if(downloads, [view](const Download& d) { return view_accepts(view, d); }));
}

std::size_t active_count(std::span<const Download> downloads) {
    return static_cast<std::size_t>(std::ranges::count_if(downloads, [](const Download& d) { return is_active(d.status); }));
}

std::string format_count_line(std::size_t count, std::size_t active) {
    const char* noun = count == 1 ? "item" : "items";
    if (active == 0) return fmt::format("{} {}", count, noun);
    return fmt::format("{} {} \u00b7 {} downloading", count, noun, active);
}

// The thresholds are inclusive: 674 gives class 0, 600 gives class 1 and 500 gives class 3.
int width_class(float available_width) {
    if (available_width >= 674.0f) return 0;
    if (available_width >= 592.0f) return 1;
    if (available_width >= 524.0f) return 2;
    return 3;
}

float search_field_width(int width_class) {
    switch (width_class) {
        case 0:
        case 1:
            return 218.0f;
        case 2:
            return 150.0f;
        default:
            return 120.0f;
    }
}

namespace {

// Walks the text one UTF-8 character at a time. Where character_length reports a negative length,
// that many bytes are copied unchanged, so malformed input keeps its bytes. Mapped ASCII results
// go back as one byte; other results are re-encoded with utf8::append.
template <class Map>
std::string map_case(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const int length = utf8::character_length(text.substr(pos));
        if (length < 0) {
            out.append(text.substr(pos, static_cast<std::size_t>(-length)));
            pos += static_cast<std::size_t>(-length);
            continue;
        }
        const char32_t c = utf8::next_code_point(text, pos);
        if (c < 0x80) {
            out += static_cast<char>(map(static_cast<wint_t>(c)));
        } else {
            utf8::append(out, static_cast<char32_t>(map(static_cast<wint_t>(c))));
        }
    }
    return out;
}

// The wide-character case maps follow the C library's tables for the whole of Unicode only
// under a UTF-8 locale; the process keeps its "C" locale for everything else.
struct Utf8CaseLocale {
    locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    ~Utf8CaseLocale() {
        if (locale != static_cast<locale_t>(nullptr)) freelocale(locale);
    }
};

// As a function-local static, the locale is created on the first call and freed at program exit.
const Utf8CaseLocale& case_locale() {
    static const Utf8CaseLocale locale;  // read-only after its thread-safe creation
    return locale;
}

}  // namespace

// With the UTF-8 locale, every code point goes through towlower_l. If newlocale failed, only ASCII
// is lower-cased using the process locale, and all other characters pass through unchanged.
std::string lower_case(std::string_view text) {
    const locale_t locale = case_locale().locale;
    return map_case(text, [locale](wint_t c) {
        return locale != static_cast<locale_t>(nullptr) ? towlower_l(c, locale) : (c < 0x80 ? std::towlower(c) : c);
    });
}

std::string upper_case(std::string_view text) {
    const locale_t locale = case_locale().locale;
    return map_case(text, [locale](wint_t c) {
        return locale != static_cast<locale_t>(nullptr) ? towupper_l(c, locale) : (c < 0x80 ? std::towupper(c) : c);
    });
}

// The needle must already be lower-cased, because it is matched as a substring of the lower-cased
// file name and then of the lower-cased URL. An empty needle accepts every download that passes
// the view and exclusion checks.
bool filter_accepts(const ListFilter& filter, const Download& download) {
    if (!view_accepts(filter.view, download)) return false;
    if (filter.excluded_id && *filter.excluded_id == download.id) return false;
    if (filter.needle.empty()) return true;
    if (lower_case(download.file_name).find(filter.needle) != std::string::npos) return true;
    return lower_case(download.url).find(filter.needle) != std::string::npos;
}

std::vector<const Download*> visible_downloads(std::span<const Download> downloads, const ListFilter& filter) {
    std::vector<const Download*> out;
    for (const Download& download : downloads) {
        if (filter_accepts(filter, download)) out.push_back(&download);
    }
    if (filter.view == SidebarView::History) {
        std::ranges::stable_sort(out, [](const Download* a, const Download* b) {
            // When either download lacks a finish time, a comes first only if a has one and b does
            // not. Unfinished downloads therefore sink to the end, and the stable sort keeps them
            // in list order.
            if (!a->finished || !b->finished) return a->finished.has_value() && !b->finished.has_value();
            return a->finished->instant > b->finished->instant;
        });
    } else {
        std::ranges::stable_sort(out, [](const Download* a, const Download* b) { return a->id > b->id; });
    }
    return out;
}

// The range runs from floor(top / pitch) to ceil(bottom / pitch) + 1, exclusive; if the end passes
// count, first moves back by the overshoot. With pitch 70, top 140, bottom 500 and 100 rows, the
// range is 2..9. With 8 rows, top 350 and bottom 710, the end 12 exceeds 8 by 4, so the range
// becomes 1..8.
RowRange visible_row_range(float viewport_top, float viewport_bottom, float pitch, std::size_t count) {
    if (count == 0 || pitch <= 0.0f) return {};
    const auto first_raw = static_cast<long long>(std::floor(std::max(0.0f, viewport_top) / pitch));
    long long last = static_cast<long long>(std::ceil(std::max(0.0f, viewport_bottom) / pitch)) + 1;
    long long first = first_raw;
    const auto n = static_cast<long long>(count);
    if (last > n) {
        first -= last - n;
        last = n;
    }
    first = std::clamp(first, 0LL, last);
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
}

}  // namespace qvn
