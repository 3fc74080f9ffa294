// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Unit_Quellarin.h"
#include "app/save_file_dialog.h"
#include "report/report.h"
#include "tests/app/recording_dialogs.h"
#include "tests/app/window_fixture.h"
#include "tests/support/next_modal.h"
#include "tests/support/test_support.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace quellarin {
namespace {

using testing::RecordingDialogs;

const QString kCannotCreate = QStringLiteral(
    "Невозможно создать файл. Возможно, Вы пытаетесь перезаписать файл, защищённый от записи.");
const QString kCannotWrite = QStringLiteral(
    "Невозможно записать содержимое файла. Возможно, Вы пытаетесь записать файл на полностью "
    "заполненный носитель информации.");

// The report as the user should find it, given the nine inserted texts as they stand in the
// fields and labels.
QByteArray ExpectedReport(const QStringList& t) {
    const auto encoded = [&t](qsizetype i) { return EncodeWindows1251(t[i].toStdString()); };
    return QByteArray::fromStdString(
        testing::ExpectedReport({encoded(0), encoded(1), encoded(2), encoded(3)},
                                {encoded(4), encoded(5), encoded(6), encoded(7), encoded(8)}));
}

const QStringList kStartUpTexts = {"0", "0", "0", "0", "0", "0", "0", "0", "0"};

// The decimal separator of the regional settings as the report spells it: the Arabic one, which
// Windows-1251 cannot hold, as a comma.
QString ReportSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    return EncodeWindows1251(separator.toStdString()) == "?" ? QStringLiteral(",") : separator;
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class Saving : public testing::WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing::WindowTest::SetUp();
    }

    void SaveTo(const QString& path) {
        dialogs.saveChoice = path;
        QTest::keyClick(window->Edit1, Qt::Key_S, Qt::ControlModifier);
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

TEST_F(Saving, WritesTheReportAfterStartUp) {
    SaveTo(Path("start.txt"));
    EXPECT_EQ(Read(Path("start.txt")), ExpectedReport(kStartUpTexts));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(Saving, WritesTheCalculatedResults) {
    dialogs.answers = {true};
    QTest::keyClick(window->Edit1, Qt::Key_F5);
    QTest::keyClick(window->Edit1, Qt::Key_F9);
    SaveTo(Path("mid.txt"));
    const QString s = ReportSeparator();
    EXPECT_EQ(Read(Path("mid.txt")), ExpectedReport({"25", "8", "7", "10", "52" + s + "5",
                                                     "3" + s + "59", "9" + s + "0", "1607", "40"}));
    EXPECT_TRUE(window->Label10->isVisible());  // saving changes nothing on screen
}

// The window keeps the separator of the regional settings; the report writes each number so that
// it can be read back, also where that separator has no byte in Windows-1251 (Arabic, Persian).
TEST_F(Saving, TheReportSpellsEveryNumberInWindows1251) {
    const QString separator = QLocale::system().decimalPoint();
    const QByteArray expected = qgetenv("QUELLARIN_EXPECTED_SEPARATOR");
    if (!expected.isEmpty()) {
        ASSERT_EQ(separator, QString::fromUtf8(expected)) << "the regional settings of this run";
    }
    dialogs.answers = {true};
    QTest::keyClick(window->Edit1, Qt::Key_F4);
    QTest::keyClick(window->Edit1, Qt::Key_F9);
    ASSERT_TRUE(window->Label10->isVisible());
    EXPECT_EQ(window->Edit3->text(), "4" + separator + "5");
    EXPECT_TRUE(window->Label10->text().contains(separator));
    SaveTo(Path("low.txt"));
    const QByteArray bytes = Read(Path("low.txt"));
    EXPECT_FALSE(bytes.contains('?'));
    const std::string s = ReportSeparator().toStdString();
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(": 4" + s + "5 \xC2\r\n")));
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(": 0" + s + "002 \xEA\xC3\xF6\r\n")));
}

TEST_F(Saving, WritesTheTextsAsTheyStand) {
    window->Edit1->setText("");
    window->Edit2->setText("пять");
    window->Edit3->setText("7 В");
    window->Edit4->setText("你好 €");
    SaveTo(Path("texts.txt"));
    // Characters outside Windows-1251 become "?"; the report is still complete.
    EXPECT_EQ(Read(Path("texts.txt")),
              ExpectedReport({"", "пять", "7 В", "?? €", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(Read(Path("texts.txt")).contains("VT2: \r\n"));
}

TEST_F(Saving, PastedLineBreaksNeverReachTheReport) {
    // Each paste holds line feeds, carriage returns or NULs; each field keeps its first line.
    const QString nul(QChar(0));
    const std::array<QString, 4> pasted = {"25\r\n", "8\n1\r2" + nul + "3", "7" + nul + "\r\n",
                                           "10\r" + nul + "\n"};
    const auto fields = window->Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QApplication::clipboard()->setText(pasted[i]);
        fields[i]->setFocus();
        fields[i]->selectAll();
        QTest::keyClick(fields[i], Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClick(window->Edit1, Qt::Key_F9);
    SaveTo(Path("pasted.txt"));
    const QByteArray bytes = Read(Path("pasted.txt"));
    const QString s = ReportSeparator();
    EXPECT_EQ(bytes, ExpectedReport({"25", "8", "7", "10", "52" + s + "5", "3" + s + "59",
                                     "9" + s + "0", "1607", "40"}));
    // Nineteen lines, each ended by CR LF, and nothing else of the kind.
    EXPECT_EQ(bytes.count("\r\n"), 19);
    EXPECT_EQ(bytes.count('\n'), 19);
    EXPECT_EQ(bytes.count('\r'), 19);
    EXPECT_FALSE(bytes.contains('\0'));
}

TEST_F(Saving, AsksBeforeReplacingAFileAndReplacesItWhole) {
    const QString path = Path("old.txt");
    const QByteArray old(5000, 'x');
    Write(path, old);
    const QDateTime stamp = QFileInfo(path).lastModified();

    dialogs.answers = {false};
    SaveTo(path);
    EXPECT_EQ(dialogs.questions, QStringList({"Перезаписать существующий файл " +
                                              QDir::toNativeSeparators(path) + " ?"}));
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);

    dialogs.answers = {true};
    SaveTo(path);
    EXPECT_EQ(Read(path), ExpectedReport(kStartUpTexts));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Saving, ReportsWhatCannotBeSaved) {
    struct Case {
        const char* what;
        QString path;
        bool asked;
        QString message;
    };
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.txt")).constData(), 0600), 0);
    const Case cases[] = {
        {"a folder of that name", Path("folder.txt"), false, kCannotCreate},
        {"a missing folder", Path("missing/report.txt"), false, kCannotCreate},
        // Nobody reads the pipe: the report would be lost, or the program would wait.
        {"a pipe", Path("fifo.txt"), true, kCannotCreate},
        {"a device", QStringLiteral("/dev/full"), true, kCannotCreate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.questions.clear();
        dialogs.messages.clear();
        dialogs.answers = {true};
        SaveTo(c.path);
        EXPECT_EQ(dialogs.questions.size(), c.asked ? 1 : 0);
        EXPECT_EQ(dialogs.messages, QStringList({c.message}));
        dialogs.answers.clear();
    }
    EXPECT_TRUE(QFileInfo(Path("folder.txt")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
}

// A report that outgrows the file-size limit fails like one on a full medium, and the program
// goes on (the tests start up as the program does, which keeps SIGXFSZ from ending them). The
// file it was to replace keeps every byte, and a new file is not left behind half written.
TEST_F(Saving, AFailedSaveKeepsTheOldFileByteForByte) {
    const QString path = Path("limited.txt");
    const QByteArray old = QByteArray(1100, 'o') + "\r\nold end\r\n";
    Write(path, old);
    const QString longText(100'000, u'1');
    window->Edit1->setText(longText);
    dialogs.answers = {true};
    {
        const testing::FileSizeLimit limit(1024);
        SaveTo(path);
        SaveTo(Path("new.txt"));
    }
    EXPECT_EQ(dialogs.messages, QStringList({kCannotWrite, kCannotWrite}));
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"limited.txt"}));

    dialogs.messages.clear();
    dialogs.answers = {true};
    SaveTo(path);
    QStringList texts = kStartUpTexts;
    texts[0] = longText;
    EXPECT_EQ(Read(path), ExpectedReport(texts));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A link of the user's own leads to its target, and the question names the file that will be
// replaced. A link that another user planted in a shared sticky folder such as /tmp leads
// nowhere: the save is refused without a question.
TEST_F(Saving, LinksLeadWhereTheUserMadeThemLead) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    const QByteArray old = "old contents";
    Write(Path("sub/real.txt"), old);
    ASSERT_TRUE(QFile::link("sub/real.txt", Path("link.txt")));
    ASSERT_TRUE(QFile::link("sub/other.txt", Path("dangling.txt")));
    const QByteArray report = ExpectedReport(kStartUpTexts);

    dialogs.answers = {true, true};
    SaveTo(Path("link.txt"));
    SaveTo(Path("dangling.txt"));
    EXPECT_EQ(dialogs.questions,
              QStringList({"Перезаписать существующий файл " +
                               QDir::toNativeSeparators(Path("sub/real.txt")) + " ?",
                           "Перезаписать существующий файл " +
                               QDir::toNativeSeparators(Path("dangling.txt")) + " ?"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(Read(Path("sub/real.txt")), report);
    EXPECT_EQ(Read(Path("sub/other.txt")), report);
    EXPECT_TRUE(QFileInfo(Path("link.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("dangling.txt")).isSymLink());

    // Answering No to a link that leads nowhere creates nothing; a link to a folder is a folder.
    ASSERT_TRUE(QFile::link("sub/none.txt", Path("no.txt")));
    ASSERT_TRUE(QFile::link("sub", Path("folder.txt")));
    dialogs.questions.clear();
    dialogs.answers = {false};
    SaveTo(Path("no.txt"));
    SaveTo(Path("folder.txt"));
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.messages, QStringList({kCannotCreate}));
    EXPECT_FALSE(QFileInfo::exists(Path("sub/none.txt")));
    dialogs.messages.clear();

    ASSERT_TRUE(QDir(folder.path()).mkdir("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(Path("shared")).constData(), 01777), 0);
    const QString planted = Path("shared/report.txt");
    ASSERT_TRUE(QFile::link(Path("sub/real.txt"), planted));
    Write(Path("sub/real.txt"), old);
    if (::lchown(QFile::encodeName(planted).constData(), 1234, 1234) != 0)
        GTEST_SKIP() << "a link of another user needs root to set up";
    dialogs.questions.clear();
    dialogs.answers.clear();
    SaveTo(planted);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(dialogs.messages, QStringList({kCannotCreate}));
    EXPECT_EQ(Read(Path("sub/real.txt")), old);
}

TEST_F(Saving, CancellingWritesNothing) {
    dialogs.saveChoice.reset();
    QTest::keyClick(window->Edit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.dialogsShown.size(), 1);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Saving, TheDialogIsSetUpAsDesignedAndRemembersThePath) {
    SaveTo(Path("first.txt"));
    ASSERT_NE(window->SaveDialog1, nullptr);
    QFileDialog& dialog = *window->SaveDialog1;
    EXPECT_EQ(dialog.windowTitle(), "Сохранение исходных данных и результатов расчёта");
    EXPECT_EQ(dialog.nameFilters(),
              QStringList({"Текстовые документы (*.txt)", "Все файлы (*.*)"}));
    EXPECT_EQ(dialog.defaultSuffix(), "txt");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly));
    // The first save offered "Save Quellarin" with the text files selected.
    EXPECT_EQ(QFileInfo(dialogs.lastSelection.value(0)).completeBaseName(), "Save Quellarin");

    SaveTo(Path("second.txt"));
    EXPECT_EQ(dialogs.lastSelection, QStringList({Path("first.txt")}));
    EXPECT_EQ(dialogs.lastDirectory, folder.path());
    EXPECT_EQ(dialog.selectedNameFilter(), "Текстовые документы (*.txt)");
}

// The first save of a run opens in the folder that was current at start-up, even after the help
// command has made the program's own folder current.
TEST_F(Saving, TheFirstDialogOpensInTheStartFolder) {
    const QString start = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    SaveTo(Path("first.txt"));
    QDir::setCurrent(start);
    EXPECT_EQ(dialogs.lastDirectory, start);
}

// The dialog tells a file's type by its name alone: reading a special file such as /proc/kmsg
// to find out would block it.
TEST_F(Saving, TheDialogReadsNoFileToTellItsType) {
    Write(Path("document"), "%PDF-1.4\n");  // only its contents say what it is
    SaveTo(Path("first.txt"));
    ASSERT_NE(window->SaveDialog1, nullptr);
    const QAbstractFileIconProvider* provider = window->SaveDialog1->iconProvider();
    ASSERT_NE(provider, nullptr);
    const QMimeDatabase types;
    EXPECT_EQ(provider->type(QFileInfo(Path("document"))),
              types.mimeTypeForName("application/octet-stream").comment());
    EXPECT_EQ(provider->type(QFileInfo(Path("first.txt"))),
              types.mimeTypeForName("text/plain").comment());
    // Folders and files still get icons, from the style where there is no icon theme.
    EXPECT_FALSE(provider->icon(QFileInfo(folder.path())).isNull());
    EXPECT_FALSE(provider->icon(QFileInfo(Path("document"))).isNull());
    EXPECT_FALSE(provider->icon(QAbstractFileIconProvider::Computer).isNull());
}

// Records like RecordingDialogs, but shows the real save dialog.
class RealSaveDialog : public RecordingDialogs {
public:
    std::optional<QString> ChooseSaveFile(SaveFileDialog& dialog) override {
        return QtDialogs().ChooseSaveFile(dialog);
    }
};

using SavingWithTheRealDialog = testing::ShownWindowTest<RealSaveDialog>;

// Qt's own dialog reads quotes as a list of names; here the name typed is the file written,
// and no other file is asked about or touched.
TEST_F(SavingWithTheRealDialog, TheTypedNameIsTheFileWritten) {
    struct Case {
        const char* what;
        QString typed;
        QString written;
    };
    const Case cases[] = {
        {"a quote inside", QStringLiteral("my\"b.txt"), QStringLiteral("my\"b.txt")},
        {"a name in quotes", QStringLiteral("\"b\""), QStringLiteral("\"b\".txt")},
        {"a path with quotes", QStringLiteral("sub/\"b\" \"c\".txt"),
         QStringLiteral("sub/\"b\" \"c\".txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
        const QByteArray other = "another file";
        for (const char* name : {"b.txt", "b", "c.txt", "sub/b", "sub/c.txt"})
            Write(folder.filePath(name), other);
        ASSERT_TRUE(testing::WaitUntilActive(*window));
        const auto typing = testing::TypeIntoTheSaveDialog(folder.path(), c.typed);
        QTest::keyClick(window->Edit1, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(typing.Acted());
        EXPECT_EQ(Read(folder.filePath(c.written)), ExpectedReport(kStartUpTexts));
        for (const char* name : {"b.txt", "b", "c.txt", "sub/b", "sub/c.txt"})
            EXPECT_EQ(Read(folder.filePath(name)), other) << name;
        EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join('\n').toStdString();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
        dialogs.questions.clear();
        dialogs.errors.clear();
        dialogs.messages.clear();
    }
}

// Goes down into a chain of new folders, one step at a time, so that even a path longer than
// PATH_MAX can be entered; goes back to where it started, removing them, when it goes.
class NewCurrentFolder {
public:
    explicit NewCurrentFolder(std::vector<std::string> chain)
        : chain_(std::move(chain)), start_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        for (const std::string& name : chain_) {
            if (::mkdir(name.c_str(), 0700) != 0 || ::chdir(name.c_str()) != 0)
                return;
            ++entered_;
        }
    }
    ~NewCurrentFolder() {
        for (; entered_ > 0; --entered_) {
            (void)!::chdir("..");
            ::rmdir(chain_[entered_ - 1].c_str());
        }
        (void)!::fchdir(start_);
        ::close(start_);
    }
    NewCurrentFolder(const NewCurrentFolder&) = delete;
    NewCurrentFolder& operator=(const NewCurrentFolder&) = delete;

    bool Entered() const { return entered_ == chain_.size(); }

private:
    std::vector<std::string> chain_;
    int start_;
    std::size_t entered_ = 0;
};

// Started in a folder that has no usable name (its path is longer than PATH_MAX, or its name is
// not UTF-8), the program opens its save dialog in the home folder, and a name typed there is
// saved there: never in / or in a folder that the user never saw.
TEST(SavingFromAFolderWithoutAName, TheRealDialogOpensTheHomeFolderAndSavesThere) {
    struct Case {
        const char* what;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"a path longer than PATH_MAX", std::vector<std::string>(25, std::string(200, 'd'))},
        {"a name that is not UTF-8", {"bad\xff"}},
    };
    const QString typed = QStringLiteral("quellarin-start-folder-test.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString home = root.filePath("home");
        ASSERT_TRUE(QDir(root.path()).mkdir("home"));
        const QByteArray previousHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        const QString previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root.path()));
        {
            const NewCurrentFolder start(c.chain);
            ASSERT_TRUE(start.Entered());
            RealSaveDialog dialogs;
            TQuellarin window(dialogs);
            ASSERT_TRUE(testing::ShowActive(window));
            QString shownFolder;
            const testing::OnNextModal typing([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                shownFolder = dialog->directory().absolutePath();
                EXPECT_TRUE(testing::WaitUntilListed(*dialog, shownFolder));
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                edit->clear();
                QTest::keyClicks(edit, typed);
                QTest::keyClick(edit, Qt::Key_Return);
                if (dialog->isVisible())
                    dialog->reject();
            });
            QTest::keyClick(window.Edit1, Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(typing.Acted());
            EXPECT_EQ(shownFolder, home);
            EXPECT_EQ(QFileInfo(QDir(home).filePath(typed)).size(), 895);
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
            // Wherever else the report went, it goes away with the test.
            QFile::remove(QDir::root().filePath(typed));
            ::unlink(QFile::encodeName(typed).constData());
        }
        QDir::setCurrent(previousFolder);
        qputenv("HOME", previousHome);
    }
}

// The real dialog adds the default extension to a name typed without one.
TEST_F(SavingWithTheRealDialog, AddsTheDefaultExtension) {
    QTemporaryDir folder;
    const auto typing =
        testing::TypeIntoTheSaveDialog(folder.path(), QStringLiteral("multivibrator"));
    QTest::keyClick(window->Edit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(typing.Acted());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"multivibrator.txt"}));
    EXPECT_EQ(Read(folder.filePath("multivibrator.txt")), ExpectedReport(kStartUpTexts));
}

// Qt's own dialog opens with its name, size, type and date columns wide enough for what they
// show, Russian sizes, types and dates included, and all four in sight.
TEST_F(SavingWithTheRealDialog, TheDialogsColumnsShowTheirTextsInFull) {
    QTemporaryDir folder;
    Write(folder.filePath("Отчёт о расчёте мультивибратора.txt"), QByteArray(900, 'x'));
    Write(folder.filePath("notes.txt"), "");
    ASSERT_TRUE(QDir(folder.path()).mkdir("Схемы"));
    const testing::OnNextModal look([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        const QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder.path());
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The columns grow once the folder has been read; the sizes, types and dates of the
        // files come in after their names.
        EXPECT_TRUE(testing::WaitUntilRead(loaded, folder.path()));
        EXPECT_TRUE(QTest::qWaitFor(
            [view] {
                const QAbstractItemModel* model = view->model();
                const QModelIndex root = view->rootIndex();
                if (model->rowCount(root) != 3)
                    return false;
                for (int row = 0; row < 3; ++row) {
                    const bool isFolder = model->hasChildren(model->index(row, 0, root));
                    for (int column = isFolder ? 2 : 1; column < 4; ++column) {
                        if (model->index(row, column, root).data().toString().isEmpty())
                            return false;
                    }
                }
                return true;
            },
            30000));
        const QHeaderView* header = view->header();
        const auto* items = static_cast<const QAbstractItemView*>(view);
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(column);
            EXPECT_GE(header->sectionSize(column), items->sizeHintForColumn(column));
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
        }
        EXPECT_LE(header->length(), view->viewport()->width());
        dialog->reject();
    });
    QTest::keyClick(window->Edit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(look.Acted());
}

}  // namespace
}  // namespace quellarin
