// The program among the others on a desktop: list files from the command
// line and from a drop, a caption naming the open files, shortcuts, Enter in
// the fields and on buttons, the arrow keys in the value field, and a file
// that is no list.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QUrl>

#include "editors_fixture.h"

namespace qvtest {
namespace {

class Desktop : public EditorsTest {
public:
    using EditorsTest::act;

    // Runs the command line's files through the window, answering boxes.
    std::vector<SeenModal> openFiles(const QStringList& names, int boxes) {
        QStringList paths;
        for (const QString& n : names) paths << path(n);
        return act([&] { form->OpenFiles(paths); }, boxes);
    }

    void keys(QWidget* target, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        act([&] { QTest::keyClick(target, k, mods); });
    }
};

struct CommandLine {
    const char* name;
    std::vector<const char*> files;
    int boxes;
    const char* criteria;      // the criteria list afterwards (outline)
    const char* alternatives;  // the alternatives list afterwards
    const char* message;       // the first box's text, if any
};

class CommandLineFiles : public Desktop, public ::testing::WithParamInterface<CommandLine> {};

TEST_P(CommandLineFiles, OpenEachKindAsItsList) {
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    writeBytes(path("more.dmf"), cp("Вес\r\n"));
    writeBytes(path("flat.dma"), cp("Дом\r\n"));
    writeBytes(path("notes.txt"), "x\r\n");
    QStringList names;
    for (const char* f : GetParam().files) names << QString::fromUtf8(f);
    const auto seen = openFiles(names, GetParam().boxes);
    EXPECT_EQ(outline(criteria()), GetParam().criteria);
    EXPECT_EQ(outline(alternatives()), GetParam().alternatives);
    EXPECT_EQ(firstText(seen), GetParam().message);
    EXPECT_FALSE(unsaved("StatusBar1"));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineFiles,
    ::testing::Values(
        CommandLine{"Criteria", {"flat.dmf"}, 0, "Цена\n", "", ""},
        CommandLine{"Alternatives", {"flat.dma"}, 0, "", "Дом\n", ""},
        CommandLine{"Both", {"flat.dma", "flat.dmf"}, 0, "Цена\n", "Дом\n", ""},
        CommandLine{"TwoOfOneKind", {"flat.dmf", "more.dmf"}, 1, "Цена\n", "",
                    "Файл «more.dmf» не будет открыт: список критериев открывается из файла «flat.dmf»."},
        CommandLine{"UnknownExtension", {"notes.txt", "flat.dma"}, 1, "", "Дом\n",
                    "Файл «notes.txt» не является файлом списка критериев (*.dmf) или списка альтернатив (*.dma) и не "
                    "будет открыт."},
        CommandLine{"MissingFile", {"gone.dma"}, 1, "", "", "Ошибка.\nСписок альтернатив не может быть открыт."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Desktop, FilesFromOutsideAskAboutUnsavedChangesAndCountAsConfirmed) {
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    addCriterion("Старый");
    form->MarkUnsaved(form->StatusBar1);
    ModalScript cancel;
    cancel.then(pressButton(QMessageBox::Cancel));
    cancel.run([&] { form->OpenFiles({path("flat.dmf")}); });
    EXPECT_TRUE(cancel.complete());
    EXPECT_EQ(outline(criteria()), "Старый\n");

    ModalScript no;
    no.then(pressButton(QMessageBox::No));
    no.run([&] { form->OpenFiles({path("flat.dmf")}); });
    EXPECT_EQ(outline(criteria()), "Цена\n");
    // The save dialog proposes the file, and saving there asks nothing.
    ModalScript save;
    save.then(typeFileName(path("flat.dmf")));
    save.run([&] { form->N5->trigger(); });
    EXPECT_TRUE(save.complete());
    ASSERT_EQ(save.seen().size(), 1u);
    EXPECT_EQ(save.seen()[0].fileName, "flat.dmf");
}

TEST_F(Desktop, DroppedFilesAreOpened) {
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    writeBytes(path("flat.dma"), cp("Дом\r\n"));
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path("flat.dmf")), QUrl::fromLocalFile(path("flat.dma"))});
    act([&] {
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &drop);
        QTest::qWait(20);
    });
    delete data;
    EXPECT_EQ(outline(criteria()), "Цена\n");
    EXPECT_EQ(outline(alternatives()), "Дом\n");
}

TEST_F(Desktop, TheCaptionNamesTheOpenFilesAndTheUnsavedOnes) {
    const QString title = QString::fromUtf8("Расчёт проектов принятия решений");
    EXPECT_EQ(form->windowTitle(), title);
    typeOver("Edit1", QString::fromUtf8("Цена"));
    press("Button1");
    EXPECT_EQ(form->windowTitle(), title + QString::fromUtf8(" — Noname.dmf*"));
    writeBytes(path("flat.dma"), cp("Дом\r\n"));
    act([&] { form->OpenFiles({path("flat.dma")}); });
    EXPECT_EQ(form->windowTitle(), title + QString::fromUtf8(" — Noname.dmf*, flat.dma"));
    ModalScript save;
    save.then(typeFileName(path("flat.dmf")));
    save.run([&] { form->N5->trigger(); });
    EXPECT_EQ(form->windowTitle(), title + QString::fromUtf8(" — flat.dmf, flat.dma"));
    showPage("TabSheet2");
    typeOver("Edit4", QString::fromUtf8("Дача"));
    press("Button7");
    EXPECT_EQ(form->windowTitle(), title + QString::fromUtf8(" — flat.dmf, flat.dma*"));
}

// ---- keyboard ---------------------------------------------------------------------------------

struct Shortcut {
    const char* name;
    int key;
    const char* opens;  // the object name of the window that opens
};

class Shortcuts : public Desktop, public ::testing::WithParamInterface<Shortcut> {};

TEST_P(Shortcuts, OpenTheirCommandsWindow) {
    form->TreeView1->setFocus();
    ModalScript script;
    script.then([](QWidget* modal) {
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        else modal->close();
    });
    script.run([&] {
        const QKeySequence seq(GetParam().key);
        QTest::keySequence(form, seq);
    });
    ASSERT_FALSE(script.seen().empty());
    EXPECT_EQ(script.seen()[0].objectName.toStdString(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Keys, Shortcuts,
                         ::testing::Values(Shortcut{"CtrlO", Qt::CTRL | Qt::Key_O, "OpenDialog1"},
                                           Shortcut{"CtrlShiftO", Qt::CTRL | Qt::SHIFT | Qt::Key_O, "OpenDialog2"},
                                           Shortcut{"CtrlS", Qt::CTRL | Qt::Key_S, "SaveDialog1"},
                                           Shortcut{"CtrlShiftS", Qt::CTRL | Qt::SHIFT | Qt::Key_S, "SaveDialog2"},
                                           Shortcut{"F1", Qt::Key_F1, "HelpBox"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Desktop, CtrlQExitsAndEveryMenuHasAnAccelerator) {
    for (QMenu* menu : {form->N1, form->N13, form->N9}) {
        EXPECT_TRUE(menu->title().contains(QLatin1Char('&'))) << menu->objectName().toStdString();
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) {
                EXPECT_TRUE(a->text().contains(QLatin1Char('&'))) << a->objectName().toStdString();
            }
        }
    }
    EXPECT_FALSE(form->N2->shortcut().isEmpty());
    act([&] { QTest::keySequence(form, QKeySequence(Qt::CTRL | Qt::Key_Q)); });
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Desktop, EnterInTheNameFieldsAddsAndOnAButtonPressesIt) {
    typeOver("Edit1", QString::fromUtf8("Цена"));
    keys(form->Edit1, Qt::Key_Return);
    ASSERT_EQ(criteria().rootCount(), 1u);
    clickNode("TreeView1", criteria().root(0));
    typeOver("Edit1", QString::fromUtf8("Низкая"));
    keys(form->Edit1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(outline(criteria()), "Цена\n\tНизкая\n");

    tabTo("Button6");
    keys(form->Button6, Qt::Key_Enter);
    EXPECT_EQ(text(criteria().root(0)), padded("Цена") + ";Важн.:100");

    showPage("TabSheet2");
    typeOver("Edit4", QString::fromUtf8("Дом"));
    keys(form->Edit4, Qt::Key_Return);
    EXPECT_EQ(alternatives().rootCount(), 1u);
}

TEST_F(Desktop, EnterInTheCoefficientFieldRunsTheHurwiczMethod) {
    showPage("TabSheet3");
    tabTo("Edit6");
    const auto seen = act([&] { QTest::keyClick(form->Edit6, Qt::Key_Return); }, 1);
    EXPECT_EQ(firstText(seen), "Значение критерия Гурвица не является допустимым.");
}

TEST_F(Desktop, ArrowKeysStepTheValueAndAnArrowWithoutTheFocusLoadsItFirst) {
    qv::Node* district = addCriterion("Район", "30");
    addValue(district, "Центр", "100");
    addValue(district, "Окраина", "40");
    addValue(district, "Пригород", "10");
    qv::Node* home = addAlternative("Дом");
    qv::Node* cottage = addAlternative("Дача");
    alternatives().setText(cottage->child(0), qv::withValue(cottage->child(0)->text(), qv::padRight(cp("Окраина"), 45)));
    showPage("TabSheet2");

    clickNode("TreeView2", home->child(0));
    tabTo("Edit5");
    keys(form->Edit5, Qt::Key_Down);  // from empty: the first value
    EXPECT_EQ(qv::trim(qv::valueNodeValue(home->child(0)->text())), cp("Центр"));
    keys(form->Edit5, Qt::Key_Down);
    EXPECT_EQ(qv::trim(qv::valueNodeValue(home->child(0)->text())), cp("Окраина"));
    keys(form->Edit5, Qt::Key_Up);
    EXPECT_EQ(qv::trim(qv::valueNodeValue(home->child(0)->text())), cp("Центр"));

    // The field still holds Дом's value; an arrow for Дача, pressed from the
    // tree, steps from Дача's own value.
    clickNode("TreeView2", cottage->child(0));
    EXPECT_TRUE(form->UpDown1->isEnabled());
    arrow(false);
    EXPECT_EQ(qv::trim(qv::valueNodeValue(cottage->child(0)->text())), cp("Пригород"));
    EXPECT_EQ(qv::trim(qv::valueNodeValue(home->child(0)->text())), cp("Центр")) << "untouched";
}

TEST_F(Desktop, AFileThatIsNoListIsOpenedOnlyWhenTheUserSaysSo) {
    writeBytes(path("picture.dmf"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    addCriterion("Цена");
    const std::string before = outline(criteria());
    ModalScript no;
    no.then(typeFileName(path("picture.dmf"))).then(pressButton(QMessageBox::No));
    no.run([&] { form->N2->trigger(); });
    EXPECT_TRUE(no.complete());
    ASSERT_EQ(no.seen().size(), 2u);
    EXPECT_EQ(no.seen()[1].textUtf8(), "Файл «picture.dmf» не похож на список критериев. Открыть его всё равно?");
    EXPECT_EQ(outline(criteria()), before);

    ModalScript yes;
    yes.then(typeFileName(path("picture.dmf"))).then(pressButton(QMessageBox::Yes));
    yes.run([&] { form->N2->trigger(); });
    EXPECT_TRUE(yes.complete());
    ASSERT_FALSE(criteria().empty());
    EXPECT_EQ(criteria().first()->text(), "\x89PNG") << "its bytes, as the reading rules take them";
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// The window fits the screens people use, at the scale in use (the logical
// size is the screen's divided by the scale), and the lists take the room
// it gains when it grows.
struct Screen {
    const char* name;
    int width, height;
    double scale;
};

class SmallScreens : public Desktop, public ::testing::WithParamInterface<Screen> {};

TEST_P(SmallScreens, TheWindowCanShrinkToFitAndScrolls) {
    const Screen& s = GetParam();
    // Leave room for a panel and the window's frame.
    const QSize available(static_cast<int>(s.width / s.scale) - 16, static_cast<int>(s.height / s.scale) - 64);
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    EXPECT_LE(least.width(), available.width());
    EXPECT_LE(least.height(), available.height());
    form->resize(available);
    QCoreApplication::processEvents();
    EXPECT_LE(form->width(), available.width());
    EXPECT_LE(form->height(), available.height());
    for (const char* page : {"TabSheet1", "TabSheet2", "TabSheet3"}) {
        showPage(page);
        auto* scroll = form->findChild<QScrollArea*>(QString::fromLatin1(page) + "Scroll");
        ASSERT_NE(scroll, nullptr) << page;
        QCoreApplication::processEvents();
        // Every control can be reached: what does not fit scrolls.
        EXPECT_GE(scroll->widget()->width(), scroll->widget()->minimumSizeHint().width()) << page;
        EXPECT_GE(scroll->widget()->height(), scroll->widget()->minimumSizeHint().height()) << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreens,
                         ::testing::Values(Screen{"XGAAtScale1", 1024, 768, 1.0},
                                           Screen{"WXGAAtScale1_5", 1280, 800, 1.5},
                                           Screen{"SXGAAtScale2", 1280, 1024, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Desktop, TheTreesAndTheStatusLinesTakeTheWidthTheWindowGains) {
    QCoreApplication::processEvents();
    const int tree = form->TreeView1->width();
    const int context = form->StatusBar1->panel(0)->width();
    form->resize(form->width() + 300, form->height());
    QCoreApplication::processEvents();
    EXPECT_GE(form->TreeView1->width(), tree + 250);
    EXPECT_GE(form->StatusBar1->panel(0)->width(), context + 250);
    EXPECT_EQ(form->StatusBar1->panel(1)->width(), 235);
    EXPECT_GE(form->StatusBar1->panel(1)->geometry().right(), form->StatusBar1->width() - 3) << "spans the page";
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// A save that failed in a folder like /proc leaves the next dialog where
// the list's file last was, else in the home folder, never in that folder.
TEST_F(Desktop, DialogsStartWhereTheListsFileLastWas) {
    addCriterion("Цена");
    ModalScript failed;
    failed.then(typeFileName(QStringLiteral("/proc/no-such-folder/list.dmf"))).then(pressOk());
    failed.run([&] { form->N5->trigger(); });
    ASSERT_TRUE(failed.complete());
    ModalScript next;
    next.then(cancelDialog());
    next.run([&] { form->N5->trigger(); });
    ASSERT_EQ(next.seen().size(), 1u);
    EXPECT_EQ(QDir(next.seen()[0].directory), QDir(QDir::homePath()));

    ModalScript saved;
    saved.then(typeFileName(path("list.dmf")));
    saved.run([&] { form->N5->trigger(); });
    ModalScript report;
    report.then(cancelDialog());
    report.run([&] { form->Button9Click(); });
    ASSERT_EQ(report.seen().size(), 1u);
    EXPECT_EQ(QDir(report.seen()[0].directory), QDir(dir.path())) << "the report starts by the criteria list";
}

}  // namespace
}  // namespace qvtest
