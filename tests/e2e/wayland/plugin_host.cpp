// Stands in for swaylock-plugin, which runs a saver with a connection of its own: the command
// runs under `sh -c` with WAYLAND_SOCKET naming its end of a socket pair (no WAYLAND_DISPLAY,
// no DISPLAY), and everything on that connection is relayed to and from the compositor, file
// descriptors included, except the wl_seat globals: like the real host, it offers no seat.
//   plugin_host [--close-after MS] COMMAND
// The connection is closed after MS milliseconds (default: never) or on SIGTERM, SIGINT or
// SIGHUP. Then it reports, one "key value" a line on stdout:
//   registry_ms, first_commit_ms   when the child made its registry and first committed a
//                                  surface ("none" when it never did)
//   seats_dropped                  how many wl_seat globals the child was not shown
//   exit_after_close_ms, exit      how long the child took to end after the close, and how
//                                  ("status N", "signal N", "by itself" or "still running";
//                                  a child that hangs up first is timed from its own close)
// Exit status 0 when the child made its registry within 2.5 s and committed within 4 s (the
// real host's deadlines) and ended after the close; 1 otherwise; 2 when it could not start.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "wire_filter.h"

namespace {

constexpr long RegistryDeadlineMs = 2500, CommitDeadlineMs = 4000, ExitWaitMs = 5000;
constexpr std::size_t MaxFdsPerMessage = 28;  // what libwayland sends with one chunk at most

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

int ConnectToCompositor() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!name) return -1;
    std::string path = name[0] == '/' ? name : std::string(runtime ? runtime : "") + "/" + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One direction of the relay: bytes and descriptors read from `from`, waiting to go to `to`.
struct Direction {
    int from = -1, to = -1;
    std::vector<std::uint8_t> out;
    std::deque<int> fds;
};

// Reads what is there; false when the sender has gone.
bool ReadSome(Direction& d, std::vector<std::uint8_t>& bytes) {
    std::uint8_t buffer[65536];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MaxFdsPerMessage)];
    iovec io{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(d.from, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            d.fds.push_back(fd);
        }
    }
    bytes.assign(buffer, buffer + got);
    return got > 0;
}

// Sends what is waiting, the descriptors with the first bytes (a descriptor may go ahead of
// the message that names it, never after it); false when the receiver has gone.
bool WriteSome(Direction& d) {
    while (!d.out.empty()) {
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MaxFdsPerMessage)];
        iovec io{d.out.data(), d.out.size()};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        const std::size_t count = std::min(d.fds.size(), MaxFdsPerMessage);
        if (count > 0) {
            message.msg_control = control;
            message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * count);
            for (std::size_t i = 0; i < count; ++i) std::memcpy(CMSG_DATA(c) + i * sizeof(int), &d.fds[i], sizeof(int));
        }
        const ssize_t sent = sendmsg(d.to, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) return errno == EAGAIN || errno == EINTR;
        for (std::size_t i = 0; i < count; ++i) {
            close(d.fds.front());
            d.fds.pop_front();
        }
        d.out.erase(d.out.begin(), d.out.begin() + sent);
    }
    return true;
}

pid_t StartChild(const char* command, int childEnd, const sigset_t& blocked) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    // The end keeps its number; only the flag that would close it at exec goes.
    fcntl(childEnd, F_SETFD, 0);
    setenv("WAYLAND_SOCKET", std::to_string(childEnd).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
    execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    _exit(127);
}

std::string Describe(int status) {
    if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status ?";
}

std::string Moment(long long ms) { return ms < 0 ? "none" : std::to_string(ms); }

}  // namespace

int main(int argc, char** argv) {
    long long closeAfter = -1;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--close-after") == 0) {
        closeAfter = std::atoll(argv[arg + 1]);
        arg += 2;
    }
    if (arg + 1 != argc) {
        std::fprintf(stderr, "usage: plugin_host [--close-after MS] COMMAND\n");
        return 2;
    }
    const int compositor = ConnectToCompositor();
    if (compositor < 0) {
        std::fprintf(stderr, "plugin_host: cannot reach the compositor named by WAYLAND_DISPLAY\n");
        return 2;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 2;

    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&blocked, s);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    const int signals = signalfd(-1, &blocked, SFD_CLOEXEC | SFD_NONBLOCK);

    const long long start = NowMs();
    const pid_t child = StartChild(argv[arg], pair[1], blocked);
    close(pair[1]);
    if (child < 0) return 2;

    WireFilter filter;
    Direction up{pair[0], compositor, {}, {}}, down{compositor, pair[0], {}, {}};
    long long registryAt = -1, commitAt = -1;
    bool closing = false, childGone = false, childHungUp = false;
    int status = 0;
    while (!closing) {
        pollfd fds[3] = {{pair[0], POLLIN, 0}, {compositor, POLLIN, 0}, {signals, POLLIN, 0}};
        if (!down.out.empty()) fds[0].events |= POLLOUT;
        if (!up.out.empty()) fds[1].events |= POLLOUT;
        int timeout = -1;
        if (closeAfter >= 0) timeout = static_cast<int>(std::max(0LL, start + closeAfter - NowMs()));
        poll(fds, 3, timeout);
        if (closeAfter >= 0 && NowMs() - start >= closeAfter) closing = true;

        signalfd_siginfo info{};
        while (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            if (info.ssi_signo != SIGCHLD) closing = true;
        }
        if (waitpid(child, &status, WNOHANG) == child) childGone = true, closing = true;

        std::vector<std::uint8_t> bytes;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!ReadSome(up, bytes)) childHungUp = closing = true;
            const auto pass = filter.FromClient(bytes.data(), bytes.size());
            up.out.insert(up.out.end(), pass.begin(), pass.end());
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!ReadSome(down, bytes)) closing = true;
            const auto pass = filter.FromServer(bytes.data(), bytes.size());
            down.out.insert(down.out.end(), pass.begin(), pass.end());
        }
        if (registryAt < 0 && filter.RegistryMade()) registryAt = NowMs() - start;
        if (commitAt < 0 && filter.SurfaceCommitted()) commitAt = NowMs() - start;
        if (!WriteSome(up) || !WriteSome(down)) closing = true;
    }

    // The close: the child's connection goes, as when the real host ends a plugin.
    const long long closedAt = NowMs();
    shutdown(pair[0], SHUT_RDWR);
    close(pair[0]);
    close(compositor);
    std::string exit = "by itself";
    long long exitAfter = -1;
    if (childGone) {
        exit += " (" + Describe(status) + ")";
    } else {
        exit = "still running";
        while (NowMs() - closedAt < ExitWaitMs) {
            if (waitpid(child, &status, WNOHANG) == child) {
                exitAfter = NowMs() - closedAt;
                exit = Describe(status);
                break;
            }
            const timespec step{0, 5 * 1000000};
            nanosleep(&step, nullptr);
        }
        if (exitAfter < 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    }
    std::printf("registry_ms %s\nfirst_commit_ms %s\nseats_dropped %d\nexit_after_close_ms %s\nexit %s\n",
                Moment(registryAt).c_str(), Moment(commitAt).c_str(), filter.SeatsDropped(), Moment(exitAfter).c_str(),
                exit.c_str());

    bool ok = true;
    if (registryAt < 0 || registryAt > RegistryDeadlineMs) {
        std::fprintf(stderr, "plugin_host: no registry within %ld ms\n", RegistryDeadlineMs);
        ok = false;
    }
    if (commitAt < 0 || commitAt > CommitDeadlineMs) {
        std::fprintf(stderr, "plugin_host: no surface committed within %ld ms\n", CommitDeadlineMs);
        ok = false;
    }
    if (childGone || childHungUp || exitAfter < 0) {
        std::fprintf(stderr, "plugin_host: the child %s\n",
                     childGone     ? "ended before the close"
                     : childHungUp ? "closed its connection before the host did"
                                   : "outlived the close");
        ok = false;
    }
    return ok ? 0 : 1;
}
