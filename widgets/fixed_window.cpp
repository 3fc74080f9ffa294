// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/fixed_window.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace quellarin {

namespace {

// How long a window waits for the window manager's frame before it stops watching for it, and
// how often it looks.
constexpr int kFrameWaitMs = 5000;
constexpr int kFrameLookMs = 25;

bool WindowSystemPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

QPoint CentredFramePosition(const QWidget& window, QSize frame) {
    const QRect desktop = window.screen()->geometry();
    return {desktop.left() + std::max(0, (desktop.width() - frame.width()) / 2),
            desktop.top() + std::max(0, (desktop.height() - frame.height()) / 2)};
}

// The frame an X11 window manager has put round `window`, in the window's own pixels, once it
// has announced it (_NET_FRAME_EXTENTS). Qt's own idea of the frame can stay stale: it reads the
// extents after a configure event, and the window manager may set them later.
std::optional<QMargins> AnnouncedFrame(const QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || window.windowHandle() == nullptr)
        return std::nullopt;
    static const xcb_atom_t extentsAtom = [connection] {
        const char name[] = "_NET_FRAME_EXTENTS";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }();
    if (extentsAtom == XCB_ATOM_NONE)
        return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), extentsAtom,
                             XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4 * 4) {
        return std::nullopt;
    }
    // Left, right, top, bottom, in device pixels.
    const auto* extents = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const qreal ratio = window.devicePixelRatioF();
    auto logical = [ratio](quint32 pixels) { return qRound(pixels / ratio); };
    return QMargins(logical(extents[0]), logical(extents[2]), logical(extents[1]),
                    logical(extents[3]));
}

// Centres its window on the first show with what is known of the frame then, and once more as
// soon as an X11 window manager announces the frame it added, which happens only after the
// window is mapped.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Show)
            return false;
        window_->removeEventFilter(this);
        if (WindowSystemPlacesWindows()) {
            deleteLater();
            return false;
        }
        const QSize outer = window_->frameGeometry().size().expandedTo(window_->size());
        window_->move(CentredFramePosition(*window_, outer));
        if (X11Connection() == nullptr) {
            deleteLater();
            return false;
        }
        auto* look = new QTimer(this);
        connect(look, &QTimer::timeout, this, &FrameCentring::PlaceInFrame);
        look->start(kFrameLookMs);
        QTimer::singleShot(kFrameWaitMs, this, &QObject::deleteLater);
        return false;
    }

private:
    void PlaceInFrame() {
        const std::optional<QMargins> frame = AnnouncedFrame(*window_);
        if (!frame)
            return;
        const QSize outer = window_->size().grownBy(*frame);
        const QPoint client =
            CentredFramePosition(*window_, outer) + QPoint(frame->left(), frame->top());
        // The client area's own position: Qt's frame may not be up to date yet.
        if (window_->windowHandle()->position() != client)
            window_->windowHandle()->setPosition(client);
        deleteLater();
    }

    QWidget* window_;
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

void CentreOnScreenWhenShown(QWidget* window) {
    new FrameCentring(window);
}

}  // namespace quellarin
