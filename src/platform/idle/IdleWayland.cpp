// The Wayland idle source, on libwayland-client (loaded with dlopen: WaylandClient.h) and the
// code wayland-scanner makes from the protocols' descriptions (prism_idle_protocols). It reads events the usual way for a program
// that polls on its own: prepare to read, flush, poll, then read or cancel, then dispatch.
// Nothing thrown may leave a listener; these only record what came.
#include "IdleWayland.h"

// Before the generated headers: their inline requests call through the loaded library.
#include "WaylandClient.h"

#include "ext-idle-notify-v1-client.h"
#include "kde-idle-client.h"

#include <cerrno>
#include <cstring>
#include <poll.h>

namespace Idle {
namespace {

// Turns the compositor's idle events into the News that the watcher's loop acts on. Connect
// collects the globals through the registry, then creates one notification object for the chosen
// protocol. After that Prepare and Dispatch must alternate around each poll, because Prepare
// announces a read that Dispatch has to finish or cancel. Listeners run inside libwayland's
// dispatch calls and leave their findings in fields, which Dispatch turns into its answer.
class WaylandSource : public Source {
public:
    // Connect can stop at any step, so each pointer is tested. Objects go before the ones they
    // were made from, and the display last, since every proxy needs its connection.
    ~WaylandSource() override {
        // Still set when Prepare failed in its flush: the loop then leaves without calling
        // Dispatch, and the announced read must be withdrawn here.
        if (reading_) wl_display_cancel_read(display_);
        if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
        if (timeout_ != nullptr) org_kde_kwin_idle_timeout_release(timeout_);
        if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
        if (kdeIdle_ != nullptr) org_kde_kwin_idle_destroy(kdeIdle_);
        if (seat_ != nullptr) wl_seat_destroy(seat_);
        if (registry_ != nullptr) wl_registry_destroy(registry_);
        if (display_ != nullptr) wl_display_disconnect(display_);
    }

    // On failure, whatever was already made stays in the fields for the destructor to release.
    bool Connect(unsigned ms, std::string& why) {
        if (!WaylandClient::Load(why)) return false;
        display_ = wl_display_connect(nullptr);
        if (display_ == nullptr) {
            why = std::string("no Wayland compositor to connect to: ") + std::strerror(errno);
            return false;
        }
        registry_ = wl_display_get_registry(display_);
        // Static because libwayland keeps the pointer to the listener and does not copy the table.
        static const wl_registry_listener registryListener = {Global, GlobalRemove};
        wl_registry_add_listener(registry_, &registryListener, this);
        // Global runs for the advertised globals during this roundtrip, so the checks below can
        // take a null field to mean "not offered".
        if (wl_display_roundtrip(display_) < 0) {
            why = "the Wayland compositor closed the connection";
            return false;
        }
        if (notifier_ == nullptr && kdeIdle_ == nullptr) {
            why = "the Wayland compositor offers no idle protocol (ext_idle_notifier_v1, org_kde_kwin_idle)";
            return false;
        }
        if (seat_ == nullptr) {
            why = "the Wayland compositor has no seat to watch";
            return false;
        }
        // With both protocols bound, ext_idle_notifier_v1 wins and kdeIdle_ just stays bound until
        // the destructor.
        if (notifier_ != nullptr) {
            name_ = "ext_idle_notifier_v1";
            // This only queues the request; the flush in Prepare sends it before the first poll.
            notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, ms, seat_);
            static const ext_idle_notification_v1_listener listener = {Idled, Resumed};
            ext_idle_notification_v1_add_listener(notification_, &listener, this);
        } else {
            name_ = "org_kde_kwin_idle";
            timeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, ms);
            static const org_kde_kwin_idle_timeout_listener listener = {KdeIdle, KdeResumed};
            org_kde_kwin_idle_timeout_add_listener(timeout_, &listener, this);
        }
        return true;
    }

    const char* Name() const override { return name_; }
    int Descriptor() const override { return wl_display_get_fd(display_); }

    short Prepare() override {
        // Fails as long as events wait in the queue. They must be dispatched first, or poll could
        // sleep on a quiet socket while events already sit in memory.
        while (wl_display_prepare_read(display_) != 0)
            if (wl_display_dispatch_pending(display_) < 0) return -1;
        reading_ = true;
        if (wl_display_flush(display_) >= 0) return POLLIN;
        // A full socket: wait until it takes more, as well as for what comes.
        return errno == EAGAIN ? POLLIN | POLLOUT : -1;
    }

    News Dispatch(short found) override {
        // Both branches below end the announced read, even when reading fails, so the destructor
        // must not cancel it again.
        reading_ = false;
        // Hangup and error also go to the read, which then reports the broken connection. With 0
        // (a signal woke the loop) or POLLOUT alone there is nothing to read; the next Prepare
        // flushes the rest.
        if ((found & (POLLIN | POLLHUP | POLLERR)) != 0) {
            if (wl_display_read_events(display_) < 0) return News::Lost;
        } else {
            wl_display_cancel_read(display_);
        }
        // Reading only queues the events; the listeners run here, so the flags are tested
        // afterwards.
        if (wl_display_dispatch_pending(display_) < 0) return News::Lost;
        if (seatGone_) return News::Lost;
        // Taken and cleared together: several idle events in one batch give a single News::Idle,
        // and the next call starts from false.
        const bool idle = idle_;
        idle_ = false;
        return idle ? News::Idle : News::Nothing;
    }

private:
    // The first global of each kind is kept, later ones are ignored. Binding version 1 works
    // whatever version is advertised, so that argument goes unused.
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* self = static_cast<WaylandSource*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            // A removal carries only this number, not the interface, so GlobalRemove needs it to
            // recognise the seat.
            self->seatName_ = name;
        } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && self->notifier_ == nullptr) {
            self->notifier_ =
                static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
        } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && self->kdeIdle_ == nullptr) {
            self->kdeIdle_ =
                static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
        }
    }
    // The watched seat going (its input devices all gone for good) ends the watch as a lost
    // session does: no later idle time could be told.
    static void GlobalRemove(void* data, wl_registry*, uint32_t name) {
        auto* self = static_cast<WaylandSource*>(data);
        if (self->seat_ != nullptr && name == self->seatName_) self->seatGone_ = true;
    }
    static void Idled(void* data, ext_idle_notification_v1*) { static_cast<WaylandSource*>(data)->idle_ = true; }
    // Empty but required: libwayland aborts when an event arrives for a null listener entry.
    static void Resumed(void*, ext_idle_notification_v1*) {}
    static void KdeIdle(void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandSource*>(data)->idle_ = true; }
    static void KdeResumed(void*, org_kde_kwin_idle_timeout*) {}

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    uint32_t seatName_ = 0;
    bool seatGone_ = false;
    ext_idle_notifier_v1* notifier_ = nullptr;
    org_kde_kwin_idle* kdeIdle_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle_timeout* timeout_ = nullptr;
    const char* name_ = "";
    // True from a successful prepare_read until Dispatch reads or cancels.
    bool reading_ = false;
    bool idle_ = false;
};

}  // namespace

// The listeners hold the object's address, which stays the same when the unique_ptr is moved to
// the caller.
std::unique_ptr<Source> ConnectWayland(unsigned ms, std::string& why) {
    auto source = std::make_unique<WaylandSource>();
    if (!source->Connect(ms, why)) return nullptr;
    return source;
}

}  // namespace Idle
