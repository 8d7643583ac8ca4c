// tavrio-reaper <program> [arguments...]
//
// Runs one command between the app and the command's shell. As the child
// subreaper of everything below it, it adopts what the command orphans, also
// processes that left its session and cleared their environment, so nothing
// the command started reaches init while the reaper stands. It ends that tree
// when the shell has ended, when its standard input (a pipe the app holds)
// reaches its end or breaks (so the app's end ends it, however it ends), on SIGTERM, SIGINT or SIGHUP, and when the thread
// of the app that started it goes. It exits as the shell did.
//
// Plain POSIX and Linux calls only: it runs before and beside the app's own code.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <unordered_map>
#include <vector>

namespace {

struct ReaperState
{
    pid_t self = 0;
    pid_t shell = 0;
    bool shellEnded = false;
    int shellStatus = 0;
};

// Collects every child that has ended; false once no child is left.
bool reapEnded(ReaperState &state)
{
    for (;;) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            if (pid == state.shell) {
                state.shellEnded = true;
                state.shellStatus = status;
            }
            continue;
        }
        if (pid == 0)
            return true;
        if (errno == EINTR)
            continue;
        return errno != ECHILD;
    }
}

// The parent and run state of one process from /proc/<pid>/stat.
bool readParent(pid_t pid, pid_t &parent, bool &zombie)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[1024];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return false;
    text[size] = '\0';
    // The command name may hold blanks and parentheses; the fields follow the last ")".
    const char *close = std::strrchr(text, ')');
    if (!close || close[1] != ' ')
        return false;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(close + 2, "%c %d", &state, &ppid) != 2)
        return false;
    parent = ppid;
    zombie = state == 'Z' || state == 'X';
    return true;
}

// Every live descendant: a subreaper's orphans stay below it, so the parent
// links from /proc reach all of them.
std::vector<pid_t> liveDescendants(pid_t self)
{
    std::unordered_map<pid_t, std::vector<pid_t>> children;
    std::set<pid_t> zombies;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return {};
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long value = std::strtol(entry->d_name, &end, 10);
        if (value <= 0 || *end != '\0')
            continue;
        pid_t parent = 0;
        bool zombie = false;
        if (readParent(static_cast<pid_t>(value), parent, zombie)) {
            children[parent].push_back(static_cast<pid_t>(value));
            if (zombie)
                zombies.insert(static_cast<pid_t>(value));
        }
    }
    ::closedir(proc);
    std::vector<pid_t> found;
    std::vector<pid_t> pending{self};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        const auto it = children.find(pid);
        if (it == children.end())
            continue;
        for (const pid_t child : it->second) {
            if (!zombies.count(child))
                found.push_back(child);
            pending.push_back(child);
        }
    }
    return found;
}

long long nowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void drainSignals(int signals)
{
    signalfd_siginfo info{};
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {}
}

// Stops every descendant (so none forks while they are collected), collects
// again until no new one appears, kills them all and reaps, until no child is
// left. A process the kernel cannot end within the limit is left to init.
void endTree(ReaperState &state, int signals)
{
    const long long deadline = nowMs() + 5000;
    while (reapEnded(state) && nowMs() < deadline) {
        std::set<pid_t> stopped;
        for (int round = 0; round < 50; ++round) {
            bool added = false;
            for (const pid_t pid : liveDescendants(state.self)) {
                if (stopped.insert(pid).second) {
                    ::kill(pid, SIGSTOP);
                    added = true;
                }
            }
            if (!added)
                break;
        }
        for (const pid_t pid : stopped)
            ::kill(pid, SIGKILL);
        pollfd wait{signals, POLLIN, 0};
        ::poll(&wait, 1, 20);
        drainSignals(signals);
    }
}

[[noreturn]] void exitAsShell(const ReaperState &state)
{
    if (!state.shellEnded)
        ::_exit(128 + SIGKILL);
    if (WIFEXITED(state.shellStatus))
        ::_exit(WEXITSTATUS(state.shellStatus));
    const int signal = WIFSIGNALED(state.shellStatus) ? WTERMSIG(state.shellStatus) : SIGKILL;
    // The same end as the shell's, without a core file of the reaper.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [arguments...]\n", argv[0]);
        return 2;
    }
    ReaperState state;
    state.self = ::getpid();
    const pid_t parent = ::getppid();

    sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&handled, signal);
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &handled, &previous);
    const int signals = ::signalfd(-1, &handled, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0 || ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0) {
        std::perror("tavrio-reaper");
        return 127;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0);
    // The app may have gone before the request above took effect.
    bool ending = ::getppid() != parent;
    ::signal(SIGPIPE, SIG_IGN);

    state.shell = ::fork();
    if (state.shell < 0) {
        std::perror("tavrio-reaper: fork");
        return 127;
    }
    if (state.shell == 0) {
        // The command reads an empty input; the pipe stays the reaper's.
        const int empty = ::open("/dev/null", O_RDONLY);
        if (empty >= 0 && empty != STDIN_FILENO) {
            ::dup2(empty, STDIN_FILENO);
            ::close(empty);
        }
        ::prctl(PR_SET_PDEATHSIG, 0, 0, 0, 0);
        ::signal(SIGPIPE, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "tavrio-reaper: %s: %s\n", argv[1], std::strerror(errno));
        ::_exit(127);
    }

    // Only a pipe or socket can tell of the app's end; anything else is not watched.
    struct stat input
    {
    };
    bool inputOpen = ::fstat(STDIN_FILENO, &input) == 0 && (S_ISFIFO(input.st_mode) || S_ISSOCK(input.st_mode));
    while (!ending) {
        pollfd watched[2] = {{signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int count = ::poll(watched, inputOpen ? 2 : 1, -1);
        if (count < 0 && errno != EINTR)
            break;
        if (watched[0].revents & POLLIN) {
            signalfd_siginfo info{};
            while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                if (info.ssi_signo != SIGCHLD)
                    ending = true;
            }
            reapEnded(state);
            if (state.shellEnded)
                ending = true;
        }
        if (inputOpen && (watched[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            char bytes[256];
            const ssize_t size = ::read(STDIN_FILENO, bytes, sizeof bytes);
            // What the app writes is not read as commands; only the end counts.
            if (size == 0 || (size < 0 && errno != EINTR && errno != EAGAIN)) {
                inputOpen = false;
                ending = true;
            }
        }
    }
    endTree(state, signals);
    reapEnded(state);
    exitAsShell(state);
}
