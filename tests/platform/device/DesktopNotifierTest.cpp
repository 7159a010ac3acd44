/*
 * Tests desktop notifications over D-Bus without touching the user's real session. A fake server
 * runs on a private bus in its own thread, records what Notify receives and replies with a fixed
 * id. The test then sends the click or close signal for that id from a helper thread while
 * WaitForClick blocks. The server must be ready before Show is called, which its constructor
 * ensures. A second test starts a bus without a server and expects an error.
 */
#include "platform/device/DesktopNotifier.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace platform::device {
namespace {

// A notification server on a private session bus (GLib's GTestDBus starts a dbus-daemon of its
// own): it answers Notify with id 7, keeps what it was given, and clicks or closes on request.
class FakeNotificationServer {
public:
    // Starting the test bus also points the session bus address of this process at it, so both the
    // server and the notifier connect there. The constructor returns only once ready_ is set, when
    // the name has been requested and the loop exists.
    FakeNotificationServer() {
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
        thread_ = std::thread([this] { Serve(); });
        while (!ready_) std::this_thread::yield();
    }
    // The thread is joined before the bus goes down, so Serve has released its connection by then.
    ~FakeNotificationServer() {
        g_main_loop_quit(loop_);
        thread_.join();
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }

    struct Call {
        std::string app, icon, title, text;
        std::vector<std::string> actions;
        std::string desktopEntry;
    };
    // Returns a copy made under the lock, because the Notify handler writes last_ on the server
    // thread.
    Call Last() {
        std::lock_guard lock(mutex_);
        return last_;
    }
    // Emits ActionInvoked(7, "default") or NotificationClosed(7, 2) from the server's thread.
    void Click() { Emit(true); }
    void Close() { Emit(false); }

private:
    void Serve() {
        GMainContext* context = g_main_context_new();
        // GIO delivers method calls to the context that is the thread default at registration.
        // Pushing this one first makes the handler run in this thread's loop.
        g_main_context_push_thread_default(context);
        loop_ = g_main_loop_new(context, FALSE);
        GError* error = nullptr;
        connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        // Describes just the Notify method; its argument types must match the format string that
        // the handler unpacks.
        static const char* xml =
            "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
            "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
            "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>"
            "</method></interface></node>";
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable table = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer data) {
                auto* self = static_cast<FakeNotificationServer*>(data);
                const gchar *app, *icon, *title, *text;
                guint32 replaces;
                gint32 timeout;
                GVariantIter* actions;
                GVariant* hints;
                // The & formats borrow strings from parameters, whereas the actions iterator and
                // the hints are new references that the handler frees below.
                g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &title, &text, &actions,
                              &hints, &timeout);
                // Copies the borrowed strings into std::string, so the record outlives the
                // message.
                Call call{app, icon, title, text, {}, {}};
                for (const gchar* action; g_variant_iter_next(actions, "&s", &action);) call.actions.push_back(action);
                const gchar* entry = nullptr;
                if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) call.desktopEntry = entry;
                g_variant_iter_free(actions);
                g_variant_unref(hints);
                {
                    std::lock_guard lock(self->mutex_);
                    self->last_ = call;
                }
                // The reply goes out after last_ is stored, so a caller that has received id 7
                // finds its own call in Last.
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
            },
            nullptr,
            nullptr,
            {}};
        g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications", info->interfaces[0], &table,
                                          this, nullptr, nullptr);
        // The name is requested only after the object is registered, so a client that can reach
        // the name also finds Notify behind it.
        GVariant* owned = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.Notifications", 0u),
                                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                                      nullptr);
        if (owned) g_variant_unref(owned);
        // Set after connection_ and loop_ have their values, since other threads read both once
        // the constructor returns.
        ready_ = true;
        g_main_loop_run(loop_);
        g_dbus_node_info_unref(info);
        g_object_unref(connection_);
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
    void Emit(bool click) {
        // Both signals carry id 7, the same as the reply to Notify, and have no destination, so
        // they are broadcast to whoever subscribed.
        if (click)
            g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                          "org.freedesktop.Notifications", "ActionInvoked",
                                          g_variant_new("(us)", 7u, "default"), nullptr);
        else
            g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                          "org.freedesktop.Notifications", "NotificationClosed",
                                          g_variant_new("(uu)", 7u, 2u), nullptr);
        // Emitting only queues the message; the flush sends it before Emit returns.
        g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    }

    GTestDBus* bus_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
    std::atomic<bool> ready_{false};
    std::mutex mutex_;
    Call last_;
};

TEST(DesktopNotifier, ShowsWithTheAppsNameAndIconAndHearsTheClick) {
    FakeNotificationServer server;
    Result<DesktopNotifier::Shown> shown =
        DesktopNotifier::Show("Brightbrush", "/pack/App/AppIcon.png", "Time to brush!", "It is 7:05.");
    ASSERT_TRUE(shown.ok()) << shown.error();
    EXPECT_EQ(shown->id, 7u);
    const FakeNotificationServer::Call call = server.Last();
    EXPECT_EQ(call.app, "Brightbrush");
    EXPECT_EQ(call.icon, "/pack/App/AppIcon.png");
    EXPECT_EQ(call.title, "Time to brush!");
    EXPECT_EQ(call.text, "It is 7:05.");
    // Actions travel as a flat list of key and label pairs. The key is default, which is what
    // Click sends back, and the label is the app's name.
    EXPECT_EQ(call.actions, (std::vector<std::string>{"default", "Brightbrush"}));
    // The hint is the app's name in lower case.
    EXPECT_EQ(call.desktopEntry, "brightbrush");

    // WaitForClick blocks this thread, so the click must come from another one; the 100 ms delay
    // gives the wait time to begin.
    std::thread click([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Click();
    });
    EXPECT_TRUE(DesktopNotifier::WaitForClick(*shown, std::chrono::seconds(10)));
    click.join();

    shown = DesktopNotifier::Show("Brightbrush", "brightbrush", "Again", "");
    ASSERT_TRUE(shown.ok());
    std::thread close([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Close();
    });
    EXPECT_FALSE(DesktopNotifier::WaitForClick(*shown, std::chrono::seconds(10)));
    close.join();
}

TEST(DesktopNotifier, NoNotificationServiceIsAnError) {
    // The bus itself works but no server is started on it, so the error expected here is about the
    // service and not the connection.
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus);
    EXPECT_FALSE(DesktopNotifier::Show("Brightbrush", "brightbrush", "Nobody listens", "").ok());
    g_test_dbus_down(bus);
    g_object_unref(bus);
}

}  // namespace
}  // namespace platform::device
