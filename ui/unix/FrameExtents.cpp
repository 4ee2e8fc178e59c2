#include "ui/FrameExtents.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Openbox answers in 1 to 7 ms on a busy machine, and once, just after it started, took more
// than 50; one that never answers costs the start-up this much.
constexpr auto AnswerWait = std::chrono::milliseconds(200);
constexpr auto PollInterval = std::chrono::microseconds(500);

struct TFreeReply
{
    void operator()(void *Reply) const { std::free(Reply); }
};
template <typename T> using TReply = std::unique_ptr<T, TFreeReply>;

xcb_atom_t Atom(xcb_connection_t *Connection, const char *Name)
{
    const TReply<xcb_intern_atom_reply_t> Reply(xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, false, uint16_t(strlen(Name)), Name), nullptr));
    return Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

TReply<xcb_get_property_reply_t> ReadCardinals(xcb_connection_t *Connection, xcb_window_t Window,
                                               xcb_atom_t Property, uint32_t Count)
{
    return TReply<xcb_get_property_reply_t>(xcb_get_property_reply(
        Connection, xcb_get_property(Connection, false, Window, Property, XCB_ATOM_ANY, 0, Count),
        nullptr));
}

bool RootSupports(xcb_connection_t *Connection, xcb_window_t Root, xcb_atom_t Wanted)
{
    const TReply<xcb_get_property_reply_t> Supported =
        ReadCardinals(Connection, Root, Atom(Connection, "_NET_SUPPORTED"), 1024);
    if (!Supported || Supported->format != 32)
        return false;
    const auto *Atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(Supported.get()));
    const int Count = xcb_get_property_value_length(Supported.get()) / 4;
    return std::find(Atoms, Atoms + Count, Wanted) != Atoms + Count;
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t *Connection, xcb_window_t Window,
                                         xcb_atom_t Extents)
{
    const TReply<xcb_get_property_reply_t> Reply = ReadCardinals(Connection, Window, Extents, 4);
    if (!Reply || Reply->format != 32 || xcb_get_property_value_length(Reply.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto *Sides = static_cast<const uint32_t *>(xcb_get_property_value(Reply.get()));
    return QMargins(int(Sides[0]), int(Sides[2]), int(Sides[1]), int(Sides[3]));
}

} // namespace

// An EWMH window manager tells a window not yet mapped the frame it will give it when asked
// with _NET_REQUEST_FRAME_EXTENTS, in _NET_FRAME_EXTENTS on the window. Qt's xcb platform reads
// that property too, but only from a window on the screen.
std::optional<QMargins> AskFrameMargins(QWidget *Wnd)
{
    // The offscreen platform answers as an X11 application too, with no connection.
    auto *X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *Connection = X11 ? X11->connection() : nullptr;
    if (!Connection || QGuiApplication::platformName() != QLatin1String("xcb") || !Wnd->isWindow())
        return std::nullopt;
    // Made now, as it will be shown: the manager estimates from its properties.
    const auto Window = xcb_window_t(Wnd->winId());
    const TReply<xcb_query_tree_reply_t> Tree(
        xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Window), nullptr));
    const xcb_atom_t Request = Atom(Connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t Extents = Atom(Connection, "_NET_FRAME_EXTENTS");
    if (!Tree || Request == XCB_ATOM_NONE || !RootSupports(Connection, Tree->root, Request))
        return std::nullopt;

    std::optional<QMargins> Frame = ReadFrameExtents(Connection, Window, Extents);
    if (!Frame) {
        xcb_client_message_event_t Message = {};
        Message.response_type = XCB_CLIENT_MESSAGE;
        Message.format = 32;
        Message.window = Window;
        Message.type = Request;
        xcb_send_event(Connection, false, Tree->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&Message));
        xcb_flush(Connection);
        // Qt's own thread reads the connection's events: the property is asked, not awaited.
        const auto Deadline = std::chrono::steady_clock::now() + AnswerWait;
        while (!(Frame = ReadFrameExtents(Connection, Window, Extents)) &&
               std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(PollInterval);
    }
    if (!Frame)
        return std::nullopt;
    const qreal Ratio = Wnd->windowHandle() ? Wnd->windowHandle()->devicePixelRatio() : 1.0;
    return Ratio == 1.0 ? *Frame : *Frame / Ratio;
}

bool WindowSystemPlacesAtCreation()
{
    // An X11 window manager places a window when it is mapped; Wayland never says where.
    return false;
}
