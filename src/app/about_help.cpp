/*
 * Builds the about and help dialogs and the clickable address label that both of them show. Each
 * dialog constructor creates its widgets with the dialog as parent, so Qt destroys them together
 * with it and the public members are plain pointers that must not outlive it. A click on the label
 * travels from mouseReleaseEvent to the desktop's handler for mail links, using the label's own
 * text as the address. The help dialog fills its memo once, from the constant string that
 * helpText() returns.
 */
#include "app/about_help.h"

#include "app/icons.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "app/contact.h"

namespace qv {

namespace {

// Decodes the Cyrillic literals explicitly as UTF-8; Latin-1 decoding would turn each of their
// letters into two wrong characters.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// The object name repeats the member name the label is stored in. It is read as Latin-1, so it has
// to stay plain ASCII, while the caption arrives already decoded.
QLabel* makeLabel(const char* name, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* makePicture(QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(programIcon().pixmap(32, 32));
    // An icon may deliver a pixmap smaller than the one asked for, so the label's size is fixed
    // separately and the layout beside it does not depend on the icon.
    picture->setFixedSize(32, 32);
    return picture;
}

}  // namespace

// The address is handed to QLabel as its text, and mouseReleaseEvent reads it back from there:
// changing the text later also changes where a click leads.
ContactLabel::ContactLabel(const char* name, QWidget* parent) : QLabel(QString::fromLatin1(kContactAddress), parent) {
    setObjectName(QString::fromLatin1(name));
    setCursor(Qt::PointingHandCursor);
    // Palette and font are changed on copies and set back, because the getters return constant
    // references. Only the text colour and the underline differ from the inherited look.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

// Whether a mail program opens is up to the desktop; nothing is reported.
void ContactLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The base class handles the release first, so normal label behaviour is kept whatever the
    // button.
    QLabel::mouseReleaseEvent(event);
    // Like a push button, the label reacts only when the left button is released inside it;
    // dragging off before the release cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        runGuarded([this] { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + text())); });
}

// Has a fixed size and places itself in the middle of the screen's available area.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(ui("О программе"));
    // Closing merely hides the dialog and leaves the object alive, so its lifetime stays with its
    // creator or parent and the members can still be read after it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    Image1 = makePicture(this);
    str1 = makeLabel("str1", ui("Quorvane - расчёт проектов принятия решений"), this);
    str2 = makeLabel("str2", ui("Версия 1.0"), this);
    str3 = new ContactLabel("str3", this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button it also answers the Enter key; its click closes the dialog with the
    // accepted result.
    OKButton->setDefault(true);
    OKButton->setFixedWidth(75);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // The picture spans the three text rows of column 0, and the button spans both columns below
    // them.
    layout->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(str1, 0, 1);
    layout->addWidget(str2, 1, 1);
    layout->addWidget(str3, 2, 1);
    layout->addWidget(OKButton, 3, 0, 1, 2, Qt::AlignHCenter);
    layout->setColumnStretch(1, 1);
    setFixedSize(298, 133);
    // Must follow setFixedSize, since rect() has to hold the final size. For an available area of
    // 1920 x 1040 at the origin the centre is (959, 519), the dialog's own is (148, 66), and the
    // corner goes to (811, 453).
    move(screen()->availableGeometry().center() - rect().center());
}

// The Qt::Window flag makes this an ordinary window; unlike the about box it can be resized.
THelpBox::THelpBox(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpBox"));
    setWindowTitle(ui("Справка"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // Created without a parent: addLayout below hands it to the outer layout, and the labels
    // already belong to the dialog.
    auto* header = new QGridLayout;
    Image1 = makePicture(this);
    Label1 = makeLabel("Label1", ui("Quorvane"), this);
    QFont title = Label1->font();
    title.setBold(true);
    Label1->setFont(title);
    Label2 = makeLabel("Label2", ui("Расчёт проектов принятия решений"), this);
    Label5 = makeLabel("Label5", ui("Связь с разработчиком:"), this);
    Label6 = new ContactLabel("Label6", this);
    header->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    header->addWidget(Label1, 0, 1, 1, 2);
    header->addWidget(Label2, 1, 1, 1, 2);
    header->addWidget(Label5, 2, 1);
    header->addWidget(Label6, 2, 2);
    header->setColumnStretch(2, 1);
    layout->addLayout(header);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(QString::fromUtf8(helpText()));
    // The stretch of 1 gives the memo all the extra height when the window grows, while the header
    // keeps its own.
    layout->addWidget(Memo1, 1);
    // Only the starting size, not a limit.
    resize(696, 456);
}

// Adjacent literals join into one string, so a line of the memo ends only where "\n" is written; a
// piece without it runs on into the next and needs its own trailing space. The string has static
// storage and is never freed.
const char* helpText() {
    return
        "   Данный программный продукт является инструментом поддержки принятия решений. Он формализует "
        "подход к принятию решения, анализирует данные, введённые пользователем, и синтезирует рациональное "
        "решение математическими методами. Вместо того чтобы подолгу расспрашивать клиента о его "
        "предпочтениях, достаточно составить список критериев, по которым клиент оценивает альтернативы, "
        "найти наиболее желательные значения этих критериев и определить наиболее рациональные альтернативы "
        "задачи. В ряде случаев это экономит время, а также повышает спрос на предлагаемые товары или услуги.\n"
        "\n"
        "   Проект состоит из списка критериев и списка альтернатив. Списки можно сохранять и открывать по "
        "отдельности и таким образом комбинировать их между собой. Принадлежность двух списков одному проекту "
        "проверяется автоматически по их содержимому. Страница расчёта проекта открывается только после того, "
        "как оба списка введены правильно.\n"
        "   При вводе списка критериев необходимо указать:\n"
        "* названия критериев;\n"
        "* важность каждого критерия;\n"
        "* список значений критерия, имеющего дискретные значения;\n"
        "* степень предпочтения каждого дискретного значения критерия, а для критерия с непрерывным множеством "
        "значений - функцию распределения степени предпочтения. Функция должна быть определена для всех значений "
        "этого критерия в списке альтернатив; её значение, взятое как целое число, является степенью "
        "предпочтения на интервале от 0 до 100. Неправильный ввод функции обнаруживается программой.\n"
        "   При вводе списка альтернатив необходимо указать:\n"
        "* названия всех альтернатив;\n"
        "* значения каждой альтернативы по всем критериям.\n"
        "   После ввода обоих списков можно выполнить расчёт проекта. Три метода служат для приведения шкал "
        "критериев к общей шкале и три метода - для определения оптимальных альтернатив, один из которых "
        "основан на теории нечётких множеств. Результаты методов могут несколько различаться, так как выбор "
        "оптимальных альтернатив неоднозначен, однако каждый из результатов теоретически обоснован.\n"
        "   Методы приведения шкал критериев к общей шкале:\n"
        "* Преобразование вида: <Предпочтение> = (<Предпочтение>-<Минимальное среди встречающихся>)/\n"
        "  /(<Максимальное среди встречающихся>-<Минимальное среди встречающихся>)\n"
        "* Преобразование вида: <Предпочтение> = <Предпочтение>/<Максимальное среди встречающихся>\")\n"
        "* Преобразование вида: <Предпочтение> = <Предпочтение>/100\n"
        "   Методы определения оптимальных альтернатив:\n"
        "* Первичный анализ\n"
        "* Метод Гурвица\n"
        "* Метод лингвистических векторных оценок\n"
        "   Список критериев, список альтернатив и результаты всех выполненных операций можно сохранить "
        "в один текстовый файл отчёта.";
}

}  // namespace qv
