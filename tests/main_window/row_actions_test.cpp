/*
 * Checks which hover buttons and context-menu entries a list row offers for each download status,
 * and which actions they carry. It also checks how the file-type badge text is taken from a file
 * name. with_status builds a fixed record that differs only in status. button_labels and
 * menu_labels reduce the results to label lists, with an empty menu label shown as "-" for a
 * separator.
 */
#include "ui/main_window/list/row_actions.hpp"

#include <gtest/gtest.h>

namespace qvn {
namespace {

Download with_status(Status status) {
    Download d;
    d.id = 7;
    d.status = status;
    d.url = "http://example.test/a.zip";
    d.dir = "/data/down";
    d.file_name = "a.zip";
    return d;
}

std::vector<std::string> button_labels(Status status) {
    std::vector<std::string> out;
    for (const RowButton& b : row_hover_buttons(with_status(status))) out.emplace_back(b.label);
    return out;
}

std::vector<std::string> menu_labels(Status status) {
    std::vector<std::string> out;
    for (const RowMenuItem& item : row_menu_items(with_status(status))) out.emplace_back(item.label.empty() ? "-" : item.label);
    return out;
}

TEST(RowButtons, PerStatus) {
    using V = std::vector<std::string>;
    // Only a queued row gets "Start now". Connecting and Downloading share the same buttons, and a
    // failed row gets two ways back.
    EXPECT_EQ(button_labels(Status::Queued), (V{"Start now", "Pause", "Remove from list"}));
    EXPECT_EQ(button_labels(Status::Connecting), (V{"Pause", "Remove from list"}));
    EXPECT_EQ(button_labels(Status::Downloading), (V{"Pause", "Remove from list"}));
    EXPECT_EQ(button_labels(Status::Paused), (V{"Resume", "Remove from list"}));
    EXPECT_EQ(button_labels(Status::Completed), (V{"Show in folder", "Remove from list"}));
    EXPECT_EQ(button_labels(Status::Failed), (V{"Retry", "Restart from scratch", "Remove from list"}));
}

// Retry carries action::Start, and only the restart button is warning-coloured. The hover Remove
// keeps the file.
TEST(RowButtons, FailedRowOffersRetryAndAWarningColouredRestart) {
    const auto buttons = row_hover_buttons(with_status(Status::Failed));
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<action::Start>(buttons[0].action));
    EXPECT_TRUE(std::holds_alternative<action::Restart>(buttons[1].action));
    EXPECT_TRUE(buttons[1].warning_colour);
    const auto* remove = std::get_if<action::Remove>(&buttons[2].action);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->delete_file);
}

// The menu uses title case, unlike the buttons. "Move to Queue" appears only for Paused and
// Failed, and "Delete File…" only for Completed, after the separator and Remove.
TEST(RowMenu, PerStatus) {
    using V = std::vector<std::string>;
    EXPECT_EQ(menu_labels(Status::Queued), (V{"Start Now", "Restart", "Copy Link", "-", "Remove from List"}));
    EXPECT_EQ(menu_labels(Status::Downloading), (V{"Pause", "Restart", "Copy Link", "-", "Remove from List"}));
    EXPECT_EQ(menu_labels(Status::Paused), (V{"Start Now", "Move to Queue", "Restart", "Copy Link", "-", "Remove from List"}));
    EXPECT_EQ(menu_labels(Status::Failed), (V{"Start Now", "Move to Queue", "Restart", "Copy Link", "-", "Remove from List"}));
    EXPECT_EQ(menu_labels(Status::Completed), (V{"Open", "Show in Folder", "Restart", "Copy Link", "-", "Remove from List",
                                                 "Delete File\u2026"}));
}

TEST(RowMenu, DeleteFileAsksForConfirmationAndOpenUsesThePath) {
    const auto items = row_menu_items(with_status(Status::Completed));
    // Each item's action is optional, so it is dereferenced before get_if. Open points at dir
    // joined with file_name.
    const auto* open = std::get_if<action::OpenFile>(&*items.front().action);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->path, std::filesystem::path("/data/down/a.zip"));
    // The last Completed item is marked danger and removes the record together with its file.
    EXPECT_TRUE(items.back().danger);
    const auto* remove = std::get_if<action::Remove>(&*items.back().action);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->delete_file);
}

// The badge is the last extension, upper-cased, including non-ASCII letters such as "été" becoming
// "ÉTÉ". A name with no dot, or an empty name, gives "FILE", and a trailing dot gives an empty
// badge. "jpeg2000" yields only "JPEG".
TEST(Badge, TextFromTheExtension) {
    struct Case {
        std::string name, badge;
    };
    for (const Case& c : {Case{"movie.final.MKV", "MKV"}, Case{"archive.tar.gz", "GZ"}, Case{"README", "FILE"},
                          Case{"photo.jpeg2000", "JPEG"}, Case{"ends.", ""}, Case{"", "FILE"},
                          Case{"doc.\u00e9t\u00e9s", "\u00c9T\u00c9S"}}) {
        EXPECT_EQ(badge_text(c.name), c.badge) << c.name;
    }
}

}  // namespace
}  // namespace qvn
