#include "desktopxsettings.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace
{
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_intern_atom_cookie_t askAtom(xcb_connection_t *connection, const QByteArray &name)
{
    return xcb_intern_atom(connection, 0, quint16(name.size()), name.constData());
}

xcb_atom_t atom(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                               &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int screenNumber()
{
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}
} // namespace

QByteArray desktopXSettings()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    // Both asked at once: one round trip.
    const xcb_intern_atom_cookie_t selectionAsked =
        askAtom(connection, "_XSETTINGS_S" + QByteArray::number(screenNumber()));
    const xcb_intern_atom_cookie_t settingsAsked = askAtom(connection, "_XSETTINGS_SETTINGS");
    const xcb_atom_t selection = atom(connection, selectionAsked);
    const xcb_atom_t settings = atom(connection, settingsAsked);
    if (selection == XCB_ATOM_NONE || settings == XCB_ATOM_NONE)
        return {};
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    // Desktops keep it to a few kilobytes; 64 KiB is far beyond any.
    const Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, owner->owner, settings, settings, 0, 16384),
            nullptr),
        &std::free);
    if (!property || property->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
}
