// The about and help windows, created when asked for and destroyed when
// they close.
#pragma once

#include <QDialog>
#include <QLabel>

#include "platform/guard.h"

class QPlainTextEdit;
class QPushButton;

namespace qv {

// A label showing the contact address: the hand cursor over it, and a click
// opens the user's mail program with a "mailto:" link to the address.
class ContactLabel : public QLabel {
public:
    ContactLabel(const char* name, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    QLabel* Image1;
    QLabel* str1;
    QLabel* str2;
    ContactLabel* str3;
    QPushButton* OKButton;
};

class THelpBox : public QDialog {
public:
    explicit THelpBox(QWidget* parent = nullptr);
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label5;
    ContactLabel* Label6;
    QPlainTextEdit* Memo1;
};

// The help text, line by line (UTF-8).
const char* helpText();

}  // namespace qv
