/*
 * Holds back the release of a key that was pressed since the last frame started, until a frame has
 * seen it down. For example, press A, then release A: release_now returns false. The next
 * begin_frame finds A pressed since the frame, so it keeps A held and clears the press list. The
 * begin_frame after that returns A.
 */
#include "ui/key_tap_latch.hpp"

#include <algorithm>

namespace qvn {
namespace {

bool contains(const std::vector<int>& keys, int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

void remove(std::vector<int>& keys, int key) { std::erase(keys, key); }

}  // namespace

void KeyTapLatch::on_press(int key) {
    // Down again before its held release went out: it simply stays down.
    remove(held_, key);
    if (!contains(pressed_since_frame_, key)) pressed_since_frame_.push_back(key);
}

bool KeyTapLatch::release_now(int key) {
    if (!contains(pressed_since_frame_, key)) return true;
    if (!contains(held_, key)) held_.push_back(key);
    return false;
}

std::vector<int> KeyTapLatch::begin_frame() {
    std::vector<int> ready;
    for (const int key : held_) {
        if (!contains(pressed_since_frame_, key)) ready.push_back(key);
    }
    for (const int key : ready) remove(held_, key);
    pressed_since_frame_.clear();
    return ready;
}

}  // namespace qvn
