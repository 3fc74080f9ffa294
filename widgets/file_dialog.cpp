// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/file_dialog.h"

#include "widgets/file_icons.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace quellarin {

namespace {

// How many characters of a name the dialog has room for when it opens.
constexpr int kNameCharacters = 40;

// The detail view's columns, as Qt's file model numbers them.
enum Column { kName, kSize, kType, kDate };

// The widest texts the size, type and date columns commonly show, so the columns fit them
// before a folder has been read.
QStringList SampleTexts(Column column, const QLocale& locale) {
    switch (column) {
        case kSize: {
            QStringList sizes;
            for (const qint64 bytes : {qint64(999), qint64(1023) * 1024 + 1000,
                                       qint64(999) * 1024 * 1024 + 1000 * 1024}) {
                sizes << locale.formattedDataSize(bytes);
            }
            return sizes;
        }
        case kType: {
            const QMimeDatabase types;
            QStringList names;
            for (const char* type : {"text/plain", "inode/directory", "application/octet-stream"})
                names << types.mimeTypeForName(QString::fromLatin1(type)).comment();
            return names;
        }
        case kDate:
            return {locale.toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58)),
                                    QLocale::ShortFormat)};
        case kName:
            break;
    }
    return {};
}

// The margins an item has round its text, as the view's delegate lays it out.
int ItemMargins(const QWidget& view) {
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
}

}  // namespace

FileDialog::FileDialog(QWidget* parent) : QFileDialog(parent) {
    setIconProvider(&NameOnlyIconProvider());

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

// How much wider than the view's room the columns are, the room of a scroll bar kept for a long
// folder; negative while they fit.
int FileDialog::Overflow(const QTreeView& view) {
    return view.header()->length() + view.verticalScrollBar()->sizeHint().width() -
           view.maximumViewportSize().width();
}

void FileDialog::GrowColumns(QTreeView& view) {
    QHeaderView* header = view.header();
    const auto* items = static_cast<const QAbstractItemView*>(&view);
    const int margins = ItemMargins(view);
    for (const Column column : {kSize, kType, kDate}) {
        int width = std::max(header->sectionSizeHint(column), items->sizeHintForColumn(column));
        for (const QString& text : SampleTexts(column, view.locale()))
            width = std::max(width, view.fontMetrics().horizontalAdvance(text) + margins);
        if (width > header->sectionSize(column))
            header->resizeSection(column, width);
    }
}

void FileDialog::FitNames(QTreeView& view) {
    // Names vary most: the name column grows to them as far as the view has room, and gives way
    // to the other columns where it has not, down to the width Qt gives it, so that those stay
    // in sight.
    QHeaderView* header = view.header();
    const int name = header->sectionSize(kName);
    const int wanted =
        std::max(name, static_cast<const QAbstractItemView&>(view).sizeHintForColumn(kName));
    const int fitting = std::max(qtNameWidth_, std::min(wanted, name - Overflow(view)));
    if (fitting != name)
        header->resizeSection(kName, fitting);
}

void FileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (opened_ || view == nullptr)
        return;
    opened_ = true;
    // Room for names of forty characters, twice the report's own, before the folder is read.
    QHeaderView* header = view->header();
    qtNameWidth_ = header->sectionSize(kName);
    header->resizeSection(
        kName, std::max(qtNameWidth_, kNameCharacters * view->fontMetrics().averageCharWidth() +
                                          view->iconSize().width() + ItemMargins(*view)));
    GrowColumns(*view);
    // The dialog is laid out but not yet on the screen: it is widened now, about its middle, as
    // it was placed in the middle of its window, so that all the columns are in sight.
    if (const int missing = Overflow(*view); missing > 0) {
        const QRect screenArea = screen()->availableGeometry();
        const int wider = std::min(width() + missing, screenArea.width());
        const QRect frame = frameGeometry();
        const int frameWidth = frame.width() - width() + wider;
        const int left =
            std::clamp(frame.left() - (wider - width()) / 2, screenArea.left(),
                       std::max(screenArea.left(), screenArea.right() + 1 - frameWidth));
        move(left, frame.top());
        resize(wider, height());
    }
    // Where the screen is too narrow for that, the names give way.
    FitNames(*view);
    // Each folder read may bring longer texts: the columns grow to them.
    if (auto* files = findChild<QFileSystemModel*>()) {
        connect(files, &QFileSystemModel::directoryLoaded, this, [this, view] {
            GrowColumns(*view);
            FitNames(*view);
        });
    }
}

QString FileDialog::ChosenFile() const {
    return chosen_;
}

void FileDialog::accept() {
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
    // Qt's own checks and questions, in Qt's own (translated) words.
    if (acceptMode() == AcceptOpen) {
        if (!QFileInfo::exists(path)) {
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                                 "correct file name was given.")
                                     .arg(QFileInfo(path).fileName()));
            return;
        }
    } else {
        if (!defaultSuffix().isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
            path += u'.' + defaultSuffix();
        if (QFileInfo::exists(path) && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(path).fileName()),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    chosen_ = path;
    QDialog::accept();
}

void FileDialog::done(int result) {
    // Enter in the name field accepts the dialog while the completion list is open, and Qt
    // leaves that list, a window of its own, over the program's window.
    if (const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        if (QCompleter* completer = name->completer(); completer != nullptr)
            completer->popup()->hide();
    }
    QFileDialog::done(result);
}

}  // namespace quellarin
