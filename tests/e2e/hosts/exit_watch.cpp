// Records how a process that is not our child ends, for hosts that reap their savers
// themselves and do not say how (a saver killed by a signal can read as a clean end there).
// It listens to the kernel's process events (the proc connector, which needs CAP_NET_ADMIN)
// and writes the reaper's line, "PID exit CODE" or "PID signal NUMBER", to REPORT.
//   exit_watch REPORT PID
// "watching" on stdout says it listens; exit 1 when it cannot, 2 when PID is already gone.
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: exit_watch REPORT PID\n");
        return 1;
    }
    const pid_t pid = static_cast<pid_t>(std::atoi(argv[2]));
    const int events = socket(PF_NETLINK, SOCK_DGRAM, NETLINK_CONNECTOR);
    if (events < 0) {
        std::perror("exit_watch: socket");
        return 1;
    }
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    address.nl_pid = static_cast<__u32>(getpid());
    if (bind(events, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("exit_watch: bind (the proc connector needs CAP_NET_ADMIN)");
        return 1;
    }
    // One netlink message carrying one connector message: the subscription.
    alignas(nlmsghdr) char request[NLMSG_SPACE(sizeof(cn_msg) + sizeof(proc_cn_mcast_op))] = {};
    auto* header = reinterpret_cast<nlmsghdr*>(request);
    header->nlmsg_len = NLMSG_LENGTH(sizeof(cn_msg) + sizeof(proc_cn_mcast_op));
    header->nlmsg_type = NLMSG_DONE;
    header->nlmsg_pid = static_cast<__u32>(getpid());
    auto* message = static_cast<cn_msg*>(NLMSG_DATA(header));
    message->id.idx = CN_IDX_PROC;
    message->id.val = CN_VAL_PROC;
    message->len = sizeof(proc_cn_mcast_op);
    const proc_cn_mcast_op listen = PROC_CN_MCAST_LISTEN;
    std::memcpy(message->data, &listen, sizeof listen);
    if (send(events, request, header->nlmsg_len, 0) != static_cast<ssize_t>(header->nlmsg_len)) {
        std::perror("exit_watch: subscribe");
        return 1;
    }
    // Subscribed before this look, so an end after it cannot be missed.
    if (kill(pid, 0) != 0 && errno == ESRCH) {
        std::fprintf(stderr, "exit_watch: %d is already gone\n", static_cast<int>(pid));
        return 2;
    }
    std::puts("watching");
    std::fflush(stdout);
    alignas(nlmsghdr) char buffer[4096];
    for (;;) {
        ssize_t got = recv(events, buffer, sizeof buffer, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::perror("exit_watch: recv");  // ENOBUFS: events were lost
            return 1;
        }
        for (auto* part = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(part, got); part = NLMSG_NEXT(part, got)) {
            const auto* message = static_cast<const cn_msg*>(NLMSG_DATA(part));
            if (message->id.idx != CN_IDX_PROC || message->id.val != CN_VAL_PROC) continue;
            // The event lies 4 bytes past an 8-byte boundary: copied out to be read.
            proc_event event {};
            std::memcpy(&event, message->data, std::min<std::size_t>(message->len, sizeof event));
            if (event.what != proc_event::PROC_EVENT_EXIT) continue;
            // The leader's event carries the status of the whole process.
            if (event.event_data.exit.process_pid != pid || event.event_data.exit.process_tgid != pid) continue;
            const int status = static_cast<int>(event.event_data.exit.exit_code);
            std::FILE* report = std::fopen(argv[1], "a");
            if (!report) {
                std::perror("exit_watch: report");
                return 1;
            }
            if (WIFSIGNALED(status)) std::fprintf(report, "%d signal %d\n", static_cast<int>(pid), WTERMSIG(status));
            else std::fprintf(report, "%d exit %d\n", static_cast<int>(pid), WEXITSTATUS(status));
            std::fclose(report);
            return 0;
        }
    }
}
