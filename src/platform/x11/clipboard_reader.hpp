#pragma once
// Reads the CLIPBOARD selection on an X connection of its own, so that an owner that answers slowly
// or never costs at most the time limit, and a huge text at most the size cap. One reader serves
// one thread.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace qvn {

enum class ClipboardReadError {
    NoText,    // nobody owns the clipboard, or its owner offers no text
    TooLong,   // larger than the cap, or offered piecewise (INCR), which only large texts are
    TimedOut,  // the owner did not answer within the limit
};

struct ClipboardBytes {
    std::string bytes;
    bool latin1 = false;  // STRING (ISO-8859-1) rather than UTF8_STRING; UTF-8 is not checked here
};

class ClipboardReader {
public:
    // `display_name` none: the DISPLAY of the environment.
    static Result<std::unique_ptr<ClipboardReader>> open(const std::optional<std::string>& display_name = std::nullopt);
    ~ClipboardReader();
    ClipboardReader(const ClipboardReader&) = delete;
    ClipboardReader& operator=(const ClipboardReader&) = delete;

    // The clipboard's text as UTF8_STRING, else as STRING; at most `max_bytes` are ever read.
    Result<ClipboardBytes, ClipboardReadError> read_text(std::chrono::milliseconds limit, std::size_t max_bytes);

    struct Connection;

private:
    explicit ClipboardReader(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace qvn
