// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// frame_watch: follows each new top-level window on an X display from the moment it is mapped:
// where its frame stands, whether it moves, and whether its inside, as the X server first shows
// it, is already the picture the program draws.
//
//   frame_watch
//
// Watches the root window until it is stopped by SIGTERM or SIGINT, and
// prints one line per finding as it comes (flushed, so a script can wait for a line):
//   ready                                the watch has begun: a program may be started now
//   map FRAME X Y WIDTH HEIGHT           a frame mapped, its place and size
//   move FRAME X Y                       a later change of the frame's place
//   shown FRAME alike|unlike N M         the inside as first seen against the drawn inside: N
//                                        of M pixels look different
//   shown FRAME unknown WHY              the comparison could not be made
// The program's window inside the frame is the one with a WM_CLASS. Its inside is looked at as
// soon as it can be seen (a window manager maps the frame after the window), along two rows of
// pixels a third and two thirds of the way down. What the program draws is looked at once the
// program has answered three _NET_WM_PING messages in turn: each answer comes from a later turn
// of its event loop, so by the last one it has handled the exposure that mapping brought and
// the X server has carried out the drawing it sent before the answer. The two look alike when
// at most one pixel in fifty has another colour (a window that becomes active draws its focus
// frame and caret). Override-redirect windows (menus, tooltips) are left out.
//
// Exit status: 0 watched; 1 bad usage or no display.

#include <xcb/xcb.h>

#include <poll.h>

#include <csignal>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

volatile std::sig_atomic_t stopped = 0;

void Stop(int /*signal*/) {
    stopped = 1;
}

// Answers the program must give, one after another, before its drawing is looked at.
constexpr int kPings = 3;
// A pixel looks the same when no colour channel differs by more than a tenth of the scale: the
// smoothing of a drawing's edges may differ by a few levels.
constexpr int kSameColour = 25;
// Two samples look alike when at most one pixel in fifty differs.
constexpr std::size_t kOtherPixelsPer = 50;

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Watched {
    xcb_window_t frame = 0;
    xcb_window_t window = 0;  // the program's own, inside the frame
    Geometry framePlace;
    std::string first;  // the inside as first seen
    int pingsLeft = 0;
    uint32_t pingId = 0;
    bool done = false;
};

// Prints a line and hands it on at once.
[[gnu::format(printf, 1, 2)]] void Say(const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    std::vprintf(format, values);
    va_end(values);
    std::putchar('\n');
    std::fflush(stdout);
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The atoms of a property of type ATOM; empty if there is none.
std::vector<xcb_atom_t> Atoms(xcb_connection_t* connection, xcb_window_t window,
                              xcb_atom_t property) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 64),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

bool HasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr),
        &std::free);
    return reply && reply->type != XCB_ATOM_NONE;
}

// The window at or below `top` that has a WM_CLASS: the program's own.
std::optional<xcb_window_t> ProgramWindow(xcb_connection_t* connection, xcb_window_t top) {
    if (HasProperty(connection, top, XCB_ATOM_WM_CLASS))
        return top;
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr), &std::free);
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (std::optional<xcb_window_t> found = ProgramWindow(connection, children[i]))
            return found;
    }
    return std::nullopt;
}

bool Viewable(xcb_connection_t* connection, xcb_window_t window) {
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Where `window` is on the screen, and its size; nothing if it is gone.
std::optional<Geometry> OnScreen(xcb_connection_t* connection, xcb_window_t root,
                                 xcb_window_t window) {
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    const Owned<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !place)
        return std::nullopt;
    return Geometry{place->dst_x, place->dst_y, geometry->width, geometry->height};
}

// Two rows of the window's pixels as they are on the screen now, as far as they are on it;
// empty if the window is gone.
std::string Rows(xcb_connection_t* connection, xcb_window_t root, const Geometry& screen,
                 xcb_window_t window) {
    const std::optional<Geometry> at = OnScreen(connection, root, window);
    if (!at)
        return {};
    const int left = std::max(at->x, 0);
    const int right = std::min(at->x + at->width, screen.width);
    if (left >= right)
        return {};
    std::string pixels;
    for (const int row : {at->y + at->height / 3, at->y + at->height * 2 / 3}) {
        if (row < 0 || row >= screen.height)
            continue;
        const Owned<xcb_get_image_reply_t> image(
            xcb_get_image_reply(connection,
                                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                                              static_cast<int16_t>(left), static_cast<int16_t>(row),
                                              static_cast<uint16_t>(right - left), 1, ~0u),
                                nullptr),
            &std::free);
        if (!image)
            return {};
        pixels.append(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                      static_cast<std::size_t>(xcb_get_image_data_length(image.get())));
    }
    return pixels;
}

// How many pixels of two samples of 32-bit pixels look different.
std::size_t OtherPixels(const std::string& a, const std::string& b) {
    std::size_t other = 0;
    for (std::size_t pixel = 0; pixel + 4 <= a.size(); pixel += 4) {
        for (std::size_t channel = pixel; channel < pixel + 3; ++channel) {
            if (std::abs(static_cast<unsigned char>(a[channel]) -
                         static_cast<unsigned char>(b[channel])) > kSameColour) {
                ++other;
                break;
            }
        }
    }
    return other;
}

class Watch {
public:
    Watch(xcb_connection_t* connection, xcb_window_t root, const Geometry& screen)
        : connection_(connection),
          root_(root),
          screen_(screen),
          protocols_(Atom(connection, "WM_PROTOCOLS")),
          ping_(Atom(connection, "_NET_WM_PING")) {}

    void Handle(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
                Mapped(*reinterpret_cast<const xcb_map_notify_event_t*>(event));
                break;
            case XCB_CONFIGURE_NOTIFY:
                Configured(*reinterpret_cast<const xcb_configure_notify_event_t*>(event));
                break;
            case XCB_CLIENT_MESSAGE:
                Answered(*reinterpret_cast<const xcb_client_message_event_t*>(event));
                break;
            default:
                break;
        }
    }

private:
    Watched* Find(xcb_window_t frame) {
        for (Watched& watched : windows_) {
            if (watched.frame == frame)
                return &watched;
        }
        return nullptr;
    }

    Watched* FindByWindow(xcb_window_t window) {
        for (Watched& watched : windows_) {
            if (watched.window == window)
                return &watched;
        }
        return nullptr;
    }

    void Mapped(const xcb_map_notify_event_t& map) {
        if (map.event != root_) {
            // The program's window, mapped after its frame.
            if (Watched* watched = FindByWindow(map.window); watched != nullptr)
                LookFirst(*watched);
            return;
        }
        if (map.override_redirect || Find(map.window) != nullptr)
            return;
        const Owned<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, map.window), nullptr),
            &std::free);
        if (!geometry)
            return;
        Watched watched;
        watched.frame = map.window;
        watched.framePlace = {geometry->x, geometry->y, geometry->width, geometry->height};
        Say("map 0x%x %d %d %d %d", watched.frame, watched.framePlace.x, watched.framePlace.y,
            watched.framePlace.width, watched.framePlace.height);
        const std::optional<xcb_window_t> window = ProgramWindow(connection_, map.window);
        if (!window) {
            Say("shown 0x%x unknown no window with a WM_CLASS", watched.frame);
            return;
        }
        watched.window = *window;
        windows_.push_back(watched);
        // Told when it is mapped, if it is not yet; asked whether it is only after that.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, watched.window, XCB_CW_EVENT_MASK, &mask);
        if (Viewable(connection_, watched.window))
            LookFirst(windows_.back());
    }

    void LookFirst(Watched& watched) {
        if (!watched.first.empty() || watched.done)
            return;
        watched.first = Rows(connection_, root_, screen_, watched.window);
        if (watched.first.empty()) {
            Finish(watched, "unknown the window went before it was seen");
            return;
        }
        const std::vector<xcb_atom_t> protocols = Atoms(connection_, watched.window, protocols_);
        bool pings = false;
        for (const xcb_atom_t protocol : protocols)
            pings |= protocol == ping_;
        if (!pings) {
            Finish(watched, "unknown the window answers no _NET_WM_PING");
            return;
        }
        watched.pingsLeft = kPings;
        Ping(watched);
    }

    void Ping(Watched& watched) {
        watched.pingId = ++lastPing_;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = watched.window;
        message.type = protocols_;
        message.data.data32[0] = ping_;
        message.data.data32[1] = watched.pingId;  // the time stamp, which the answer repeats
        message.data.data32[2] = watched.window;
        xcb_send_event(connection_, 0, watched.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    void Answered(const xcb_client_message_event_t& message) {
        if (message.type != protocols_ || message.data.data32[0] != ping_)
            return;
        Watched* watched = FindByWindow(message.data.data32[2]);
        if (watched == nullptr || watched->done || message.data.data32[1] != watched->pingId)
            return;
        if (--watched->pingsLeft > 0) {
            Ping(*watched);
            return;
        }
        const std::string drawn = Rows(connection_, root_, screen_, watched->window);
        if (drawn.size() != watched->first.size()) {
            Finish(*watched, "unknown the window changed its size");
            return;
        }
        const std::size_t other = OtherPixels(watched->first, drawn);
        const std::size_t all = drawn.size() / 4;
        watched->done = true;
        Say("shown 0x%x %s %zu %zu", watched->frame,
            other * kOtherPixelsPer <= all ? "alike" : "unlike", other, all);
    }

    void Finish(Watched& watched, const char* outcome) {
        watched.done = true;
        Say("shown 0x%x %s", watched.frame, outcome);
    }

    void Configured(const xcb_configure_notify_event_t& configure) {
        if (configure.event != root_)
            return;
        Watched* watched = Find(configure.window);
        if (watched == nullptr)
            return;
        if (configure.x != watched->framePlace.x || configure.y != watched->framePlace.y)
            Say("move 0x%x %d %d", watched->frame, configure.x, configure.y);
        watched->framePlace = {configure.x, configure.y, configure.width, configure.height};
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    Geometry screen_;
    xcb_atom_t protocols_;
    xcb_atom_t ping_;
    uint32_t lastPing_ = 0;
    std::vector<Watched> windows_;
};

}  // namespace

int main(int argc, char** /*argv*/) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: frame_watch\n");
        return 1;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "frame_watch: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    // Substructure: the frames; structure: the answers to pings, which Qt sends the root with
    // that mask.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // Once the server has the request, nothing mapped from now on goes unseen.
    Owned<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr),
        &std::free);
    Say("ready");

    Watch watch(connection, root, {0, 0, screen->width_in_pixels, screen->height_in_pixels});
    while (stopped == 0 && xcb_connection_has_error(connection) == 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            watch.Handle(event);
            std::free(event);
        }
        // Until the next event; a stop is looked for ten times a second.
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&descriptor, 1, 100);
    }
    xcb_disconnect(connection);
    return 0;
}
