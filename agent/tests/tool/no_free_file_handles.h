#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace agent::test {

// While alive, the process may open no further file: the next open fails with
// EMFILE for every user, root included, which no permission bit achieves.
// Whatever runs meanwhile must need no new thread (a new thread opens its
// event dispatcher's wake-up handle), so warm the thread pool up first.
class NoFreeFileHandles
{
public:
    NoFreeFileHandles()
    {
        ::getrlimit(RLIMIT_NOFILE, &_saved);
        // The lowest free descriptor is the one the next open would take.
        const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (next >= 0)
            ::close(next);
        rlimit low = _saved;
        low.rlim_cur = rlim_t(next < 0 ? 0 : next);
        _active = next >= 0 && ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~NoFreeFileHandles() { ::setrlimit(RLIMIT_NOFILE, &_saved); }
    NoFreeFileHandles(const NoFreeFileHandles &) = delete;
    NoFreeFileHandles &operator=(const NoFreeFileHandles &) = delete;

    bool active() const { return _active; }

private:
    rlimit _saved{};
    bool _active = false;
};

} // namespace agent::test
