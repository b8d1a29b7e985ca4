// The settings file under sudden death: a writer process replaces the file over and over
// (WriteSettingsFile, what every save ends in), each time with the colour one higher, and is
// killed (SIGKILL) at a random moment, COUNT times. After each kill the file must be exactly
// the old or a newer complete file, never empty, partial or missing, and the program must read
// its value; temporary files a killed save left must be removed by a later save once stale.
// Driven by scripts/sudden-death.sh, which also runs "save" on a full disk and in a read-only
// folder.
//
//   settings_sudden_death kill COUNT    in $XDG_CONFIG_HOME; prints the figures
//   settings_sudden_death save VALUE    one save of the program; prints why when it fails
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Messages.h"
#include "platform/posix/settings/PosixSettings.h"
#include "platform/posix/settings/PrivateFolder.h"
#include "platform/posix/settings/SettingsFile.h"
#include "platform/posix/settings/SettingsFormat.h"

namespace {

const std::string Key = "Software\\Brightloom";
const std::string Section = "Software\\Brightloom\\PrismChorus";

// The dialog's save, call for call.
Platform::StoreResult Save(const std::string& text) {
    Platform::StoreCreateKey(Key);
    const Platform::StoreResult created = Platform::StoreCreateKey(Section);
    if (created != Platform::StoreResult::Ok) return created;
    if (Platform::StoreOpenKey(Section) != Platform::StoreResult::Ok) return Platform::StoreResult::Failed;
    return Platform::StoreSetValue(Section, "Color", {REG_SZ, text + '\0'});
}

long StoredNumber() {
    Platform::StoredValue value;
    if (Platform::StoreQueryValue(Section, "Color", value) != Platform::StoreResult::Ok) return -1;
    return std::atol(value.Data.c_str());
}

std::string ReadAll(const std::string& path) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[8192];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
}

// Someone else's keys and comments around ours, so that each save writes about 32 KiB and a
// kill has a real window between the temporary file and the rename to land in.
std::string Surroundings() {
    std::string text = "# settings of several programs, kept by hand\n";
    for (int i = 0; i < 1200; ++i)
        text += "[Software\\Other\\Program" + std::to_string(i) + "]\nName=sz:value " + std::to_string(i) + "\n";
    return text;
}

// The only texts the file may hold at any moment: the surroundings with our section and the
// number, as a save writes them.
std::string Expected(const std::string& surroundings, long number) {
    return surroundings + "[Software\\Brightloom]\n[Software\\Brightloom\\PrismChorus]\nColor=sz:" +
           std::to_string(number) + "\n";
}

struct Temporary {
    std::string Name;
    long Age;  // seconds
};

std::vector<Temporary> Temporaries(const std::string& path) {
    std::vector<Temporary> found;
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return found;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (!Posix::IsTemporaryName(entryName, name)) continue;
        struct stat info {};
        if (stat((folder + "/" + entryName).c_str(), &info) == 0)
            found.push_back({entryName, static_cast<long>(now - info.st_mtime)});
    }
    closedir(dir);
    return found;
}

// Replaces the file forever, one number up each time, until killed. Tells the parent through
// ready when it starts writing.
[[noreturn]] void Writer(const std::string& path, const std::string& surroundings, int ready) {
    std::string error;
    const long first = StoredNumber() + 1;
    if (write(ready, "R", 1) != 1) _exit(2);
    for (long number = first;; ++number) {
        if (!Posix::WriteSettingsFile(path, Expected(surroundings, number), false, error)) {
            std::fprintf(stderr, "writer: %s\n", error.c_str());
            _exit(2);
        }
    }
}

double MicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

int Kill(long count) {
    const std::string path = Posix::SettingsPath();
    if (path.empty()) {
        std::fprintf(stderr, "set XDG_CONFIG_HOME\n");
        return 2;
    }
    const std::string surroundings = Surroundings();
    std::string error;
    Posix::MakePrivatePath(path.substr(0, path.rfind('/')), error);
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(surroundings.data(), 1, surroundings.size(), file);
        std::fclose(file);
    }
    if (Save("0") != Platform::StoreResult::Ok || ReadAll(path) != Expected(surroundings, 0)) {
        std::fprintf(stderr, "the first save failed: %s\n", Posix::LastStoreError().c_str());
        return 2;
    }

    // How long a write takes here, so the kills spread over the writer's first few writes.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i <= 20; ++i) Posix::WriteSettingsFile(path, Expected(surroundings, i), false, error);
    const double writeMicros = MicrosSince(t0) / 20;

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> delay(0, static_cast<long>(4 * writeMicros));
    long last = 20, bad = 0, midSave = 0, maxTemporaries = 0, oldestTemporary = 0, outlived = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long round = 1; round <= count; ++round) {
        const std::size_t before = Temporaries(path).size();
        const auto roundStart = std::chrono::steady_clock::now();
        int ready[2];
        if (pipe(ready) != 0) return 2;
        const pid_t writer = fork();
        if (writer == 0) Writer(path, surroundings, ready[1]);
        char started = 0;
        const bool writing = read(ready[0], &started, 1) == 1;
        close(ready[0]);
        close(ready[1]);
        if (writing) std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "round %ld: the writer ended by itself (status %d)\n", round, status);
            return 1;
        }

        const std::string text = ReadAll(path);
        const long number = StoredNumber();
        if (number < last || text != Expected(surroundings, number)) {
            ++bad;
            std::fprintf(stderr, "round %ld: the file is neither the old nor a new one (%zu bytes)\n",
                         round, text.size());
        }
        // Every write first removes the stale temporary files: after a round in which one
        // finished, none may be older than the limit plus the round (and a second of rounding).
        const bool wrote = number > last;
        const long limit = Posix::StaleTemporarySeconds + static_cast<long>(MicrosSince(roundStart) / 1e6) + 1;
        last = std::max(last, number);
        const std::vector<Temporary> temporaries = Temporaries(path);
        for (const Temporary& temporary : temporaries) {
            if (wrote && temporary.Age > limit) {
                ++outlived;
                std::fprintf(stderr, "round %ld: %s is %ld s old after a write\n", round,
                             temporary.Name.c_str(), temporary.Age);
            }
        }
        if (temporaries.size() > before) ++midSave;
        maxTemporaries = std::max<long>(maxTemporaries, static_cast<long>(temporaries.size()));
        for (const Temporary& temporary : temporaries) oldestTemporary = std::max(oldestTemporary, temporary.Age);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t leftAtEnd = Temporaries(path).size();

    // Age what is left past the limit; the next save must take all of it away.
    for (const Temporary& temporary : Temporaries(path)) {
        const std::string file = path.substr(0, path.rfind('/') + 1) + temporary.Name;
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - Posix::StaleTemporarySeconds - 1;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
    const bool saved = Save(std::to_string(last + 1)) == Platform::StoreResult::Ok;
    const std::size_t leftAfterSave = Temporaries(path).size();

    std::printf("kills                          %ld\n", count);
    std::printf("writes completed               %ld\n", last - 20);
    std::printf("file size                      %zu bytes\n", Expected(surroundings, last).size());
    std::printf("one write takes                %.0f us; kills fall within the first four\n", writeMicros);
    std::printf("kills inside a write           %ld (between the temporary file and the rename)\n", midSave);
    std::printf("files neither old nor new      %ld\n", bad);
    std::printf("most temporary files at once   %ld\n", maxTemporaries);
    std::printf("oldest temporary file seen     %ld s (stale after %d s)\n", oldestTemporary,
                Posix::StaleTemporarySeconds);
    std::printf("stale ones that outlived a write %ld\n", outlived);
    std::printf("temporary files at the end     %zu\n", leftAtEnd);
    std::printf("  after they were stale and one more save  %zu\n", leftAfterSave);
    std::printf("time                           %.1f s\n", seconds);
    const bool ok = bad == 0 && saved && leftAfterSave == 0 && outlived == 0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "kill" && argc == 3) return Kill(std::atol(argv[2]));
    if (command == "save" && argc == 3) {
        if (Save(argv[2]) == Platform::StoreResult::Ok) {
            std::printf("saved\n");
            return 0;
        }
        std::printf("failed: %s\n", Posix::LastStoreError().c_str());
        return 1;
    }
    std::fprintf(stderr, "usage: %s kill COUNT | save VALUE\n", argv[0]);
    return 2;
}
