// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Holds a long text on the clipboard for huge_paste.sh: clipboard_source COUNT [CHAR] puts COUNT
// copies of CHAR (default "1") on the clipboard, prints "ready" and serves pastes until killed.

#include <QApplication>
#include <QClipboard>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool ok = false;
    const qsizetype count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong(&ok) : 0;
    if (!ok || count < 0) {
        std::fprintf(stderr, "usage: clipboard_source COUNT [CHAR]\n");
        return 2;
    }
    const QChar fill = argc > 2 ? QString::fromLocal8Bit(argv[2]).at(0) : QChar(u'1');
    QApplication::clipboard()->setText(QString(count, fill));
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
