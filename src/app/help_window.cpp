/*
 * Builds the manual's window from Markdown text and connects it to the main window's help command.
 * The text is loaded once in the constructor, and the contents tree is then derived from its
 * headings, with each item keeping its heading's character position. Choosing an item, or asking
 * for a section by heading, leads to that position, which also becomes the text caret. The search
 * starts from the same caret, so it continues from the section last shown. The command at the end
 * creates the window on first use and picks the section from the focus and the current page.
 */
#include "app/help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/form1.h"
#include "app/icons.h"
#include "platform/guard.h"

// Q_INIT_RESOURCE declares a function of its own, so it has to be expanded outside any namespace;
// keep this wrapper above namespace qv.
static void registerHelpResources() { Q_INIT_RESOURCE(help); }

namespace qv {

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// Item data holding the heading's character position in the document. It stays valid because the
// text is not changed after the constructor.
constexpr int kPositionRole = Qt::UserRole;

}  // namespace

// Returns an empty string when the resource cannot be opened; the window then comes up with no
// text and no contents.
QString HelpWindow::ManualText() {
    registerHelpResources();
    QFile file(QStringLiteral(":/help/manual.md"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// Qt::Window makes this a separate top-level window although it has a parent, which still owns and
// deletes it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(ui("Руководство пользователя"));
    setWindowIcon(programIcon());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(ui("&Поиск:"), this);
    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("HelpSearch"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setPlaceholderText(ui("слово или его начало; Enter - следующее место"));
    searchLabel->setBuddy(searchField_);
    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("HelpFound"));
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchField_, 1);
    searchRow->addWidget(found_);
    layout->addLayout(searchRow);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    contents_ = new QTreeWidget(splitter);
    contents_->setObjectName(QStringLiteral("HelpContents"));
    contents_->setHeaderHidden(true);
    contents_->setColumnCount(1);
    contents_->header()->setStretchLastSection(true);
    text_ = new QTextBrowser(splitter);
    text_->setObjectName(QStringLiteral("HelpText"));
    text_->setOpenExternalLinks(true);
    text_->document()->setMarkdown(ManualText());
    splitter->addWidget(contents_);
    splitter->addWidget(text_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // The contents: the headings of levels 2 and 3 (level 1 is the title).
    QTreeWidgetItem* chapter = nullptr;
    // A level 3 heading goes under the latest level 2 one. A level 1 heading stands at the top and
    // resets the chapter, so levels 1, 2, 3, 1, 3 give four top items, only the second having a
    // child.
    for (QTextBlock b = text_->document()->begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level < 1 || level > 3) continue;
        QTreeWidgetItem* item = nullptr;
        if (level == 3 && chapter) {
            item = new QTreeWidgetItem(chapter, {b.text()});
        } else {
            item = new QTreeWidgetItem(contents_, {b.text()});
            chapter = level == 2 ? item : nullptr;
        }
        item->setData(0, kPositionRole, b.position());
    }
    contents_->expandAll();
    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { scrollToHeading(item->data(0, kPositionRole).toInt()); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { scrollToHeading(item->data(0, kPositionRole).toInt()); });
    connect(searchField_, &QLineEdit::textChanged, this, [this] { search(false); });
    connect(searchField_, &QLineEdit::returnPressed, this, [this] { search(true); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // The contents as wide as their longest line allows, the rest for the text.
    int widest = 0;
    for (QTreeWidgetItemIterator it(contents_); *it; ++it)
        widest = std::max(widest, contents_->fontMetrics().horizontalAdvance((*it)->text(0)) +
                                      ((*it)->parent() ? contents_->indentation() : 0));
    // Capped at 320 so that long headings leave room for the text: with an indentation of 20, a
    // nested heading 180 wide gives 200 + 20 + 24 = 244, while one 300 wide would give 364 and is
    // cut to 320.
    const int contentsWidth = std::min(widest + contents_->indentation() + 24, 320);
    splitter->setSizes({contentsWidth, 600});
    const QRect area = (parent ? parent->screen() : screen())->availableGeometry();
    resize(QSize(contentsWidth + 620, 600).boundedTo(area.size() - QSize(40, 60)));
    // Must follow resize(), since rect() has to be the final size for the window to be centred.
    move(area.center() - rect().center());
}

QStringList HelpWindow::Sections() const {
    QStringList out;
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) out << (*it)->text(0);
    return out;
}

void HelpWindow::ShowSection(const char* headingUtf8) {
    show();
    raise();
    activateWindow();
    const QString heading = ui(headingUtf8);
    // The first item with exactly this text wins. Making it current emits neither itemActivated
    // nor itemClicked, hence the explicit scroll.
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        if ((*it)->text(0) != heading) continue;
        contents_->setCurrentItem(*it);
        const int position = (*it)->data(0, kPositionRole).toInt();
        scrollToHeading(position);
        // Once shown the text is laid out again at its real width.
        QTimer::singleShot(0, this, [this, position] { scrollToHeading(position); });
        return;
    }
    text_->verticalScrollBar()->setValue(0);
}

// The heading at the top of the text, with the caret on it.
void HelpWindow::scrollToHeading(int position) {
    QTextCursor cursor(text_->document());
    cursor.setPosition(position);
    text_->setTextCursor(cursor);
    const QTextBlock block = text_->document()->findBlock(position);
    const QRectF box = text_->document()->documentLayout()->blockBoundingRect(block);
    // Set last, because setTextCursor() scrolls only as far as needed to make the caret visible. A
    // heading near the end may stay below the top, as the scroll bar stops at its maximum.
    text_->verticalScrollBar()->setValue(static_cast<int>(box.top()));
}

// Walks from the beginning up to the block at the top edge, remembering the last heading passed.
// The check for the top block comes after the heading is taken, so a heading standing at the top
// counts as its own section; above the first heading the result is empty.
QString HelpWindow::CurrentSection() const {
    const QTextBlock top = text_->cursorForPosition(QPoint(4, 4)).block();
    QString heading;
    for (QTextBlock b = text_->document()->begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level >= 1 && level <= 3) heading = b.text();
        if (b.position() >= top.position()) break;
    }
    return heading;
}

// Finds the searched text from the caret on (`next`: from after the current
// match), wrapping round at the end; every place it occurs is marked.
void HelpWindow::search(bool next) {
    const QString word = searchField_->text().trimmed();
    QList<QTextEdit::ExtraSelection> marks;
    if (word.isEmpty()) {
        text_->setExtraSelections(marks);
        found_->clear();
        return;
    }
    QTextDocument* doc = text_->document();
    QTextCharFormat mark;
    mark.setBackground(QColor(255, 230, 120));
    // Each find continues after the previous match, so overlapping occurrences are not counted:
    // "aa" in "aaaa" gives 2. The default flags ignore case.
    for (QTextCursor c = doc->find(word); !c.isNull(); c = doc->find(word, c)) marks.push_back({c, mark});
    text_->setExtraSelections(marks);
    if (marks.isEmpty()) {
        found_->setText(ui("не найдено"));
        return;
    }
    found_->setText(ui("найдено: %1").arg(marks.size()));
    QTextCursor from = text_->textCursor();
    // While typing, the search restarts at the start of the current match, so a longer word can
    // stay in place: with "кри" selected at 100 to 103, typing "крит" looks from 100 again. With
    // `next` the selection is kept and find() goes on from its end.
    if (!next) from.setPosition(from.selectionStart());
    QTextCursor hit = doc->find(word, from);
    // This cannot fail, because at least one match was marked above.
    if (hit.isNull()) hit = doc->find(word);  // round to the beginning
    text_->setTextCursor(hit);
    // The place found a third of the way down, with what leads to it above.
    const QRect at = text_->cursorRect();
    const int height = text_->viewport()->height();
    // Scrolls only when the match is outside the upper two thirds of the view. With a height of
    // 600, a match at 500 moves the text by 500 - 200 = 300 and lands at 200.
    if (at.top() < 0 || at.bottom() > height * 2 / 3)
        text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->value() + at.top() - height / 3);
}

// ---- the main window's command --------------------------------------------------

void TForm1::wireManual() {
    QObject::connect(ManualItem, &QAction::triggered, this, [this] { runGuarded([this] { ManualItemClick(); }); });
}

// F1 opens the section of what has the focus: the function field its own,
// otherwise the current page's.
void TForm1::ManualItemClick() {
    if (!manual) manual = new HelpWindow(this);
    const char* section = kManualCriteria;
    QWidget* focus = QApplication::focusWidget();
    // Focus is tested before the page, so the field's own section wins; isAncestorOf covers a
    // child of the combo box holding the focus. It has to be read before ShowSection(), which
    // activates the other window.
    if (focus && (focus == ComboBox1 || ComboBox1->isAncestorOf(focus)))
        section = kManualFunctions;
    else if (PageControl1->currentWidget() == TabSheet2)
        section = kManualAlternatives;
    else if (PageControl1->currentWidget() == TabSheet3)
        section = kManualCalculation;
    manual->ShowSection(section);
}

}  // namespace qv
