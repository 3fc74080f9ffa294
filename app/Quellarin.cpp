// Start-up: the application object, its title, the main window, the message loop.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <exception>

#include "Unit_Quellarin.h"
#include "dialogs.h"

namespace {

// Qt's own texts of its standard buttons and dialogs in the user's language ("Да"/"Нет").
void LoadQtTranslation(QApplication& app, QTranslator& translator) {
    if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(&translator);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication switched the C library to the user's locale; numbers never go through it,
    // and this keeps anything that might from changing its separator.
    std::setlocale(LC_NUMERIC, "C");

    quellarin::QtDialogs dialogs;
    try {
        QApplication::setApplicationName(quellarin::kApplicationTitle);
        QApplication::setApplicationVersion(QStringLiteral(QUELLARIN_VERSION));
        QTranslator translator;
        LoadQtTranslation(app, translator);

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
