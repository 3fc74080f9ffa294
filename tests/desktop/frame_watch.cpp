// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// frame_watch: records, from the moment each new top-level window is mapped on an X display,
// where its frame stands and when its inside is first drawn as it is drawn at the end.
//
//   frame_watch [SECONDS]
//
// Watches the root window (SubstructureNotifyMask) for SECONDS, or until it is stopped by
// SIGTERM or SIGINT, and then prints on standard output one line per event; times are
// milliseconds from the window's map:
//   map FRAME X Y WIDTH HEIGHT          the frame's place and size when it was mapped
//   move FRAME MS X Y                   a later change of the frame's place
//   first FRAME MS                      the first sample of the inside
//   painted FRAME MS                    the first sample of the inside that looks as the last one
// "ready" is printed (and flushed) as soon as the watch has begun, so a script can start the
// program after it. Override-redirect windows (menus, tooltips) are left out. The inside is
// sampled every millisecond or so along two rows of pixels, a third and two thirds of the way
// down the frame (a window manager's title bar stays above the first), for two seconds after
// the map. A sample looks as the last one when at most one pixel in fifty has another colour
// (LooksAlike).
//
// Exit status: 0 watched; 1 bad usage or no display.

#include <xcb/xcb.h>

#include <poll.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopped = 0;

void Stop(int /*signal*/) {
    stopped = 1;
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Sample {
    Clock::time_point at;
    std::string pixels;
};

struct Watched {
    xcb_window_t frame = 0;
    Clock::time_point mapped;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::string> events;  // printed at the end
    std::vector<Sample> samples;
};

// A pixel looks the same when no colour channel differs by more than a tenth of the scale: the
// smoothing of a drawing's edges may differ by a few levels.
constexpr int kSameColour = 25;
// Two samples look alike when at most one pixel in fifty differs: a window that becomes active
// after it is mapped draws its focus frame and caret then.
constexpr std::size_t kOtherPixelsPer = 50;

bool LooksAlike(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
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
    return other * kOtherPixelsPer <= a.size() / 4;
}

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Two rows of the frame's pixels as they are on the screen now; empty if the frame is gone.
std::string Rows(xcb_connection_t* connection, xcb_window_t root, const Watched& window) {
    std::string pixels;
    for (const int row : {window.height / 3, window.height * 2 / 3}) {
        Owned<xcb_get_image_reply_t> image(
            xcb_get_image_reply(
                connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                              static_cast<int16_t>(window.x), static_cast<int16_t>(window.y + row),
                              static_cast<uint16_t>(window.width), 1, ~0u),
                nullptr),
            &std::free);
        if (!image)
            return {};
        pixels.append(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                      static_cast<std::size_t>(xcb_get_image_data_length(image.get())));
    }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::atof(argv[1]) <= 0)) {
        std::fprintf(stderr, "usage: frame_watch [SECONDS]\n");
        return 1;
    }
    const auto watchFor = std::chrono::duration<double>(argc == 2 ? std::atof(argv[1]) : 1e6);
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "frame_watch: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<Watched> windows;
    auto find = [&windows](xcb_window_t frame) -> Watched* {
        for (Watched& window : windows) {
            if (window.frame == frame)
                return &window;
        }
        return nullptr;
    };
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(watchFor);
    while (Clock::now() < end && stopped == 0) {
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&descriptor, 1, 1);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const Clock::time_point now = Clock::now();
            switch (event->response_type & 0x7f) {
                case XCB_MAP_NOTIFY: {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (map->override_redirect || find(map->window) != nullptr)
                        break;
                    Owned<xcb_get_geometry_reply_t> geometry(
                        xcb_get_geometry_reply(connection,
                                               xcb_get_geometry(connection, map->window), nullptr),
                        &std::free);
                    if (!geometry)
                        break;
                    Watched window;
                    window.frame = map->window;
                    window.mapped = now;
                    window.x = geometry->x;
                    window.y = geometry->y;
                    window.width = geometry->width;
                    window.height = geometry->height;
                    char line[128];
                    std::snprintf(line, sizeof line, "map 0x%x %d %d %d %d", window.frame, window.x,
                                  window.y, window.width, window.height);
                    window.events.emplace_back(line);
                    windows.push_back(std::move(window));
                    break;
                }
                case XCB_CONFIGURE_NOTIFY: {
                    const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                    Watched* window = find(configure->window);
                    if (window == nullptr)
                        break;
                    if (configure->x != window->x || configure->y != window->y) {
                        char line[128];
                        std::snprintf(line, sizeof line, "move 0x%x %.1f %d %d", window->frame,
                                      MsBetween(window->mapped, now), configure->x, configure->y);
                        window->events.emplace_back(line);
                    }
                    window->x = configure->x;
                    window->y = configure->y;
                    window->width = configure->width;
                    window->height = configure->height;
                    break;
                }
                default:
                    break;
            }
            std::free(event);
        }
        for (Watched& window : windows) {
            if (MsBetween(window.mapped, Clock::now()) < 2000)
                window.samples.push_back({Clock::now(), Rows(connection, root, window)});
        }
    }

    for (Watched& window : windows) {
        for (const std::string& line : window.events)
            std::printf("%s\n", line.c_str());
        if (window.samples.empty())
            continue;
        std::printf("first 0x%x %.1f\n", window.frame,
                    MsBetween(window.mapped, window.samples.front().at));
        const std::string& last = window.samples.back().pixels;
        for (const Sample& sample : window.samples) {
            if (LooksAlike(sample.pixels, last)) {
                std::printf("painted 0x%x %.1f\n", window.frame,
                            MsBetween(window.mapped, sample.at));
                break;
            }
        }
    }
    xcb_disconnect(connection);
    return 0;
}
