// The folder buttons as a user presses them: Settings' "Change…" and the New Download window's
// "Choose…" open the desktop's folder picker at the folder shown, take the folder it answers,
// and say why when no picker could be opened.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_fixture.hpp"
#include "imgui.h"
#include "imgui_internal.h"
#include "ui/dialogs/folder_choice.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {
namespace {

using test::DialogFixture;

constexpr const char* kStartFolder = "/srv/dl";

// The Settings page reaches the desktop and the clock as the window run connects them.
void show_settings(DialogFixture& f) {
    f.app.settings_services.now = f.services.now;
    f.app.settings_services.pick_folder = [&f](const std::string& start, const std::shared_ptr<FolderChoice>& into) {
        pick_folder_into(f.desktop, start, into);
    };
    f.app.view = SidebarView::Settings;
    f.frame();
}

ImGuiWindow* settings_page() {
    for (ImGuiWindow* window : GImGui->Windows) {
        if (window->Active && std::string_view(window->Name).find("/settings-page_") != std::string_view::npos) {
            return window;
        }
    }
    return nullptr;
}

// "Change…" ends the Downloads card's first row, 14 before the page's right edge: clicked down
// that column until the picker is asked for.
bool press_change(DialogFixture& f) {
    const ImGuiWindow* page = settings_page();
    if (page == nullptr) return false;
    const float button_width = pill_button_size("Change\xe2\x80\xa6", false, 28.0f).x;
    const float x = page->Pos.x + settings_page_width(page->Size.x) - 14.0f - button_width / 2.0f;
    for (float y = page->Pos.y; y < page->Pos.y + 200.0f && f.desktop.calls.empty(); y += 6.0f) f.click({x, y});
    return !f.desktop.calls.empty();
}

std::string settings_folder(DialogFixture& f) {
    std::lock_guard lock(f.harness.engine->state_mutex);
    return f.harness.engine->state.settings.download_dir.string();
}

void show_new_download(DialogFixture& f) {
    f.open_with("");
    f.frame();
}

bool press_choose(DialogFixture& f) { return f.click_item("Choose\xe2\x80\xa6", 10.0f); }

std::string new_download_folder(DialogFixture& f) { return f.dialog().folder; }

struct Place {
    const char* name;
    void (*show)(DialogFixture&);
    bool (*press_folder_button)(DialogFixture&);
    std::string (*folder)(DialogFixture&);  // the folder the place holds now
};

const Place kPlaces[] = {
    {"Settings, Change\xe2\x80\xa6", show_settings, press_change, settings_folder},
    {"New Download, Choose\xe2\x80\xa6", show_new_download, press_choose, new_download_folder},
};

struct Answer {
    const char* what;
    FolderPick pick;
    std::string folder_after;
    std::optional<std::string> toast;
};

TEST(FolderButtons, TakeTheChosenFolderAndSayWhenNoPickerCouldOpen) {
    const Answer answers[] = {
        {"no picker installed", fail(std::string(kNoFolderPicker)), kStartFolder,
         "Couldn't open a folder picker: install zenity or kdialog"},
        {"a folder chosen", std::optional<std::filesystem::path>("/home/me/Videos"), "/home/me/Videos", std::nullopt},
        {"cancelled", std::optional<std::filesystem::path>(), kStartFolder, std::nullopt},
    };
    for (const Place& place : kPlaces) {
        for (const Answer& answer : answers) {
            SCOPED_TRACE(testing::Message() << place.name << ", " << answer.what);
            DialogFixture f;
            f.set_engine([](EngineState& s) {
                s.settings.download_dir = kStartFolder;
                s.settings.category_folders = false;
            });
            f.desktop.pick_answer = answer.pick;
            place.show(f);
            ASSERT_EQ(place.folder(f), kStartFolder);

            ASSERT_TRUE(place.press_folder_button(f)) << "the button was not found";
            f.frame();
            f.frame();
            EXPECT_EQ(f.desktop.calls, std::vector<std::string>{std::string("pick ") + kStartFolder});
            EXPECT_EQ(place.folder(f), answer.folder_after);
            if (answer.toast) {
                ASSERT_TRUE(f.app.toast.has_value()) << "no toast";
                EXPECT_EQ(f.app.toast->text, *answer.toast);
                EXPECT_EQ(f.app.toast->shown_at, f.now_value);
            } else {
                EXPECT_FALSE(f.app.toast.has_value()) << (f.app.toast ? f.app.toast->text : "");
            }
        }
    }
}

}  // namespace
}  // namespace qvn
