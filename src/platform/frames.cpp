/*
 * Builds the bordered widgets of the windows and their notebook. The static text and the status
 * bar keep the given CP1251 bytes beside the label that shows them, so a text reads back without a
 * conversion. The status bar and the notebook report changes through OnChange, which fire runs
 * inside the guard.
 */
#include "platform/frames.h"

#include <QHBoxLayout>

#include "platform/fonts.h"
#include "platform/text_edge.h"

namespace qv {

GroupBox::GroupBox(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setTitle(caption);
}

StaticText::StaticText(const char* name, QWidget* parent) : Control(name, parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFont(fixedFont());
    setFixedSize(81, 17);
}

void StaticText::SetText(std::string_view cp1251) {
    text_ = std::string(cp1251);
    setText(toQString(cp1251));
}

StatusBar::StatusBar(const char* name, QWidget* parent) : Control(name, parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The context line takes the width the mark leaves: at the starting
    // size about 600 pixels, and the line spans any window.
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0)
            label->setMinimumWidth(80);
        else
            label->setFixedWidth(235);
        // Ignored drops the label's size hint, so a long context line cannot widen the window; the
        // stretch of 1 below gives it its width.
        label->setSizePolicy(i == 0 ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setTextFormat(Qt::PlainText);
        labels_[static_cast<std::size_t>(i)] = label;
        layout->addWidget(label, i == 0 ? 1 : 0);
    }
    setFixedHeight(19);
}

std::string StatusBar::PanelText(int panel) const { return texts_.at(static_cast<std::size_t>(panel)); }

void StatusBar::SetPanelText(int panel, std::string_view cp1251) {
    // at() throws std::out_of_range for a panel other than 0 or 1, before anything changes.
    std::string& text = texts_.at(static_cast<std::size_t>(panel));
    if (text == cp1251) return;
    text = std::string(cp1251);
    labels_[static_cast<std::size_t>(panel)]->setText(toQString(cp1251));
    fire(OnChange);
}

PageControl::PageControl(const char* name, QWidget* parent) : Control(name, parent) {
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!settingPage_) fire(OnChange);
    });
}

void PageControl::SetActivePage(QWidget* page) {
    // Qt emits currentChanged from within setCurrentWidget, so the flag must be up around the call
    // to keep OnChange silent.
    settingPage_ = true;
    setCurrentWidget(page);
    settingPage_ = false;
}

}  // namespace qv
