// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/file_icons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace quellarin {
namespace {

class NameOnlyProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    // Folders and drives keep the stock icons. A file gets the theme's icon for the type its name
    // matches, or the stock file icon where the theme has none.
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir())
            return icon(info.isRoot() ? Drive : Folder);
        const QIcon themed = QIcon::fromTheme(TypeOf(info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }

    QString type(const QFileInfo& info) const override {
        // Anything that is not a plain file keeps the base class's type name. A file's type name
        // is the type's description, or the type's name where that description is empty.
        if (!info.isFile())
            return QFileIconProvider::type(info);  // decided without reading
        const QMimeType mimeType = TypeOf(info);
        return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
    }

private:
    QMimeType TypeOf(const QFileInfo& info) const {
        // MatchExtension decides from the name alone, so the file itself is never opened.
        return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase mimeTypes_;
};

}  // namespace

QFileIconProvider& NameOnlyIconProvider() {
    // Built on the first call and kept until the program exits, so every dialog shares this one
    // provider.
    static NameOnlyProvider provider;
    return provider;
}

}  // namespace quellarin
