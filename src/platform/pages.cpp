#include "platform/pages.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

QLabel* makeLabel(const char* name, const char* caption, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QVBoxLayout* scrolledPage(QWidget* sheet, QVBoxLayout*& outer) {
    outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 4, 0);  // the status line ends the page: no strip below it
    outer->setSpacing(2);
    auto* scroll = new QScrollArea(sheet);
    scroll->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A click on a control that takes no focus (the value arrows) must not
    // hand the focus to the scroll area: the value field would lose it.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return new QVBoxLayout(content);
}

}  // namespace qv
