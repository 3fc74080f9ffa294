// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of quellarin-check. --json, --help and --version run the check's command line and
// end, without an application object, so they work where there is no display; anything else
// opens the window, with Qt's own options taken out of the arguments first. Before anything else,
// the simulator runs are tied to the program's end (sim/live_runs) and the standard descriptors
// are made sure of.

#include "check_app/check_host.h"
#include "check_app/check_window.h"
#include "check_cli/command_line.h"
#include "generated/build_config.h"
#include "sim/live_runs.h"
#include "widgets/start_up.h"

#include <QApplication>
#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// The arguments without the options that QApplication takes for itself (its documented ones,
// as "-name value" or "--name value", and "-style=value" and "-stylesheet=value"), so that a
// mistyped option is told apart before an application object exists: without a display Qt would
// end the program before the usage could be shown.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args) {
    static constexpr std::string_view kWithValue[] = {"platform",      "platformpluginpath",
                                                      "platformtheme", "plugin",
                                                      "qmljsdebugger", "qwindowgeometry",
                                                      "qwindowicon",   "qwindowtitle",
                                                      "session",       "display",
                                                      "geometry",      "style",
                                                      "stylesheet",    "name",
                                                      "title"};
    static constexpr std::string_view kWithJoinedValue[] = {"style", "stylesheet"};
    static constexpr std::string_view kFlags[] = {"reverse", "widgetcount", "nograb",
                                                  "dograb",  "sync",        "visual"};
    std::vector<std::string> left;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--") {
            left.insert(left.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (!arg.starts_with('-') || arg == "-") {
            left.push_back(args[i]);
            continue;
        }
        arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto named = [name](std::string_view option) { return option == name; };
        if (equals == std::string_view::npos) {
            if (std::ranges::any_of(kWithValue, named)) {
                ++i;  // the value follows
                continue;
            }
            if (std::ranges::any_of(kFlags, named))
                continue;
        } else if (std::ranges::any_of(kWithJoinedValue, named)) {
            continue;
        }
        left.push_back(args[i]);
    }
    return left;
}

// A standard descriptor that the program was started without gets /dev/null, read-only: a file
// opened later would otherwise take its number, and the JSON or a message would be written into
// it. Writing to it fails, so output to a closed standard output is still told as not written.
void KeepStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF && ::open("/dev/null", O_RDONLY) != fd)
            std::_Exit(quellarin::kExitNotWritten);
    }
}

// What Qt says while the application object is made. Without a display Qt ends the program
// (qFatal, then abort); the program ends instead with its own status and says why in Russian,
// with Qt's words after it.
std::vector<std::string>* qtStartMessages = nullptr;

void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::string line = text.toStdString();
    if (context.category != nullptr && std::string_view(context.category) != "default")
        line = std::string(context.category) + ": " + line;
    if (type != QtFatalMsg) {
        qtStartMessages->push_back(std::move(line));
        return;
    }
    std::cerr << "quellarin-check: не удалось открыть окно: нет графического дисплея "
                 "(переменные DISPLAY и WAYLAND_DISPLAY не заданы, или дисплей недоступен). "
                 "Проверка без окна: quellarin-check --json.\nПодробности от Qt:\n";
    for (const std::string& message : *qtStartMessages)
        std::cerr << "  " << message << "\n";
    std::cerr << "  " << line << std::endl;
    std::_Exit(quellarin::kExitNoWindow);
}

}  // namespace

int main(int argc, char** argv) {
    // First, while this is the only thread: every thread started later inherits the blocked
    // signals that the run's ending thread takes.
    quellarin::sim::EndRunsOnSignals();
    KeepStandardDescriptors();
    const std::vector<std::string> given = Arguments(argc, argv);
    if (quellarin::WantsCommandLineMode(given)) {
        // QLocale reads LC_ALL, LC_NUMERIC and LANG without an application object.
        return quellarin::RunCommandLine(given, QLocale::system().decimalPoint().toStdString(),
                                         std::cout, std::cerr);
    }

    if (const auto parsed = quellarin::ParseCommandLine(WithoutQtOptions(given));
        const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << quellarin::UsageErrorText(*problem);
        return quellarin::kExitUsage;
    }

    quellarin::StartNoSessionBus();
    std::vector<std::string> startMessages;
    qtStartMessages = &startMessages;
    const QtMessageHandler previous = qInstallMessageHandler(WhileStarting);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    // What Qt said on the way, when it started all the same.
    for (const std::string& message : startMessages)
        std::cerr << message << "\n";
    // The name is the window class that the desktop entry's StartupWMClass names.
    quellarin::SetUpApplication(QStringLiteral("QuellarinCheck"));
    QApplication::setApplicationVersion(QString::fromLatin1(quellarin::kVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(quellarin::kCheckApplicationId));

    // What is left once Qt has taken its own options.
    const auto parsed = quellarin::ParseCommandLine(Arguments(argc, argv));
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << quellarin::UsageErrorText(*problem);
        return quellarin::kExitUsage;
    }

    quellarin::QtCheckHost host;
    quellarin::CheckWindow window(host);
    window.Apply(std::get<quellarin::CommandLine>(parsed));
    window.show();
    return QApplication::exec();
}
