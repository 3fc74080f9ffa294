// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/fixed_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtMath>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quellarin {

namespace {

// How long a window about to be shown waits for the window manager's estimate of its frame; a
// manager that gives estimates answers within a millisecond or two, and within a few hundred on a
// machine whose processors are all busy.
constexpr int kEstimateWaitMs = 1000;
constexpr int kEstimateLookMs = 1;
// After the window is shown: how long it waits for the window manager's frame before it stops
// watching for it, and how often it looks.
constexpr int kFrameWaitMs = 5000;
constexpr int kFrameLookMs = 25;
// How long a window keeps the picture it was first shown with as its background; it has drawn
// itself long before.
constexpr int kFirstPictureMs = 1000;

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

bool WindowSystemPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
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

// The 32-bit values of a property, or nothing if the window has no such property.
std::optional<std::vector<quint32>> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                                              xcb_atom_t property, xcb_atom_t type,
                                              uint32_t count) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr),
        &std::free);
    if (!reply || reply->type != type || reply->format != 32)
        return std::nullopt;
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<quint32>(values, values + length);
}

// The frame an X11 window manager has put (or would put) round `window`, in device pixels, once
// it has announced it (_NET_FRAME_EXTENTS). Qt's own idea of the frame can stay stale: it reads
// the extents after a configure event, and the window manager may set them later.
std::optional<QMargins> AnnouncedFrame(xcb_connection_t* connection, xcb_window_t window) {
    static const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const auto values = Cardinals(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    if (!values || values->size() != 4)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto pixels = [](quint32 value) { return static_cast<int>(value); };
    return QMargins(pixels((*values)[0]), pixels((*values)[2]), pixels((*values)[1]),
                    pixels((*values)[3]));
}

// Asks the window manager, before `window` is first mapped, what frame it will add
// (_NET_REQUEST_FRAME_EXTENTS) and waits briefly for the answer. Nothing when the manager does
// not give estimates or does not answer in time.
std::optional<QMargins> EstimatedFrame(xcb_connection_t* connection, xcb_window_t window) {
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    static const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    static const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const auto features = Cardinals(connection, root, supported, XCB_ATOM_ATOM, 1024);
    if (request == XCB_ATOM_NONE || !features ||
        std::find(features->begin(), features->end(), request) == features->end()) {
        return std::nullopt;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kEstimateWaitMs) {
        if (std::optional<QMargins> frame = AnnouncedFrame(connection, window))
            return frame;
        QThread::msleep(kEstimateLookMs);
    }
    return std::nullopt;
}

// True when pictures for `window` can be sent as Qt draws them: 24-bit true colour, eight bits a
// channel, 32 bits a pixel in the byte order of this machine, as in QImage::Format_RGB32.
bool TakesRgb32Pictures(xcb_connection_t* connection, xcb_window_t window, uint8_t depth) {
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (!attributes || depth != 24 ||
        setup->image_byte_order != (QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                        ? XCB_IMAGE_ORDER_LSB_FIRST
                                        : XCB_IMAGE_ORDER_MSB_FIRST)) {
        return false;
    }
    bool fourBytes = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0;
         xcb_format_next(&format)) {
        fourBytes |= format.data->depth == depth && format.data->bits_per_pixel == 32;
    }
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem != 0; xcb_screen_next(&screen)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem != 0;
             xcb_depth_next(&depths)) {
            for (auto visual = xcb_depth_visuals_iterator(depths.data); visual.rem != 0;
                 xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == attributes->visual) {
                    return fourBytes && visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           visual.data->red_mask == 0xff0000 &&
                           visual.data->green_mask == 0x00ff00 &&
                           visual.data->blue_mask == 0x0000ff;
                }
            }
        }
    }
    return false;
}

// Gives the window, not yet mapped, its own picture as its background, so the X server shows
// it drawn the moment it is mapped: an X window shows what lay beneath it (black, or the window
// behind a dialog) until the program has drawn into it, a few milliseconds later. Where the
// window cannot take the picture it is shown as before. The picture has the size the window is
// given; the X window may not have it yet, since under a window manager a change of size goes
// by way of the manager, which may not have passed it on before the window is mapped.
void ShowDrawnWhenMapped(QWidget& window, xcb_connection_t* connection) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry || !TakesRgb32Pictures(connection, id, geometry->depth))
        return;
    const qreal ratio = window.devicePixelRatioF();
    QImage picture((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    if (picture.isNull())
        return;
    window.render(&picture);
    const auto width = static_cast<uint16_t>(picture.width());
    const auto height = static_cast<uint32_t>(picture.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, geometry->depth, pixmap, id, width,
                      static_cast<uint16_t>(height));
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, pixmap, 0, nullptr);
    // As many rows a request as the server takes, the request's own 24 bytes aside.
    const auto rowBytes = static_cast<uint32_t>(picture.bytesPerLine());
    const uint32_t rowsAtOnce =
        std::max<uint32_t>(1, (xcb_get_maximum_request_length(connection) * 4 - 24) / rowBytes);
    for (uint32_t row = 0; row < height; row += rowsAtOnce) {
        const uint32_t rows = std::min<uint32_t>(rowsAtOnce, height - row);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, width,
                      static_cast<uint16_t>(rows), 0, static_cast<int16_t>(row), 0, geometry->depth,
                      rows * rowBytes, picture.constScanLine(static_cast<int>(row)));
    }
    xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window holds on to its background; these names are no longer needed.
    xcb_free_gc(connection, context);
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
}

// Once the window draws itself, an uncovered part of it shows what lay there, as for any other
// window of Qt's, rather than the picture it was first shown with.
void DropFirstPicture(const QWidget& window, xcb_connection_t* connection) {
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window.winId()),
                                 XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(connection);
}

// Places the inside of `window` so that the window, with a frame of `frame` device pixels round
// it, stands in the middle of its screen. The sums are made in device pixels, where the frame's
// lines are whole; the inside then goes to the nearest whole pixel of the window's own
// coordinates that keeps the frame on the screen.
void PlaceCentred(QWidget& window, const QMargins& frame) {
    const qreal ratio = window.devicePixelRatioF();
    const QRect desktop = window.screen()->geometry();
    const QSize screenPixels = (QSizeF(desktop.size()) * ratio).toSize();
    const QSize framePixels = (QSizeF(window.size()) * ratio).toSize().grownBy(frame);
    const int left = std::max(0, (screenPixels.width() - framePixels.width()) / 2) + frame.left();
    const int top = std::max(0, (screenPixels.height() - framePixels.height()) / 2) + frame.top();
    const QPoint inside(qCeil(left / ratio), qCeil(top / ratio));
    // The inside's own place: a frame Qt has not learnt yet would be counted in a move().
    window.setGeometry(QRect(desktop.topLeft() + inside, window.size()));
}

// Centres its window when it is first shown. On X11 the window manager is asked beforehand what
// frame it will add, so the window is mapped at its place; if the frame it really adds differs
// (or no estimate came), the window is placed once more as soon as the frame is announced.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Show comes before the window is mapped.
        if (watched != window_ || event->type() != QEvent::Show)
            return false;
        window_->removeEventFilter(this);
        if (WindowSystemPlacesWindows()) {
            deleteLater();
            return false;
        }
        xcb_connection_t* connection = X11Connection();
        if (connection != nullptr)
            estimate_ = EstimatedFrame(connection, static_cast<xcb_window_t>(window_->winId()));
        PlaceCentred(*window_, estimate_.value_or(QMargins()));
        if (connection == nullptr) {
            deleteLater();
            return false;
        }
        ShowDrawnWhenMapped(*window_, connection);
        QTimer::singleShot(kFirstPictureMs, this,
                           [this, connection] { DropFirstPicture(*window_, connection); });
        auto* look = new QTimer(this);
        connect(look, &QTimer::timeout, this, [this, connection] { PlaceInFrame(connection); });
        look->start(kFrameLookMs);
        QTimer::singleShot(kFrameWaitMs, this, &QObject::deleteLater);
        return false;
    }

private:
    void PlaceInFrame(xcb_connection_t* connection) {
        const std::optional<QMargins> frame =
            AnnouncedFrame(connection, static_cast<xcb_window_t>(window_->winId()));
        if (!frame)
            return;
        if (frame != estimate_)
            PlaceCentred(*window_, *frame);
        deleteLater();
    }

    QWidget* window_;
    std::optional<QMargins> estimate_;
};

// Takes back at once a request to maximise a window whose size is fixed. Where Qt draws the
// title bar itself (Wayland), it offers a maximise button whatever the window's flags say, also
// on message boxes; a compositor then sends the maximised size, and one that holds the window to
// it (Weston) ends the program with a protocol error at the window's next repaint, because a
// fixed window keeps its size.
class FixedWindowsStayUnmaximised : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (window != nullptr && window->isWindow() &&
            window->minimumSize() == window->maximumSize() &&
            (window->windowState() & Qt::WindowMaximized)) {
            window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        }
        return false;
    }
};

}  // namespace

QFont WindowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

void UseWindowFontEverywhere() {
    // Without a class name this also drops the desktop's own fonts for menus and tooltips.
    QApplication::setFont(WindowFont());
}

void SetFixedBorder(QWidget& window, Qt::WindowType type) {
    window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
}

void KeepFixedWindowsUnmaximised() {
    static auto* const filter = [] {
        auto* made = new FixedWindowsStayUnmaximised(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
}

void CentreOnScreenWhenShown(QWidget* window) {
    new FrameCentring(window);
}

}  // namespace quellarin
