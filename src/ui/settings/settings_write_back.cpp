/*
 * Writes the Settings page's edits into the engine. It compares the JSON of the page's copy before
 * and after drawing, then merges only the top-level keys that changed into the engine's current
 * settings.
 */
#include "ui/settings/settings_write_back.hpp"

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "model/json/json_reader.hpp"
#include "model/json/settings_json.hpp"

namespace qvn {

namespace {

std::string settings_text(const Settings& settings) {
    std::string text;
    write_settings_json(settings, text);
    return text;
}

}  // namespace

bool write_back_settings(Engine& engine, const Settings& before, const Settings& after) {
    const std::string before_text = settings_text(before);
    const std::string after_text = settings_text(after);
    if (before_text == after_text) return false;
    // With exceptions off, bad input parses to a discarded value, which the object check below
    // turns into a no-op.
    const nlohmann::json before_json = nlohmann::json::parse(before_text, nullptr, false);
    const nlohmann::json after_json = nlohmann::json::parse(after_text, nullptr, false);
    if (!before_json.is_object() || !after_json.is_object()) return false;

    std::lock_guard lock(engine.state_mutex);
    nlohmann::json merged = nlohmann::json::parse(settings_text(engine.state.settings), nullptr, false);
    if (!merged.is_object()) return false;
    for (const auto& [key, value] : after_json.items()) {
        // New or changed keys overwrite the engine's values, and all others keep what the engine
        // holds now, such as a theme changed meanwhile. A key missing from the page's copy stays
        // in the engine, and nested values are replaced whole.
        if (!before_json.contains(key) || before_json.at(key) != value) merged[key] = value;
    }
    const std::string merged_text = merged.dump();  // the reader keeps a view of it
    JsonReader reader(merged_text);
    Result<Settings> settings = read_settings_json(reader);
    // If the merged JSON does not read back as Settings, the engine is left untouched.
    if (!settings) return false;
    engine.state.settings = std::move(*settings);
    engine.state.dirty = true;
    return true;
}

}  // namespace qvn
