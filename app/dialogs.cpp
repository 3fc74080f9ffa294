#include "dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QTranslator>

#include "start_up.h"

namespace quellarin {

namespace {

// The box belongs to the program's active window, as a modal box should.
QWidget* Owner(QWidget* parent) {
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? active : parent;
}

// Icons and type names found from a file's name, never from its contents: the default provider
// reads a file whose name matches no known type, and reading /proc/kmsg or a similar file blocks.
// Folders, drives and plain files keep the style's icons where the desktop has no icon theme.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir())
            return icon(info.isRoot() ? Drive : Folder);
        const QIcon themed = QIcon::fromTheme(TypeOf(info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }

    QString type(const QFileInfo& info) const override {
        if (!info.isFile())
            return QFileIconProvider::type(info);  // decided without reading
        const QMimeType mimeType = TypeOf(info);
        return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
    }

private:
    QMimeType TypeOf(const QFileInfo& info) const {
        return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase mimeTypes_;
};

}  // namespace

SaveFileDialog::SaveFileDialog(QWidget* parent) : QFileDialog(parent) {
    // The model and its file-information thread keep using the provider until the dialog has
    // gone, so it lives as long as the program.
    static NameOnlyIconProvider iconProvider;
    setIconProvider(&iconProvider);

    // As a name is typed, Qt's widget dialog selects the files it reads out of it, so `my"b.txt`
    // would highlight b.txt. A name with quotes names no listed file: nothing stays selected.
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (name != nullptr && list != nullptr) {
        connect(name, &QLineEdit::textChanged, list, [list](const QString& text) {
            if (text.contains(u'"') && list->selectionModel() != nullptr)
                list->selectionModel()->clearSelection();
        });
    }
}

QString SaveFileDialog::ChosenFile() const {
    return chosen_;
}

void SaveFileDialog::accept() {
    // Only Qt's widget dialog has the name field; the desktop's own dialog hands over the name
    // as it stands.
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = name != nullptr && name->isVisible() ? name->text() : QString();
    if (!typed.contains(u'"')) {
        QFileDialog::accept();
        if (result() == Accepted)
            chosen_ = selectedFiles().value(0);
        return;
    }
    // Qt would split the text at the quotes; take it whole, as Qt takes any other name.
    QString path = typed;
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        path.replace(0, 1, QDir::homePath());
    path = QDir::cleanPath(directory().absoluteFilePath(path));
    if (QFileInfo(path).isDir()) {
        setDirectory(path);
        return;
    }
    if (!defaultSuffix().isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
        path += u'.' + defaultSuffix();
    chosen_ = path;
    QDialog::accept();
}

int RunModal(QDialog& box) {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const int result = box.exec();
    if (focused) {
        focused->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

std::unique_ptr<QMessageBox> MakeConfirmWarningBox(QWidget* parent, const QString& question) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Внимание!"),
                                             question, QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text) {
    return std::make_unique<QMessageBox>(QMessageBox::NoIcon, kApplicationTitle, text,
                                         QMessageBox::Ok, parent);
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text) {
    return std::make_unique<QMessageBox>(QMessageBox::Critical, kApplicationTitle, text,
                                         QMessageBox::Ok, parent);
}

void InstallQtTranslation() {
    static QTranslator translator;
    if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

bool QtDialogs::ConfirmWarning(QWidget* parent, const QString& question) {
    const auto box = MakeConfirmWarningBox(Owner(parent), question);
    return RunModal(*box) == QMessageBox::Yes;
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
    RunModal(*MakeMessageBox(Owner(parent), text));
}

void QtDialogs::ShowError(QWidget* parent, const QString& text) {
    RunModal(*MakeErrorBox(Owner(parent), text));
}

std::optional<QString> QtDialogs::ChooseSaveFile(SaveFileDialog& dialog) {
    if (RunModal(dialog) != QDialog::Accepted || dialog.ChosenFile().isEmpty()) {
        return std::nullopt;
    }
    return dialog.ChosenFile();
}

void QtDialogs::OpenDocument(QWidget* /*parent*/, const QUrl& url) {
    // The desktop's opener and what it starts are other programs, with their own session bus.
    WithStartingEnvironment([&url] { QDesktopServices::openUrl(url); });
}

}  // namespace quellarin
