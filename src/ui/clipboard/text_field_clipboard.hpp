#pragma once
// The text fields' paste and copy, served through the GUI context's clipboard functions from a
// clipboard of the program's choosing, with a note of what the fields pasted: the toolkit asks for
// the clipboard's text only when a text field pastes (Ctrl+V, Shift+Insert), so each answer it
// gets is a paste event.

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace qvn {

class TextFieldClipboard {
public:
    using ReadText = std::function<std::optional<std::string>()>;
    using WriteText = std::function<void(const char* text)>;

    TextFieldClipboard(ReadText read, WriteText write);
    // Gives the text fields back to the toolkit's own clipboard when they are still served here.
    ~TextFieldClipboard();
    TextFieldClipboard(const TextFieldClipboard&) = delete;
    TextFieldClipboard& operator=(const TextFieldClipboard&) = delete;

    // Makes the current GUI context's text fields paste and copy through this object.
    void serve();

    // The text of the first paste since the last call, if any.
    std::optional<std::string> take_paste() { return std::exchange(paste_event_, std::nullopt); }

private:
    static const char* paste_for_text_field(void* self);
    static void copy_from_text_field(void* self, const char* text);

    ReadText read_;
    WriteText write_;
    std::string pasted_;                      // the last text handed to a text field
    std::optional<std::string> paste_event_;  // the first paste not yet taken
    bool serving_ = false;
};

}  // namespace qvn
