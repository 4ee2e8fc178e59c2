#include "ui/WindowActivation.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

xcb_atom_t Atom(xcb_connection_t *Connection, const char *Name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Reply(
        xcb_intern_atom_reply(
            Connection, xcb_intern_atom(Connection, false, uint16_t(strlen(Name)), Name), nullptr),
        &std::free);
    return Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t RootOf(xcb_connection_t *Connection, xcb_window_t Window)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> Tree(
        xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Window), nullptr), &std::free);
    return Tree ? Tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The user's time of the start, which the startup id carries ("..._TIME12345"); 0 for none,
// which EWMH managers such as openbox take as "now".
uint32_t StartupTime(const QString &StartupId)
{
    static const QRegularExpression Time(QStringLiteral("_TIME([0-9]+)$"));
    const QRegularExpressionMatch Match = Time.match(StartupId);
    return Match.hasMatch() ? Match.captured(1).toUInt() : 0;
}

// Tells the launcher that showed the start's busy feedback that it is over: the startup
// notification's "remove" message, in 20-byte pieces.
void EndStartupFeedback(xcb_connection_t *Connection, xcb_window_t Window, xcb_window_t Root,
                        const QString &StartupId)
{
    QByteArray Id = StartupId.toUtf8();
    Id.replace('\\', "\\\\").replace('"', "\\\"").replace(' ', "\\ ");
    const QByteArray Text = "remove: ID=" + Id + '\0';
    xcb_atom_t Type = Atom(Connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t Next = Atom(Connection, "_NET_STARTUP_INFO");
    for (qsizetype At = 0; At < Text.size(); At += 20) {
        xcb_client_message_event_t Message = {};
        Message.response_type = XCB_CLIENT_MESSAGE;
        Message.format = 8;
        Message.window = Window;
        Message.type = std::exchange(Type, Next);
        memcpy(Message.data.data8, Text.constData() + At,
               std::min<qsizetype>(20, Text.size() - At));
        xcb_send_event(Connection, false, Root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&Message));
    }
}

} // namespace

void AskWindowFocus(QWidget *Window, const QString &Token)
{
    auto *X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *Connection = X11 ? X11->connection() : nullptr;
    if (!Connection || QGuiApplication::platformName() != QLatin1String("xcb")) {
        // Qt's Wayland platform asks for the focus with the xdg-activation token it finds here.
        if (!Token.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", Token.toUtf8());
        Window->activateWindow();
        return;
    }
    // On X11 the token is a startup id: put on the window and ended, as a window shown for that
    // start would have it; its time is the user's, which a manager's focus stealing prevention
    // weighs. Qt's own request carries the time of the last event it saw instead.
    const auto Id = xcb_window_t(Window->winId());
    const xcb_window_t Root = RootOf(Connection, Id);
    if (!Token.isEmpty()) {
        const QByteArray Bytes = Token.toUtf8();
        xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, Id,
                            Atom(Connection, "_NET_STARTUP_ID"), Atom(Connection, "UTF8_STRING"), 8,
                            uint32_t(Bytes.size()), Bytes.constData());
        EndStartupFeedback(Connection, Id, Root, Token);
    }
    xcb_client_message_event_t Message = {};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = Id;
    Message.type = Atom(Connection, "_NET_ACTIVE_WINDOW");
    Message.data.data32[0] = 1; // from an application
    Message.data.data32[1] = StartupTime(Token);
    xcb_send_event(Connection, false, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&Message));
    xcb_flush(Connection);
}
