// A pointer device for a wlroots compositor that has none (sway's headless
// backend): it joins the seat through the virtual pointer protocol, so the
// seat has a pointer and clients receive its events as from a mouse.
//
//   virtual-pointer WIDTH HEIGHT
//
// It reads commands from standard input, one a line, and answers each with
// "ok" once the compositor has taken it ("ready" first, once the device is
// there):
//   move X Y      the pointer to X, Y of the WIDTH x HEIGHT layout
//   press B       button B down (1 left, 2 middle, 3 right)
//   release B     button B up
// It ends at the end of its input or when the compositor goes.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
// zwlr_virtual_pointer_unstable_v1, version 1: the requests in their order.
extern const wl_interface pointerInterface;
const wl_interface *createTypes[] = {&wl_seat_interface, &pointerInterface};
const wl_interface *noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
    {"destroy", "", noTypes},
};
const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},   {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},   {"axis", "uuf", noTypes},
    {"frame", "", noTypes},       {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes}, {"axis_discrete", "uufi", noTypes},
    {"destroy", "", noTypes},
};
const wl_interface managerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, nullptr};
const wl_interface pointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                       pointerRequests,           0, nullptr};
enum PointerRequest : uint32_t { MotionAbsolute = 1, Button = 2, Frame = 4 };

struct Globals {
    wl_seat *seat = nullptr;
    wl_proxy *manager = nullptr;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *g = static_cast<Globals *>(data);
    if (!g->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        g->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, managerInterface.name) == 0)
        g->manager =
            static_cast<wl_proxy *>(wl_registry_bind(registry, name, &managerInterface, 1));
}
void globalRemove(void *, wl_registry *, uint32_t) {}
const wl_registry_listener registryListener = {global, globalRemove};

uint32_t now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// Linux's BTN_LEFT, BTN_RIGHT and BTN_MIDDLE.
uint32_t buttonCode(int button)
{
    return button == 3 ? 0x111 : button == 2 ? 0x112 : 0x110;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: virtual-pointer WIDTH HEIGHT\n");
        return 2;
    }
    const auto width = uint32_t(std::strtoul(argv[1], nullptr, 10));
    const auto height = uint32_t(std::strtoul(argv[2], nullptr, 10));
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual-pointer: no Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.manager) {
        std::fprintf(stderr, "virtual-pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    auto *pointer = wl_proxy_marshal_constructor(g.manager, 0, &pointerInterface, g.seat, nullptr);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        char command[16] = {};
        int a = 0;
        int b = 0;
        const int fields = std::sscanf(line, "%15s %d %d", command, &a, &b);
        const std::string c(command);
        if (c == "move" && fields == 3)
            wl_proxy_marshal(pointer, MotionAbsolute, now(), uint32_t(a), uint32_t(b), width,
                             height);
        else if ((c == "press" || c == "release") && fields == 2)
            wl_proxy_marshal(pointer, Button, now(), buttonCode(a),
                             uint32_t(c == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                   : WL_POINTER_BUTTON_STATE_RELEASED));
        else {
            std::fprintf(stderr, "virtual-pointer: cannot read '%s'\n", line);
            continue;
        }
        wl_proxy_marshal(pointer, Frame);
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
