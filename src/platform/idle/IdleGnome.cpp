// GNOME's idle monitor. One idle watch serves the whole run: mutter fires it each time the idle
// time reaches the interval, so the return of input needs no watch of its own (a user-active
// watch fires once and would have to be made anew each time). The monitor's name losing its
// owner (gnome-shell gone) or the bus closing is a lost session. The matches are narrowed by
// the bus itself (arg0, member, path), so other traffic on the bus never wakes the watcher.
#include "IdleGnome.h"

#include "SdBusLibrary.h"

#include <cstdint>
#include <cstring>

namespace Idle {
namespace {

constexpr const char* MonitorName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* MonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* OwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.gnome.Mutter.IdleMonitor'";
constexpr const char* FiredMatch =
    "type='signal',path='/org/gnome/Mutter/IdleMonitor/Core',interface='org.gnome.Mutter.IdleMonitor',"
    "member='WatchFired'";
// The session manager's flag for "idle": a player or a presentation holding the screen on.
constexpr std::uint32_t InhibitIdle = 8;
// A bus call that takes longer has a service behind it that is stuck; the watcher goes on.
constexpr std::uint64_t CallTimeoutUs = 2000000;

class GnomeSource : public Source {
public:
    explicit GnomeSource(const SdBusLibrary& bus) : lib_(bus) {}
    ~GnomeSource() override {
        if (bus_ != nullptr) lib_.FlushCloseUnref(bus_);
    }

    bool Connect(unsigned ms, std::string& why) {
        const int opened = lib_.OpenUser(&bus_);
        if (opened < 0) {
            bus_ = nullptr;
            why = std::string("no session bus: ") + std::strerror(-opened);
            return false;
        }
        if (lib_.SetMethodCallTimeout != nullptr) lib_.SetMethodCallTimeout(bus_, CallTimeoutUs);
        int owned = 0;
        if (!CallForAnswer("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                           owned) ||
            !owned) {
            why = "no GNOME idle monitor on the session bus";
            return false;
        }
        if (lib_.AddMatch(bus_, nullptr, OwnerMatch, OwnerChanged, this) < 0 ||
            lib_.AddMatch(bus_, nullptr, FiredMatch, Fired, this) < 0) {
            why = "the session bus refused to pass on the idle monitor's signals";
            return false;
        }
        SdBusError error;
        SdBusMessage* reply = nullptr;
        const int called = lib_.CallMethod(bus_, MonitorName, MonitorPath, MonitorName, "AddIdleWatch", &error, &reply,
                                           "t", static_cast<std::uint64_t>(ms));
        const bool read = called >= 0 && lib_.MessageRead(reply, "u", &watch_) >= 0;
        if (!read) why = std::string("GNOME's idle monitor refused a watch: ") + (error.Message ? error.Message : "no answer");
        if (reply != nullptr) lib_.MessageUnref(reply);
        lib_.ErrorFree(&error);
        return read;
    }

    const char* Name() const override { return MonitorName; }
    int Descriptor() const override { return lib_.GetFd(bus_); }

    short Prepare() override {
        if (!ProcessAll()) return -1;
        const int events = lib_.GetEvents(bus_);
        return events < 0 ? -1 : static_cast<short>(events);
    }

    News Dispatch(short) override {
        if (!ProcessAll() || lost_) return News::Lost;
        const bool idle = idle_;
        idle_ = false;
        return idle ? News::Idle : News::Nothing;
    }

    // Where the session manager answers (a full GNOME session); elsewhere nothing inhibits.
    bool Inhibited() override {
        int inhibited = 0;
        SdBusError error;
        SdBusMessage* reply = nullptr;
        const int called = lib_.CallMethod(bus_, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                                           "org.gnome.SessionManager", "IsInhibited", &error, &reply, "u", InhibitIdle);
        if (called >= 0 && lib_.MessageRead(reply, "b", &inhibited) < 0) inhibited = 0;
        if (reply != nullptr) lib_.MessageUnref(reply);
        lib_.ErrorFree(&error);
        return inhibited != 0;
    }

private:
    // NameHasOwner(MonitorName) -> b
    bool CallForAnswer(const char* destination, const char* path, const char* interface, const char* member,
                       int& answer) {
        SdBusError error;
        SdBusMessage* reply = nullptr;
        const int called = lib_.CallMethod(bus_, destination, path, interface, member, &error, &reply, "s", MonitorName);
        const bool read = called >= 0 && lib_.MessageRead(reply, "b", &answer) >= 0;
        if (reply != nullptr) lib_.MessageUnref(reply);
        lib_.ErrorFree(&error);
        return read;
    }

    // Everything the library has read or can read now; false once the bus is gone.
    bool ProcessAll() {
        for (;;) {
            const int done = lib_.Process(bus_, nullptr);
            if (done < 0) return false;
            if (done == 0) return true;
        }
    }

    static int OwnerChanged(SdBusMessage* message, void* data, SdBusError*) {
        auto* self = static_cast<GnomeSource*>(data);
        const char *name = nullptr, *before = nullptr, *after = nullptr;
        if (self->lib_.MessageRead(message, "sss", &name, &before, &after) >= 0 && name != nullptr &&
            std::strcmp(name, MonitorName) == 0 && (after == nullptr || *after == '\0'))
            self->lost_ = true;
        return 0;
    }

    static int Fired(SdBusMessage* message, void* data, SdBusError*) {
        auto* self = static_cast<GnomeSource*>(data);
        std::uint32_t id = 0;
        if (self->lib_.MessageRead(message, "u", &id) >= 0 && id == self->watch_) self->idle_ = true;
        return 0;
    }

    const SdBusLibrary& lib_;
    SdBus* bus_ = nullptr;
    std::uint32_t watch_ = 0;
    bool idle_ = false;
    bool lost_ = false;
};

}  // namespace

std::unique_ptr<Source> ConnectGnome(unsigned ms, std::string& why) {
    const SdBusLibrary* bus = LoadSdBus(why);
    if (bus == nullptr) return nullptr;
    auto source = std::make_unique<GnomeSource>(*bus);
    if (!source->Connect(ms, why)) return nullptr;
    return source;
}

}  // namespace Idle
