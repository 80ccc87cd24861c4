// The user's manual: a window with the contents on the left, a search field
// and the text, read from the Markdown file shipped as a resource
// (src/app/help/manual.md), so the text is changed without touching code.
// One window per main window, kept while the program runs, not modal: the
// user reads it while working.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

// The headings F1 opens for the controls that have a section of their own.
inline constexpr const char* kManualFunctions = "Функции предпочтения";
inline constexpr const char* kManualCriteria = "Страница «Критерии, предпочтения и важность критериев»";
inline constexpr const char* kManualAlternatives = "Страница «Альтернативы»";
inline constexpr const char* kManualCalculation = "Страница «Расчёт проекта»";

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);

    // Shows the window (raised and active) with the section of this heading
    // (UTF-8) at the top; an unknown heading shows the beginning.
    void ShowSection(const char* headingUtf8);
    // The headings of the contents, in order.
    QStringList Sections() const;
    // The heading of the section shown at the top of the text.
    QString CurrentSection() const;

    // The manual's Markdown text.
    static QString ManualText();

private:
    void scrollToHeading(int position);
    void search(bool next);

    QTreeWidget* contents_;
    QLineEdit* searchField_;
    QLabel* found_;
    QTextBrowser* text_;
};

}  // namespace qv
