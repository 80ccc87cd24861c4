// Helpers of the GUI tests: answering the modal boxes and file dialogs that a
// handler opens, the way a user would, and typing as a user does.
//
//   ModalScript script;
//   script.then(pressButton(QMessageBox::Yes)).then(typeFileName(path));
//   script.run([&] { form->close(); });
//   EXPECT_TRUE(script.complete());  // every answer used, nothing unexpected
//   script.seen()[0].text ...         // what each modal window showed
//
// A modal window that appears when no answer is left is rejected (and makes
// the script incomplete); after the time-out every modal window is rejected,
// so a failing test never hangs.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qvtest {

// The user's data folder (XDG_DATA_HOME) in a temporary folder of its own
// while this lives, so that the recovery copies a test makes stay there.
class DataFolderScope {
public:
    DataFolderScope() : had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), old_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    }
    ~DataFolderScope() {
        if (had_) qputenv("XDG_DATA_HOME", old_);
        else qunsetenv("XDG_DATA_HOME");
    }
    DataFolderScope(const DataFolderScope&) = delete;
    DataFolderScope& operator=(const DataFolderScope&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool had_;
    QByteArray old_;
};

// What one modal window showed when it appeared.
struct SeenModal {
    QString className;   // "QMessageBox", "QFileDialog", ...
    QString objectName;  // "MessageBox", "QuestionBox", "ErrorBox", "OpenDialog1" ...
    QString title;
    QString text;                                 // message boxes
    QMessageBox::Icon icon = QMessageBox::NoIcon;  // message boxes
    QStringList buttons;                          // message boxes: the button texts
    QString fileName;                             // file dialogs: the proposed name
    QString directory;                            // file dialogs
    QStringList nameFilters;                      // file dialogs
    std::string textUtf8() const { return text.toStdString(); }
};

using Answer = std::function<void(QWidget* modal)>;

// Presses a message box's button.
inline Answer pressButton(QMessageBox::StandardButton which) {
    return [which](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->button(which)) {
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            return;
        }
        QTest::mouseClick(box->button(which), Qt::LeftButton);
    };
}

inline Answer pressOk() { return pressButton(QMessageBox::Ok); }

// Types a name into a file dialog's name field and confirms it.
inline Answer typeFileName(const QString& name) {
    return [name](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit) {
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            return;
        }
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's OK button does
    };
}

// Cancels a dialog.
inline Answer cancelDialog() {
    return [](QWidget* modal) {
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    };
}

class ModalScript {
public:
    ModalScript& then(Answer answer) {
        answers_.push_back(std::move(answer));
        return *this;
    }

    // Runs `action` (which may open modal windows) while answering them.
    void run(const std::function<void()>& action, int timeoutMs = 15000) {
        QTimer poll;
        poll.setInterval(10);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (clock.elapsed() > timeoutMs) {
                timedOut_ = true;
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                return;
            }
            if (!modal || !modal->isVisible() || modal->property("qvtestSeen").toBool()) return;
            modal->setProperty("qvtestSeen", true);
            seen_.push_back(describe(modal));
            Answer answer = next_ < answers_.size() ? answers_[next_++] : Answer();
            if (!answer) unexpected_ = true;
            // Answer from a fresh event, so that this poll keeps running while
            // the answer opens further modal windows.
            QPointer<QWidget> target = modal;
            QTimer::singleShot(0, modal, [target, answer] {
                if (!target) return;
                if (answer)
                    answer(target);
                else if (auto* d = qobject_cast<QDialog*>(target.data()))
                    d->reject();
            });
        });
        poll.start();
        action();
        poll.stop();
    }

    const std::vector<SeenModal>& seen() const { return seen_; }
    // Every answer was used and no other modal window appeared in time.
    bool complete() const { return next_ == answers_.size() && !unexpected_ && !timedOut_; }

private:
    static SeenModal describe(QWidget* modal) {
        SeenModal s;
        s.className = QString::fromLatin1(modal->metaObject()->className());
        s.objectName = modal->objectName();
        s.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            s.text = box->text();
            s.icon = box->icon();
            for (QAbstractButton* b : box->buttons()) s.buttons << b->text();
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) s.fileName = edit->text();
            s.directory = dialog->directory().absolutePath();
            s.nameFilters = dialog->nameFilters();
        }
        return s;
    }

    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    std::vector<SeenModal> seen_;
    bool unexpected_ = false;
    bool timedOut_ = false;
};

// Runs `action` expecting exactly one modal window, answered by `answer`.
inline SeenModal answerOne(const std::function<void()>& action, Answer answer, bool* complete = nullptr) {
    ModalScript script;
    script.then(std::move(answer));
    script.run(action);
    if (complete) *complete = script.complete();
    return script.seen().empty() ? SeenModal{} : script.seen().front();
}

// Types text as a user does, one character at a time (Qt 6.4's keyClicks
// refuses non-ASCII text).
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The centre of a slider's handle, where the style draws it.
inline QPoint handleCentre(QSlider* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.tickPosition = bar->tickPosition();
    option.tickInterval = bar->tickInterval();
    option.upsideDown = bar->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar).center();
}

// UTF-8 of a CP1251 text, for readable comparisons.
inline std::string utf8(const std::string& cp1251) { return qv::toUtf8(cp1251); }

// CP1251 of a UTF-8 literal.
inline std::string cp(const char* utf8Text) { return qv::toCp1251(utf8Text); }

// A number text written with a comma, in the regional notation.
inline std::string regional(std::string text) {
    for (char& c : text)
        if (c == ',') c = qv::decimalSeparator();
    return text;
}

}  // namespace qvtest
