// The about, help, result and progress windows.
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "app/about_help.h"
#include "gui_fixture.h"

namespace qvtest {

// Takes the links the desktop would open.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so a test can tell by index which click sent which link.
    QList<QUrl> urls;
public slots:
    // Qt calls the handler by its name as a string, so this has to remain a slot called "open" in
    // a class with Q_OBJECT; the moc file included at the end supports that.
    void open(const QUrl& url) { urls << url; }
};

namespace {

using Windows = MainWindowTest;

TEST_F(Windows, AboutBoxClosesOnEnterAndIsDestroyed) {
    QSize size;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    ModalScript script;
    // Size and cursor are copied out while the box is up, because it no longer exists when the
    // checks run.
    script.then([&](QWidget* box) {
        size = box->size();
        cursor = box->findChild<QLabel*>("str3")->cursor().shape();
        QTest::keyClick(box, Qt::Key_Return);
    });
    script.run([&] { form->N12->trigger(); });
    ASSERT_TRUE(script.complete());
    EXPECT_EQ(script.seen()[0].objectName, "AboutBox");
    EXPECT_EQ(script.seen()[0].title, QString::fromUtf8("О программе"));
    EXPECT_EQ(size, QSize(298, 133));
    EXPECT_EQ(cursor, Qt::PointingHandCursor);
    // The box is looked up among the form's children, so a box that was merely hidden would still
    // be found and fail this.
    EXPECT_EQ(form->findChild<QDialog*>("AboutBox"), nullptr);
}

TEST_F(Windows, AboutBoxClosesOnItsOkButton) {
    ModalScript script;
    script.then([](QWidget* box) { QTest::mouseClick(box->findChild<QPushButton*>("OKButton"), Qt::LeftButton); });
    script.run([&] { form->N12->trigger(); });
    EXPECT_TRUE(script.complete());
}

TEST_F(Windows, ContactLabelsOpenAMailtoLink) {
    // A local object that the desktop services point to while the handler is set, so the handler
    // has to be removed before the test returns.
    LinkCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    ModalScript script;
    script.then([](QWidget* box) {
        QTest::mouseClick(box->findChild<QLabel*>("str3"), Qt::LeftButton);
        // The box must be closed within the step: its modal loop has to end before the second menu
        // item can be triggered.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    script.then([](QWidget* box) {
        auto* label = box->findChild<QLabel*>("Label6");
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(label, Qt::LeftButton);
        box->close();
    });
    // Both boxes are opened in one run, the about box first and the help box second, matching the
    // order of the two steps.
    script.run([&] {
        form->N12->trigger();
        form->N10->trigger();
    });
    // Comes before the assertions, since a failed ASSERT leaves the function at once and would
    // otherwise leave the handler pointing at a destroyed `catcher`.
    QDesktopServices::unsetUrlHandler("mailto");
    EXPECT_TRUE(script.complete());
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString(), "mailto:quorvane@example.org");
    EXPECT_EQ(catcher.urls[1], catcher.urls[0]);
}

TEST_F(Windows, HelpBoxShowsTheManualAndClosesLikeAnyWindow) {
    QString text;
    QSize size;
    ModalScript script;
    script.then([&](QWidget* box) {
        text = box->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        size = box->size();
        // With no push button in the box, closing the window is the way out that this step uses.
        EXPECT_TRUE(box->findChildren<QPushButton*>().isEmpty());
        box->close();
    });
    script.run([&] { form->N10->trigger(); });
    ASSERT_TRUE(script.complete());
    EXPECT_EQ(script.seen()[0].title, QString::fromUtf8("Справка"));
    EXPECT_EQ(size, QSize(696, 456));
    EXPECT_EQ(form->findChild<QDialog*>("HelpBox"), nullptr);
    // The parts of the manual in their order.
    const char* const parts[] = {
        "   Данный программный продукт",
        "услуги.\n\n   Проект состоит",
        "\n   При вводе списка критериев необходимо указать:\n* ",
        "\n   При вводе списка альтернатив необходимо указать:\n* ",
        "\n   После ввода обоих списков",
        "\n   Методы приведения шкал критериев к общей шкале:\n"
        "* Преобразование вида: <Предпочтение> = (<Предпочтение>-<Минимальное среди встречающихся>)/\n"
        "  /(<Максимальное среди встречающихся>-<Минимальное среди встречающихся>)\n"
        "* Преобразование вида: <Предпочтение> = <Предпочтение>/<Максимальное среди встречающихся>\")\n"
        "* Преобразование вида: <Предпочтение> = <Предпочтение>/100\n",
        "   Методы определения оптимальных альтернатив:\n* Первичный анализ\n* Метод Гурвица\n"
        "* Метод лингвистических векторных оценок\n",
        "   Список критериев, список альтернатив и результаты",
    };
    // Each search starts where the previous part was found, which enforces the order. If one part
    // is found at 120, a next part that occurs only at 40 gives -1 and fails.
    qsizetype at = 0;
    for (const char* part : parts) {
        const qsizetype found = text.indexOf(QString::fromUtf8(part), at);
        EXPECT_GE(found, at) << part;
        // After a miss the position stays at the last part found, so the remaining parts are still
        // checked from a valid place.
        if (found >= 0) at = found;
    }
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("текстовый файл отчёта.")));
}

TEST_F(Windows, ResultWindowsKeepTheirTextWhenClosed) {
    struct Expected {
        qv::TResultWindow* window;
        bool editable;
    };
    // Of the three windows only the one from `Form6()` lets the user edit its text.
    const Expected windows[] = {{application().Form3(), false}, {application().Form4(), false},
                                {application().Form6(), true}};
    for (const auto& w : windows) {
        EXPECT_EQ(w.window->size(), QSize(696, 480));
        EXPECT_EQ(w.window->Memo1->objectName(), "Memo1");
        EXPECT_EQ(w.window->Memo1->isReadOnly(), !w.editable);
        // Filled before the window is shown and read after it is closed, so clearing the text on
        // close would be noticed. Line numbers start at 0, so `Line(1)` is the second line.
        w.window->Memo1->SetLines({cp("Строка 1"), cp("Строка 2")});
        ModalScript script;
        script.then([](QWidget* shown) { shown->close(); });
        script.run([&] { w.window->exec(); });
        EXPECT_TRUE(script.complete());
        EXPECT_EQ(w.window->Memo1->LineCount(), 2);
        EXPECT_EQ(utf8(w.window->Memo1->Line(1)), "Строка 2");
    }
}

TEST_F(Windows, UsersEditInTheLinguisticResultsIsWhatIsReadBack) {
    qv::Memo* memo = application().Form6()->Memo1;
    memo->SetLines({"a", "b"});
    application().Form6()->show();
    memo->setFocus();
    // Ctrl+End puts the cursor behind the last line, so the typed letter joins "b" and not "a".
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    typeText(memo, QString::fromUtf8("ё"));
    EXPECT_EQ(utf8(memo->Line(1)), "bё");
    application().Form6()->hide();
}

TEST_F(Windows, ProgressWindowCannotBeClosedByTheUser) {
    qv::TCalcBox* box = application().CalcBox();
    EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(box->ProgressBar1->objectName(), "ProgressBar1");
    EXPECT_EQ(box->ProgressBar1->minimum(), 0);
    EXPECT_EQ(box->ProgressBar1->maximum(), 100);
    box->show();
    // The size and the key press are only meaningful once the window is really on screen, so the
    // test stops if it never gets there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->size(), QSize(183, 84));
    // A plain QDialog is rejected by Escape; this box has to ignore the key.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->isVisible());
    // A `close()` made from code still takes the box down, so the refusal must not be extended to
    // every close event.
    box->close();
    EXPECT_FALSE(box->isVisible());
}

}  // namespace
}  // namespace qvtest

#include "windows_test.moc"
