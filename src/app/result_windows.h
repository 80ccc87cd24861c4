// The windows created at start-up besides the main window: the three result
// windows and the progress window. They live for the whole run.
#pragma once

#include <QDialog>

#include "platform/controls.h"

class QProgressBar;
class QPushButton;

namespace qv {

// A result window: one memo, Memo1, filling the window; shown modally after
// its method has filled it. Closing it keeps the text.
class TResultWindow : public QDialog {
public:
    TResultWindow(const char* name, const QString& caption, bool editable, QWidget* parent);
    Memo* Memo1;
};

// Primary analysis results (read-only).
class TForm3 : public TResultWindow {
public:
    explicit TForm3(QWidget* parent = nullptr);
};

// Hurwicz method results (read-only).
class TForm4 : public TResultWindow {
public:
    explicit TForm4(QWidget* parent = nullptr);
};

// Linguistic vector estimates results (the user may edit the text).
class TForm6 : public TResultWindow {
public:
    explicit TForm6(QWidget* parent = nullptr);
};

// The progress window: shown without blocking while a method computes; it has
// no system buttons and the user cannot close it. "Отмена" asks the run to
// stop; the run sees the request at its next processing of events.
class TCalcBox : public QDialog {
public:
    explicit TCalcBox(QWidget* parent = nullptr);
    QProgressBar* ProgressBar1;
    QPushButton* CancelButton;

    bool cancelRequested() const { return cancelRequested_; }
    void clearCancelRequest() { cancelRequested_ = false; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool cancelRequested_ = false;
};

}  // namespace qv
