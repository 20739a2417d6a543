// Loaded with LD_PRELOAD by the board benchmark: every fsync and fdatasync
// takes 20 ms more, as on a slow SD card or a busy disk.
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr useconds_t kSyncDelayUs = 20'000;
}

extern "C" int fsync(int fd) {
    usleep(kSyncDelayUs);
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    usleep(kSyncDelayUs);
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}
