// Static texts and frames: group boxes, static texts, status lines, notebooks.
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <array>
#include <string>
#include <string_view>

#include "platform/control.h"

namespace qv {

class GroupBox : public Control<QGroupBox> {
public:
    GroupBox(const char* name, const QString& caption, QWidget* parent);
};

// A text field with a sunken border (the completion marks).
class StaticText : public Control<QLabel> {
public:
    StaticText(const char* name, QWidget* parent);
    std::string Text() const { return text_; }
    void SetText(std::string_view cp1251);

private:
    std::string text_;
};

// A status line with two panels (600 and 235 pixels wide).
class StatusBar : public Control<QFrame> {
public:
    StatusBar(const char* name, QWidget* parent);
    // Runs when a panel's text changes.
    Handler OnChange;
    std::string PanelText(int panel) const;
    void SetPanelText(int panel, std::string_view cp1251);
    QLabel* panel(int i) const { return labels_[static_cast<std::size_t>(i)]; }

private:
    std::array<QLabel*, 2> labels_{};
    std::array<std::string, 2> texts_;
};

// The notebook. OnChange runs when the user turns to another page;
// SetActivePage turns the page without running it.
class PageControl : public Control<QTabWidget> {
public:
    PageControl(const char* name, QWidget* parent);
    Handler OnChange;

    QWidget* ActivePage() const { return currentWidget(); }
    void SetActivePage(QWidget* page);

private:
    bool settingPage_ = false;
};

}  // namespace qv
