#pragma once
// The clipboard for the window thread: copies go through the window toolkit's connection, which
// serves them to other programs while the loop runs; reads go through a connection of their own
// with a short time limit, so an owner that never answers cannot stop the window drawing. The
// text fields' paste and copy (the GUI context's clipboard functions) go the same ways.

#include <memory>
#include <optional>
#include <string>

#include "platform/x11/clipboard_reader.hpp"
#include "ui/clipboard/text_field_clipboard.hpp"
#include "ui/app/frame_services.hpp"

namespace qvn {

class GlfwClipboard final : public ClipboardText {
public:
    GlfwClipboard();
    GlfwClipboard(const GlfwClipboard&) = delete;
    GlfwClipboard& operator=(const GlfwClipboard&) = delete;

    // True only when the program owns the clipboard afterwards.
    bool copy_text(const std::string& text) override;
    std::optional<std::string> read_link() override;
    std::optional<std::string> take_text_field_paste() override { return text_fields_.take_paste(); }
    // The clipboard's text for a text field's paste: time-limited, at most kTextFieldPasteMaxBytes.
    std::optional<std::string> read_text();

    // Makes the current GUI context's text fields paste and copy through this object.
    void serve_text_fields() { text_fields_.serve(); }

private:
    ClipboardReader* reader();

    std::unique_ptr<ClipboardReader> reader_;  // opened at the first read
    TextFieldClipboard text_fields_;
};

}  // namespace qvn
