#pragma once
// A download's transient step text, shown in place of its status word.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine.hpp"

namespace qvn {

// Replaces the record's step text (dropped when the record is gone), then asks for a repaint.
void set_download_status_text(Engine& engine, std::uint64_t id, std::string text);

// Where the tool steps report their texts.
using ProgressSink = std::function<void(std::string)>;

}  // namespace qvn
