/*
 * Talks to the desktop's notification service over D-Bus with GLib. Show opens a private
 * session-bus connection, sends one Notify call and returns the server's id together with that
 * connection. WaitForClick then listens on the same connection and picks out the signals that
 * carry this id. The connection closes when the last copy of its shared pointer goes, so a Shown
 * must be kept for as long as its answers matter.
 */
#include "platform/device/DesktopNotifier.h"

#include <gio/gio.h>

#include <memory>

namespace platform::device {
namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* ObjectPath = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";

// A connection of our own rather than GLib's shared one, so that it closes with its last user.
Result<std::shared_ptr<GDBusConnection>> SessionBus() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // A failed address lookup leaves the connection null and the error set, so both failures end
    // in the one check below.
    GDBusConnection* bus =
        address ? g_dbus_connection_new_for_address_sync(address,
                                                         static_cast<GDBusConnectionFlags>(
                                                             G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                         nullptr, nullptr, &error)
                : nullptr;
    g_free(address);
    if (!bus) {
        std::string message = "no session bus: " + std::string(error ? error->message : "unknown error");
        g_clear_error(&error);
        return Error{message};
    }
    return std::shared_ptr<GDBusConnection>(bus, [](GDBusConnection* b) {
        g_dbus_connection_close_sync(b, nullptr, nullptr);
        g_object_unref(b);
    });
}

}  // namespace

Result<DesktopNotifier::Shown> DesktopNotifier::Show(const std::string& appName, const std::string& icon,
                                                     const std::string& title, const std::string& text) {
    std::shared_ptr<GDBusConnection> bus = TRY(SessionBus());
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // Notify takes its actions as a flat list of key and label pairs. A click on the notification
    // itself reports the key "default", which WaitForClick compares against.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", appName.c_str());
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // The desktop entry lets the shell group the notification under the app and open it.
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("brightbrush"));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
    GError* error = nullptr;
    // Building the message consumes both builders, so neither is cleared here. The 0 replaces no
    // earlier notification, -1 leaves the expiry to the server, and the call gives up after 10000
    // ms.
    GVariant* reply = g_dbus_connection_call_sync(bus.get(), Service, ObjectPath, Interface, "Notify",
                                                  g_variant_new("(susssasa{sv}i)", appName.c_str(), 0u, icon.c_str(),
                                                                title.c_str(), text.c_str(), &actions, &hints, -1),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
                                                  &error);
    if (!reply) {
        std::string message =
            "the desktop did not show the notification: " + std::string(error ? error->message : "unknown error");
        g_clear_error(&error);
        return Error{message};
    }
    Shown shown;
    g_variant_get(reply, "(u)", &shown.id);
    g_variant_unref(reply);
    shown.bus = std::move(bus);
    return shown;
}

bool DesktopNotifier::WaitForClick(const Shown& shown, std::chrono::seconds limit) {
    GDBusConnection* bus = shown.bus.get();
    if (!bus) return false;
    // Lives on this stack frame and reaches the callback by address, so the subscription must be
    // removed before the function returns.
    struct Wait {
        uint32_t id = 0;
        bool clicked = false;
        bool done = false;
    } wait{shown.id};
    auto onSignal = [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                       GVariant* parameters, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        uint32_t id = 0;
        if (g_strcmp0(signal, "ActionInvoked") == 0) {
            const gchar* action = nullptr;
            // "&s" borrows the string from the parameters: it must not be freed or kept after the
            // callback.
            g_variant_get(parameters, "(u&s)", &id, &action);
            if (id == w->id && g_strcmp0(action, "default") == 0) w->clicked = w->done = true;
        } else if (g_strcmp0(signal, "NotificationClosed") == 0) {
            uint32_t reason = 0;
            g_variant_get(parameters, "(uu)", &id, &reason);
            // Closing ends the wait but leaves `clicked` alone, so a click that arrived first
            // still counts.
            if (id == w->id) w->done = true;
        }
    };
    // GLib delivers these signals through the calling thread's default context, while the loop
    // below runs the global one, so call this on a thread that has not pushed a context of its
    // own.
    const guint subscription = g_dbus_connection_signal_subscribe(bus, nullptr, Interface, nullptr, ObjectPath, nullptr,
                                                                  G_DBUS_SIGNAL_FLAGS_NONE, onSignal, &wait, nullptr);
    GMainContext* context = g_main_context_default();
    // Monotonic microseconds, so a changed wall clock does not move the deadline; 30 s adds
    // 30,000,000.
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(limit.count()) * G_USEC_PER_SEC;
    // A blocking iteration sleeps until some source is ready. This timer wakes it about once a
    // second so that the deadline is noticed even when no signal comes; the wait can overrun by
    // about that long.
    GSource* timer = g_timeout_source_new_seconds(1);
    g_source_set_callback(
        timer, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(timer, context);
    while (!wait.done && g_get_monotonic_time() < end) g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    return wait.clicked;
}

}  // namespace platform::device
