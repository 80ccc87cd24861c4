// A fixture with the whole set of windows of one run, the main window shown.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "app/application.h"
#include "app/form1.h"
#include "app/result_windows.h"
#include "gui_helpers.h"
#include "runtime/numbers.h"

namespace qvtest {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<qv::Application>();
        form = app_->Form1();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        app_.reset();
        qv::setDecimalSeparator(',');
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    static std::string readBytes(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
        return f.readAll().toStdString();
    }
    static void writeBytes(const QString& file, const std::string& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // The texts of a list in pre-order, each prefixed by a TAB per level (UTF-8).
    static std::string outline(const qv::Tree& tree) {
        std::string out;
        for (qv::Node* n = tree.first(); n; n = tree.next(n))
            out += std::string(static_cast<std::size_t>(n->level()), '\t') + qv::toUtf8(n->text()) + "\n";
        return out;
    }

    // Types a Hurwicz coefficient, written with a comma, into the
    // calculation page's field in the regional notation.
    void typeCoefficient(const std::string& text) {
        form->Edit6->setFocus();
        form->Edit6->clear();
        typeText(form->Edit6, QString::fromStdString(regional(text)));
    }

    qv::Application& application() { return *app_; }

    std::unique_ptr<qv::Application> app_;
    qv::TForm1* form = nullptr;
    QTemporaryDir dir;
};

}  // namespace qvtest
