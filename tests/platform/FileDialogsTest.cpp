#include "Application.h"
#include "FileDialogDouble.h"
#include "FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <functional>

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
static void PrintTo(const TFileDialogChoice& choice, std::ostream* out)
{
    *out << choice.FileName.toStdString() << " | " << choice.Filter.toStdString();
}
static void PrintTo(const TFileDialogRequest& request, std::ostream* out)
{
    *out << (request.Kind == TFileDialogKind::Save ? "save " : "open ") << request.FileName.toStdString() << " | "
         << request.Filter.toStdString() << " | " << request.Title.toStdString() << " | " << request.Folder.toStdString();
}

namespace {

const QString TextFiles = QString::fromUtf8("Text-Dateien (*.txt)");
const QString AllFiles = QString::fromUtf8("alle Dateien (*)");

TEST(FileDialogs, eachKindProposesItsOwnFileAndElseTheLastFolder)
{
    TFileDialogDouble double_;
    TDialogPlace place;
    TFileDialogs program(double_, place, {"Programm laden", "Programm speichern unter"});
    TFileDialogs tape(double_, place, {"Band laden", "Band speichern unter"});

    double_.Choose("/a/prog.txt", AllFiles);
    EXPECT_EQ(program.AskToSave(nullptr), "/a/prog.txt");
    program.Remember("/a/prog.txt");
    double_.Choose("/b/fehlt.txt", TextFiles);
    EXPECT_EQ(tape.AskToOpen(nullptr), "/b/fehlt.txt"); // not loaded: nothing to remember but the folder
    double_.Cancel();
    EXPECT_EQ(tape.AskToSave(nullptr), std::nullopt);
    program.AskToOpen(nullptr);
    tape.Remember("/c/band.txt");
    program.AskToSave(nullptr);
    tape.AskToOpen(nullptr);

    using enum TFileDialogKind;
    const auto request = [](TFileDialogKind kind, QString file, QString filter, const char* title, QString folder) {
        TFileDialogRequest r{kind, file, filter, kind == Save};
        r.Title = QString::fromUtf8(title);
        r.Folder = folder;
        return r;
    };
    const std::vector<TFileDialogRequest> expected{
        request(Save, "", "", "Programm speichern unter", ""),
        request(Open, "", AllFiles, "Band laden", "/a"),                    // the program's folder, not its file
        request(Save, "", TextFiles, "Band speichern unter", "/b"),         // the folder of the last dialog
        request(Open, "/a/prog.txt", TextFiles, "Programm laden", "/b"),    // saving and loading propose alike
        request(Save, "/a/prog.txt", TextFiles, "Programm speichern unter", "/c"),
        request(Open, "/c/band.txt", TextFiles, "Band laden", "/c"),
    };
    EXPECT_EQ(double_.Requests, expected);
}

// The real dialog, shown offscreen and driven from a timer inside its modal loop.
class QtFileDialog : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "platform_file_tests";
        static char* argv[] = {name, nullptr};
        App = new QApplication(argc, argv);
        InstallGermanTranslation(); // the overwrite question is Qt's own text
    }
    static void TearDownTestSuite() { delete App; }
    static inline QApplication* App = nullptr;

    QTemporaryDir Dir;
    QStringList Leftovers; // modal windows that were still up after the action
    QStringList BoxTexts;  // message boxes that came up, such as the overwrite question
    bool AnswerYes = false; // how a message box is answered

    // Runs act once the file dialog shows; anything modal still up afterwards, such as an
    // overwrite question, is recorded and rejected so that a fault cannot hang the test.
    std::optional<TFileDialogChoice> Show(const TFileDialogRequest& request, std::function<void(QFileDialog&)> act)
    {
        bool acted = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal)
                return;
            if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !acted) {
                acted = true;
                // Queued, so that a box the action opens still gets the driver's ticks.
                QMetaObject::invokeMethod(dialog, [&act, dialog] { act(*dialog); }, Qt::QueuedConnection);
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                BoxTexts << box->text();
                if (AnswerYes && box->button(QMessageBox::Yes)) {
                    box->button(QMessageBox::Yes)->click();
                    return;
                }
                box->reject();
                return;
            }
            Leftovers << modal->metaObject()->className();
            modal->reject();
        });
        driver.start(10);
        TQtFileDialogRunner runner;
        auto choice = runner.Run(nullptr, request);
        EXPECT_TRUE(acted);
        return choice;
    }

    // QFileDialog hides accept(); QDialog's is the same call the dialog's own button makes.
    static void Confirm(QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }

    static void Type(QFileDialog& dialog, const QString& name)
    {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(name);
    }
};

TEST_F(QtFileDialog, offersTheRememberedFileAndAddsTheSuffix)
{
    const QString remembered = Dir.filePath("prog.txt");
    QString shownFolder, shownName, shownFilter;
    QStringList filters;
    const auto choice = Show({TFileDialogKind::Save, remembered, AllFiles}, [&](QFileDialog& dialog) {
        shownFolder = dialog.directory().absolutePath();
        shownName = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
        shownFilter = dialog.selectedNameFilter();
        filters = dialog.nameFilters();
        dialog.selectNameFilter(TextFiles);
        Type(dialog, "band");
        Confirm(dialog);
    });

    EXPECT_EQ(shownFolder, Dir.path());
    EXPECT_EQ(shownName, "prog.txt");
    EXPECT_EQ(shownFilter, AllFiles);
    EXPECT_EQ(filters, QStringList({TextFiles, AllFiles}));
    EXPECT_EQ(choice, (TFileDialogChoice{Dir.filePath("band.txt"), TextFiles}));
    EXPECT_TRUE(Leftovers.isEmpty()) << Leftovers.join(", ").toStdString();
}

TEST_F(QtFileDialog, showsItsTitleAndOpensInTheFolderWhenNoFileIsProposed)
{
    QString title, folder;
    TFileDialogRequest request{TFileDialogKind::Open, "", ""};
    request.Title = "Band laden";
    request.Folder = Dir.path();
    Show(request, [&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        folder = dialog.directory().absolutePath();
        dialog.reject();
    });
    EXPECT_EQ(title, "Band laden");
    EXPECT_EQ(folder, Dir.path());
}

TEST_F(QtFileDialog, firstUseOffersTextFiles)
{
    QString shownFilter;
    Show({TFileDialogKind::Open, "", ""}, [&](QFileDialog& dialog) {
        shownFilter = dialog.selectedNameFilter();
        dialog.reject();
    });
    EXPECT_EQ(shownFilter, TextFiles);
}

TEST_F(QtFileDialog, asksInGermanBeforeReplacingAnExistingFile)
{
    const QString existing = Dir.filePath("alt.txt");
    std::ofstream(existing.toStdString()) << "alt";
    for (const bool replace : {false, true}) {
        Leftovers.clear();
        AnswerYes = replace;
        // The dialog's own accept, as its Save button calls it, which is where the question comes from.
        const auto choice = Show({TFileDialogKind::Save, existing, "", true},
                                 [](QFileDialog& dialog) { QMetaObject::invokeMethod(&dialog, "accept"); });
        ASSERT_EQ(BoxTexts.size(), replace ? 2 : 1);
        EXPECT_TRUE(BoxTexts.back().contains(QString::fromUtf8("existiert bereits"))) << BoxTexts.back().toStdString();
        if (replace) {
            EXPECT_EQ(choice, (TFileDialogChoice{existing, TextFiles}));
            EXPECT_TRUE(Leftovers.isEmpty()) << Leftovers.join(", ").toStdString();
        } else {
            // "Nein" keeps the dialog open; the driver then cancels it.
            EXPECT_EQ(choice, std::nullopt);
            EXPECT_EQ(Leftovers, QStringList({"QFileDialog"}));
        }
    }
}

TEST_F(QtFileDialog, aNewNameIsSavedWithoutAQuestion)
{
    const auto choice = Show({TFileDialogKind::Save, Dir.filePath("neu.txt"), "", true},
                             [](QFileDialog& dialog) { QMetaObject::invokeMethod(&dialog, "accept"); });
    EXPECT_EQ(choice, (TFileDialogChoice{Dir.filePath("neu.txt"), TextFiles}));
    EXPECT_TRUE(BoxTexts.isEmpty());
    EXPECT_TRUE(Leftovers.isEmpty()) << Leftovers.join(", ").toStdString();
}

TEST_F(QtFileDialog, opensANameThatDoesNotExist)
{
    // Whether it exists is for loading to report, in German, naming the file.
    const auto choice = Show({TFileDialogKind::Open, Dir.filePath("fehlt.txt"), ""},
                             [](QFileDialog& dialog) { Confirm(dialog); });
    EXPECT_EQ(choice, (TFileDialogChoice{Dir.filePath("fehlt.txt"), TextFiles}));
    EXPECT_TRUE(Leftovers.isEmpty()) << Leftovers.join(", ").toStdString();
}

TEST_F(QtFileDialog, cancelGivesNoChoice)
{
    EXPECT_EQ(Show({TFileDialogKind::Save, Dir.filePath("prog.txt"), ""}, [](QFileDialog& dialog) { dialog.reject(); }),
              std::nullopt);
}

} // namespace
