// Start-up: the application object, its title, the main window, the message loop.

#include <QApplication>

#include <clocale>
#include <exception>

#include "Unit_Quellarin.h"
#include "dialogs.h"
#include "quellarin_version.h"
#include "start_up.h"

int main(int argc, char** argv) {
    quellarin::StartNoSessionBus();
    QApplication app(argc, argv);
    // QApplication switched the C library to the user's locale; numbers never go through it,
    // and this keeps anything that might from changing its separator.
    std::setlocale(LC_NUMERIC, "C");
    quellarin::KeepNoSettings();
    quellarin::IgnoreFileSizeSignal();

    quellarin::QtDialogs dialogs;
    try {
        QApplication::setApplicationName(quellarin::kApplicationTitle);
        QApplication::setApplicationVersion(QString::fromLatin1(quellarin::kVersion));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.quellarin.Quellarin"));
        quellarin::InstallQtTranslation();

        quellarin::TQuellarin window(dialogs);
        window.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        dialogs.ShowError(nullptr, quellarin::ErrorBoxText(QString::fromUtf8(error.what())));
    } catch (...) {
        dialogs.ShowError(nullptr, QString());
    }
    return 0;
}
