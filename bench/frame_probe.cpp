// libqvn_frame_probe.so: counts the frames a GL program renders, for the window bench (make
// bench-window). Loaded with LD_PRELOAD, it stands in for glClear, which the window calls once for
// every frame it renders, and counts the calls in the file named by QVN_FRAME_PROBE (a 64-bit
// count, shared with the reader through a mapping, so reading it costs the program nothing).

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<std::int64_t>* frame_counter() {
    static std::atomic<std::int64_t>* const counter = []() -> std::atomic<std::int64_t>* {
        const char* path = std::getenv("QVN_FRAME_PROBE");
        if (path == nullptr) return nullptr;
        const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return nullptr;
        void* mapped = MAP_FAILED;
        if (::ftruncate(fd, sizeof(std::int64_t)) == 0) {
            mapped = ::mmap(nullptr, sizeof(std::int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        }
        ::close(fd);
        return mapped == MAP_FAILED ? nullptr : static_cast<std::atomic<std::int64_t>*>(mapped);
    }();
    return counter;
}

}  // namespace

extern "C" void glClear(unsigned int mask) {
    using Clear = void (*)(unsigned int);
    static const Clear real = reinterpret_cast<Clear>(::dlsym(RTLD_NEXT, "glClear"));
    if (auto* counter = frame_counter()) counter->fetch_add(1, std::memory_order_relaxed);
    if (real != nullptr) real(mask);
}
