// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of quellarin-check. --json, --help and --version run the check's command line and
// end, without an application object, so they work where there is no display; anything else
// opens the window, with Qt's own options taken out of the arguments first.

#include "check_cli/command_line.h"
#include "check_app/check_host.h"
#include "check_app/check_window.h"
#include "generated/build_config.h"
#include "widgets/start_up.h"

#include <QApplication>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cstddef>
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

}  // namespace

int main(int argc, char** argv) {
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
    QApplication app(argc, argv);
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
