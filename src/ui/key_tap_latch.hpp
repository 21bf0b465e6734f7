#pragma once
// The toolkit reads which keys are down when a frame starts, not the key events in between, so a
// key pressed and released between two frames would never be seen. The latch holds such a key's
// release back until a frame has seen the key down.

#include <vector>

namespace qvn {

class KeyTapLatch {
public:
    void on_press(int key);
    // Whether a release is passed on now; false holds it back until the next frame has started.
    bool release_now(int key);
    // Called as a frame starts, before the toolkit reads the keys: the held-back releases whose key
    // an earlier frame has seen down, to be passed on now.
    std::vector<int> begin_frame();
    // A release is still held back, so another frame must follow even without new input.
    bool holds_releases() const { return !held_.empty(); }

private:
    std::vector<int> pressed_since_frame_;
    std::vector<int> held_;
};

}  // namespace qvn
